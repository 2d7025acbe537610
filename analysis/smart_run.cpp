// analysis/smart_run.cpp — the drive health engine wired to Windows.
#include "analysis/smart_run.h"

#include "analysis/drive_transport_win.h"
#include "core/debug_log.h"
#include "core/registry.h"
#include "platform/system_objects/wmi.h"

// Reads the combination and tolerance strings under root\key and passes them to
// ParseHealthSettings. A key without these values yields the Average combination, as the tests
// show.
HealthSettings ReadHealthSettings(HKEY root, const std::wstring& key) {
    return ParseHealthSettings(RegReadString(root, key, std::wstring(kHealthCombinationValue)),
                               RegReadString(root, key, std::wstring(kHealthToleranceValue)));
}

void RunDriveHealth(DriveTransport& transport,
                    WmiSource& wmi,
                    SmartDriveTree& tree,
                    bool isWin8OrLater,
                    const HealthSettings& settings) {
    SmartEngine engine(transport, wmi, isWin8OrLater);
    // Each diagnostic line from the engine goes to DebugLog.
    engine.log = [](std::wstring_view text) { DebugLog(text); };
    engine.Run(tree, settings);
}

void RunDriveHealth(SmartDriveTree& tree, bool isWin8OrLater, const HealthSettings& settings) {
    // The Win32 device transport and the COM WMI source live only for this call. COM must already
    // be initialised on the calling thread.
    Win32DriveTransport transport;
    ComWmiSource wmi;
    RunDriveHealth(transport, wmi, tree, isWin8OrLater, settings);
}
