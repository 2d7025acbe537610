// analysis/smart_run.h — the drive health engine on this machine: the real device transport and
// WMI, diagnostics to the debugger, the calculation settings from the product's Options key.
#pragma once

#include <windows.h>

#include <string>

#include "analysis/smart_engine.h"

// The two calculation settings under root\key (the product's Options key in the program).
HealthSettings ReadHealthSettings(HKEY root, const std::wstring& key);

// Detects the drives, reads and evaluates them; COM must be initialised on the calling thread.
void RunDriveHealth(SmartDriveTree& tree, bool isWin8OrLater, const HealthSettings& settings);
// The same run over the given devices and WMI source, diagnostics to the debugger.
void RunDriveHealth(DriveTransport& transport,
                    WmiSource& wmi,
                    SmartDriveTree& tree,
                    bool isWin8OrLater,
                    const HealthSettings& settings);
