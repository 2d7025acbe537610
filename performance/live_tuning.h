// performance/live_tuning.h — the control of the live-tuning component that lies beside the
// program: its service (TemporaService.exe, CX_LiveService2), its kernel driver (Tempora2PM) and its
// tray program (Tempora2.exe). Installs and starts the driver and the service through the service
// control manager, switches the component on and off (service start type, the tray program's Run
// value, recorded in the backup journal first), and talks to the service through its queue: status
// and recent actions, the game booster's state, on and off. Every call to the queue waits a bounded
// time and says why it failed. Knows no windows; the start page is the caller.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/operation_hooks.h"
#include "core/operation_pump.h"
#include "performance/live_tuning_rules.h"

// Why a call to the service's queue failed.
enum class LiveIpcFailureKind {
    NoQueue,      // no service listens
    Busy,         // every instance of the queue stayed busy for the whole wait
    NoAnswer,     // the service took the command but did not answer in time
    WrongAnswer,  // an answer of another size than the command's
    Stopped,      // the program is closing (or the user stopped)
    SystemError,  // `error` says why (Win32)
};
struct LiveIpcFailure {
    LiveIpcFailureKind kind = LiveIpcFailureKind::SystemError;
    DWORD error = 0;
    DWORD waitedMs = 0;        // NoAnswer, Busy: how long it waited
    std::size_t answered = 0;  // WrongAnswer: the bytes the service sent
    bool longer = false;       // WrongAnswer: more than `answered`
};
// One English line for the debug log and the start page's warning box.
[[nodiscard]] std::wstring DescribeLiveIpcFailure(const LiveIpcFailure& failure);

// Sends one command word to \\.\pipe\<queue> and reads the answer of the command's size (none for
// 246 and 247: delivered is enough). Waits at most `timeoutMs` for the queue and as long again for
// the answer, asking the hooks every 50 ms (their Continue serves the message queue).
[[nodiscard]] std::expected<std::vector<std::uint8_t>, LiveIpcFailure> SendLiveCommand(
    const std::wstring& queue,
    std::uint32_t command,
    DWORD timeoutMs,
    const OperationHooks& hooks = {});

// The kernel driver, behind an interface: the program's is the service control manager's, tests
// use a fake (no driver is built here).
class LiveDriver {
public:
    virtual ~LiveDriver() = default;
    [[nodiscard]] virtual bool IsInstalled() = 0;
    // Creates the kernel driver service (automatic start) for `driverFile`; true when it exists then.
    virtual bool Install(const std::wstring& driverFile) = 0;
    // The driver's device opens.
    [[nodiscard]] virtual bool IsRunning() = 0;
    virtual bool Start() = 0;
};
// The driver service `name` (Tempora2PM) with its device \\.\<name>.
[[nodiscard]] std::unique_ptr<LiveDriver> MakeServiceManagerDriver(const std::wstring& name = L"Tempora2PM");

// Where the component lies and what it is called. The program's are DefaultLiveTuningPlaces();
// tests use services, queues and Run keys of their own.
struct LiveTuningPlaces {
    std::wstring programFolder;  // holds TemporaService.exe, Tempora2.exe, Tempora32/64.sys
    std::wstring serviceProgram = L"TemporaService.exe";
    std::wstring serviceArguments;  // after the program's path in the service's command
    std::wstring serviceName = L"CX_LiveService2";
    std::wstring serviceDisplayName = L"Pellior Tempora 2 Service";
    std::wstring oldServiceName = L"CX_LiveService";
    std::wstring queueName = kLiveQueueName;
    std::wstring oldQueueName = kLiveQueueNameOld;
    std::wstring trayProgram = L"Tempora2.exe";
    HKEY runRoot = HKEY_LOCAL_MACHINE;
    std::wstring runKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    std::wstring runValue = L"Pellior Corvexa Tempora2";
    std::wstring oldRunValue = L"Pellior Corvexa Tempora";
    std::wstring backupFolder;  // <program folder>\Backups
    HKEY optionsRoot = HKEY_LOCAL_MACHINE;
    std::wstring optionsKey;   // the product key's Options
    bool vistaOrLater = true;  // delayed automatic start exists
    bool windows64 = false;    // the 64-bit driver file
    DWORD ipcTimeoutMs = 5000;
    DWORD serviceTimeoutMs = 6000;
};
[[nodiscard]] LiveTuningPlaces DefaultLiveTuningPlaces();

