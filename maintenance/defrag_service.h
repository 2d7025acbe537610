// maintenance/defrag_service.h — bringing the defragmentation engine's service DfSdkS up and down:
// the installed test, the installer beside the program, up to five starts, up to twenty running tests,
// the stop control, and the start type changed through the service manager (only for an installed
// service: a missing service never gets a key of ours). The steps go through DefragServiceControl so
// the sequence is tested with a fake; SystemDefragService is the real one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <string>

class DefragServiceControl {
public:
    virtual ~DefragServiceControl() = default;
    // ImagePath exists under the service's key.
    virtual bool IsInstalled() = 0;
    // Runs the installer hidden and waits; its exit code, -1 when it cannot be started.
    virtual int RunInstaller() = 0;
    virtual bool IsRunning() = 0;
    // One start request to the service manager; true when accepted.
    virtual bool TryStart() = 0;
    // The stop control; true when the service manager accepted it.
    virtual bool SendStop() = 0;
    // Changes the start type of the installed service; false (nothing written) when it is not installed.
    virtual bool SetStartType(DWORD startType) = 0;
    virtual void Sleep(DWORD ms) = 0;
    virtual void PumpMessages() = 0;
};

// The service manager of the local machine and the installer in `programFolder` (DfsdkS64.exe on
// 64-bit Windows, else DfsdkS.exe).
class SystemDefragService final : public DefragServiceControl {
public:
    explicit SystemDefragService(std::wstring programFolder, bool wow64);
    bool IsInstalled() override;
    int RunInstaller() override;
    bool IsRunning() override;
    bool TryStart() override;
    bool SendStop() override;
    bool SetStartType(DWORD startType) override;
    void Sleep(DWORD ms) override;
    void PumpMessages() override;

    // The installer's command line: the quoted full path and " -install".
    std::wstring InstallerCommandLine() const;

private:
    std::wstring programFolder_;
    bool wow64_;
};

// Error texts of the set-up.
std::wstring DefragServiceStartError(const std::wstring& reason);  // two lines, the reason second
inline constexpr wchar_t kDefragReasonStart[] = L"Reason: ServiceStart failed.";
inline constexpr wchar_t kDefragReasonRunning[] = L"Reason: ServiceRunning failed.";

// Steps 1 to 4: installs when missing, starts when not running, waits until it runs. The error text on
// failure.
[[nodiscard]] std::expected<void, std::wstring> StartDefragService(DefragServiceControl& control);
// The stop control; when refused, waits up to 20 × 250 ms for the service to end. True when it no
// longer runs.
bool StopDefragService(DefragServiceControl& control);