// The time since `startTick` (a tick count of the action record) in the language's units.
void Tempora_UptimeText(std::uint32_t startTick, std::wstring& text);

// The answer to command 101 (zero at start); the start page reads it.
extern std::array<std::uint8_t, kLiveStatusSize> gTemporaStatus;

class LiveTuningControl {
public:
    // Without a driver, the service control manager's; the hooks are asked during every wait (the
    // default ones serve the window messages and end the waits once the program is closing).
    explicit LiveTuningControl(LiveTuningPlaces places = DefaultLiveTuningPlaces(),
                               std::unique_ptr<LiveDriver> driver = nullptr,
                               OperationHooks hooks = DefaultOperationHooks());
    LiveTuningControl(const LiveTuningControl&) = delete;
    LiveTuningControl& operator=(const LiveTuningControl&) = delete;

    // Sends 101 and stores the answer in gTemporaStatus (kept as it was on failure).
    bool Tempora_QueryStatus();
    // Zero-fills the buffer, sends 245 and receives the 100-byte answer; true when delivered.
    bool GameBooster_QueryStatus(std::array<std::uint8_t, kLiveBoosterStateSize>& buffer);
    [[nodiscard]] bool GameBooster_IsActive();
    bool GameBooster_SendOn();
    bool GameBooster_SendOff();
    // Sends 561 (4-byte answer).
    bool IPC_SendStopRequest();
    // The last call to the queue that failed, for the start page's message; cleared by a success.
    [[nodiscard]] const std::wstring& LastIpcError() const { return lastIpcError_; }

    // Before the first activation of the game booster: unless GameBooster_HideFirstActivation reads
    // 1, asks through `ask` (the question box with its remember box; 6 is yes). A ticked remember box
    // writes that value, whatever the answer. True = go ahead.
    bool GameBooster_ConfirmFirstActivation(const std::function<int(bool& remember)>& ask);

    // The service is installed and running, the driver runs, and the tray program runs.
    [[nodiscard]] bool Tempora_IsActive();
    bool Tempora_Activate(std::wstring& errorText);
    bool Tempora_Deactivate(std::wstring& errorText);
    // On: the Run value holds the tray program's command; off: it is gone. Recorded in the backup
    // first; false (nothing changed) when that record cannot be made.
    bool Tempora_SetTrayAutostart(bool on);
    // The service's start type through the service control manager (2 automatic, also delayed
    // from Vista on; 3 manual); nothing happens when the service is not installed.
    bool Tempora_SetServiceStart(DWORD startType);

    [[nodiscard]] bool Driver_IsInstalled() { return driver_->IsInstalled(); }
    bool Driver_Install();
    [[nodiscard]] bool Driver_IsRunning() { return driver_->IsRunning(); }
    bool Driver_Start();

    // The service is installed: its configuration names a program.
    [[nodiscard]] bool ServiceInstalled(const std::wstring& name) const;
    [[nodiscard]] bool ServiceRunning(const std::wstring& name) const;
    // Creates the service (shared process, automatic start) for the program beside this one.
    bool InstallService();

    // The backup the Run value changes went to; empty until the first one.
    [[nodiscard]] const std::wstring& BackupFile() const { return backupfile_; }
    // The same change recorded in a backup the caller made.
    bool SetTrayAutostartRecorded(bool on, const std::wstring& regFile);

private:
    std::expected<std::vector<std::uint8_t>, LiveIpcFailure> Send(const std::wstring& queue,
                                                                  std::uint32_t command);
    bool StartOrContinueBackup();
    void Pause(DWORD ms) const;
    bool TrayProgramRunning() const;
    void RetirePredecessor();
    bool StartServiceAttempts(int attempts);

    LiveTuningPlaces places_;
    std::unique_ptr<LiveDriver> driver_;
    OperationHooks hooks_;
    std::wstring lastIpcError_;
    std::wstring backupfile_;
};
