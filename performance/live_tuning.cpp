/*
 * Drives a live-tuning setup made of a kernel driver, a Windows service and a tray program, and
 * talks to the service over a named pipe. Commands go through LiveTuningControl::Send to
 * SendLiveCommand, which opens the pipe with OpenQueue and waits for each overlapped write and
 * read with Complete; every wait has a deadline and is cut into 50 ms slices that call the
 * operation hooks. An answer whose length differs from the one fixed for its command is refused.
 * Activation retires the old service, makes sure the driver and service run, sets autostart and
 * launches the tray program, and deactivation undoes the start settings. Changes to Run values are
 * recorded in one backup file kept for the life of the control object.
 */
#include "performance/live_tuning.h"

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/strings.h"
#include "core/win_handles.h"
#include "interface_kit/messages.h"
#include "performance/service_manager.h"

// Filled by the status query with the service's answer; a failed query leaves the previous bytes
// in place.
std::array<std::uint8_t, kLiveStatusSize> gTemporaStatus{};

namespace {
using Clock = std::chrono::steady_clock;

// Upper bound of each wait, so the hooks are asked at least this often and a Stop is noticed
// quickly.
constexpr DWORD kWaitSliceMs = 50;

// Whole seconds read as seconds: 1000 gives "1 second", 5000 gives "5 seconds", 1500 gives "1500
// ms".
std::wstring WaitText(DWORD ms) {
    if (ms % 1000 == 0)
        return std::to_wstring(ms / 1000) + (ms == 1000 ? L" second" : L" seconds");
    return std::to_wstring(ms) + L" ms";
}

// Adds one millisecond, so a deadline 0.4 ms away gives 1, not 0; 0 then means only that the
// deadline has passed, which callers use as their timeout test.
DWORD RemainingMs(Clock::time_point deadline) {
    const auto now = Clock::now();
    if (now >= deadline)
        return 0;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) +
           1;
}

// Unused fields stay zero; waitedMs 0 marks a failure that was not a timeout.
LiveIpcFailure Failure(LiveIpcFailureKind kind, DWORD error = 0, DWORD waitedMs = 0) {
    LiveIpcFailure failure;
    failure.kind = kind;
    failure.error = error;
    failure.waitedMs = waitedMs;
    return failure;
}

// Waits for one overlapped transfer on the pipe until `deadline`, asking the hooks between slices.
// A transfer still running then is cancelled (and its end awaited, so the buffers may go).
std::expected<DWORD, LiveIpcFailure> Complete(HANDLE pipe,
                                              OVERLAPPED& overlapped,
                                              Clock::time_point deadline,
                                              DWORD timeoutMs,
                                              const OperationHooks& hooks) {
    // Waits at most one slice, or less when the deadline is nearer.
    for (;;) {
        if (WaitForSingleObject(overlapped.hEvent, std::min(kWaitSliceMs, RemainingMs(deadline))) ==
            WAIT_OBJECT_0)
            break;
        // The hooks are asked after each slice that ended without the event; false means the user
        // stopped.
        const bool stop = !hooks.Continue();
        if (stop || RemainingMs(deadline) == 0) {
            // GetOverlappedResult with TRUE waits for the cancelled transfer to end, so the
            // caller's OVERLAPPED and buffer are no longer in use once this returns.
            CancelIo(pipe);
            DWORD moved = 0;
            if (GetOverlappedResult(pipe, &overlapped, &moved, TRUE))
                return moved;  // it ended just before the cancel
            return std::unexpected(stop ? Failure(LiveIpcFailureKind::Stopped)
                                        : Failure(LiveIpcFailureKind::NoAnswer, 0, timeoutMs));
        }
    }
    // The event is set, so this call does not wait; it only fetches the byte count and status.
    DWORD moved = 0;
    if (!GetOverlappedResult(pipe, &overlapped, &moved, FALSE)) {
        const DWORD error = GetLastError();
        if (error == ERROR_MORE_DATA) {
            LiveIpcFailure failure = Failure(LiveIpcFailureKind::WrongAnswer, error);
            failure.answered = moved > 0 ? moved - 1 : 0;  // the buffer holds one byte more than expected
            failure.longer = true;
            return std::unexpected(failure);
        }
        // The service closing its end before answering counts as no answer, with no waited time.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
            return std::unexpected(Failure(LiveIpcFailureKind::NoAnswer, error));
        return std::unexpected(Failure(LiveIpcFailureKind::SystemError, error));
    }
    return moved;
}

// Retries while every pipe instance is busy, until timeoutMs passes or the hooks say stop; a
// missing pipe fails at once as NoQueue (the service is not running), and any other open error
// fails as SystemError.
std::expected<UniqueFileHandle, LiveIpcFailure> OpenQueue(const std::wstring& path,
                                                          DWORD timeoutMs,
                                                          const OperationHooks& hooks) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        UniqueFileHandle pipe(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
        if (pipe)
            return pipe;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::unexpected(Failure(LiveIpcFailureKind::NoQueue, error));
        if (error != ERROR_PIPE_BUSY)
            return std::unexpected(Failure(LiveIpcFailureKind::SystemError, error));
        // The deadline is checked before the hooks, so a timeout reports Busy with the full
        // timeout even if a stop came in the same round.
        if (RemainingMs(deadline) == 0)
            return std::unexpected(Failure(LiveIpcFailureKind::Busy, error, timeoutMs));
        if (!hooks.Continue())
            return std::unexpected(Failure(LiveIpcFailureKind::Stopped));
        // Waits up to a slice for a free instance; its result is ignored because the loop retries
        // the open either way.
        WaitNamedPipeW(path.c_str(), std::min(kWaitSliceMs, RemainingMs(deadline)));
    }
}

// A service that cannot be opened or queried gets state 0, which matches no SERVICE_* state;
// deactivation treats 0 like stopped.
SERVICE_STATUS QueryState(const std::wstring& name) {
    SERVICE_STATUS status{};
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_STATUS)
                                   : nullptr);
    if (!service || !QueryServiceStatus(service.Get(), &status))
        status.dwCurrentState = 0;
    return status;
}

// The service's command as its configuration holds it; nullopt when it is not installed.
std::optional<std::wstring> ServiceCommand(const std::wstring& name) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_CONFIG)
                                   : nullptr);
    if (!service)
        return std::nullopt;
    DWORD size = 0;
    // The first call, made with no buffer, only reports the needed size; the size of the struct is
    // added on top of that.
    QueryServiceConfigW(service.Get(), nullptr, 0, &size);
    std::vector<std::uint8_t> buffer(size + sizeof(QUERY_SERVICE_CONFIGW), 0);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service.Get(), config, static_cast<DWORD>(buffer.size()), &size))
        return std::nullopt;
    // A null path becomes an empty string, which ServiceInstalled counts as not installed.
    return std::wstring(config->lpBinaryPathName ? config->lpBinaryPathName : L"");
}

// Start type through the service control manager; nothing for a service that is not installed.
bool ChangeStartType(const std::wstring& name, DWORD startType) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_CHANGE_CONFIG)
                                   : nullptr);
    if (!service)
        return false;
    // Only the start type changes; every other setting is passed as SERVICE_NO_CHANGE or null.
    return ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE;
}

bool SetDelayedStart(const std::wstring& name) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_CHANGE_CONFIG)
                                   : nullptr);
    if (!service)
        return false;
    // Turns on delayed automatic start through the service control manager first.
    SERVICE_DELAYED_AUTO_START_INFO info{TRUE};
    if (ChangeServiceConfig2W(service.Get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &info))
        return true;
    // A service control manager without the setting (Wine's) keeps it in the service's own key,
    // which exists: the service was just opened.
    return RegWriteInteger(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\" + name,
                           L"DelayedAutostart", 1);
}

// The driver as a kernel-driver service under the given name; it counts as running when its device
// \\.\<name> can be opened.
class ServiceManagerDriver final : public LiveDriver {
public:
    explicit ServiceManagerDriver(std::wstring name) : name_(std::move(name)) {}

    // Installed means the service control manager can open a service of that name.
    bool IsInstalled() override {
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name_.c_str(), SERVICE_QUERY_STATUS)
                                       : nullptr);
        return static_cast<bool>(service);
    }
    // The result comes from IsInstalled, so a service that already exists counts as installed even
    // when creating it fails.
    bool Install(const std::wstring& driverFile) override {
        DebugLog(L"(Tempora Driver_Install) -> create " + name_ + L" kernel auto \"" + driverFile + L"\"");
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
        UniqueScHandle service(manager ? CreateServiceW(manager.Get(), name_.c_str(),
                                                        L"Pellior Tempora 2 Driver", SERVICE_QUERY_STATUS,
                                                        SERVICE_KERNEL_DRIVER, SERVICE_AUTO_START,
                                                        SERVICE_ERROR_NORMAL, driverFile.c_str(), nullptr,
                                                        nullptr, nullptr, nullptr, nullptr)
                                       : nullptr);
        // Logs 0 when the service was created, otherwise the create error.
        DebugLog(L"(Tempora Driver_Install) -> errorcode=" + std::to_wstring(service ? 0 : GetLastError()));
        return IsInstalled();
    }
    bool IsRunning() override {
        // Opened with no access rights, only to see whether the device exists.
        UniqueFileHandle device(CreateFileW((L"\\\\.\\" + name_).c_str(), 0, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(device);
    }
    bool Start() override {
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name_.c_str(), SERVICE_START) : nullptr);
        // A driver that is already running counts as started.
        const bool started = service && (StartServiceW(service.Get(), 0, nullptr) ||
                                         GetLastError() == ERROR_SERVICE_ALREADY_RUNNING);
        DebugLog(L"(Tempora Driver_Start) -> errorcode=" + std::to_wstring(started ? 0 : GetLastError()));
        return started;
    }

private:
    std::wstring name_;
};

std::wstring ServiceFailureText(const wchar_t* verb, const wchar_t* reason) {
    // The verb appears twice, e.g. "Unable to start ... - please start the service manually!",
    // followed by the reason on a new line.
    return std::wstring(L"Unable to ") + verb + L" \"Pellior Tempora Service (CX_LiveService)\" - please " +
           verb + L" the service manually!\r\nReason: " + reason;
}
}  // namespace

// Turns a failure into one line for the user; waitedMs tells a timeout from a closed connection,
// and SystemError falls through to the text with the error code.
std::wstring DescribeLiveIpcFailure(const LiveIpcFailure& failure) {
    switch (failure.kind) {
        case LiveIpcFailureKind::NoQueue:
            return L"The live-tuning service does not run: its queue cannot be found.";
        case LiveIpcFailureKind::Busy:
            return L"The live-tuning service is busy: its queue was not free within " +
                   WaitText(failure.waitedMs) + L".";
        case LiveIpcFailureKind::NoAnswer:
            if (failure.waitedMs == 0)
                return L"The live-tuning service closed the connection without answering.";
            return L"The live-tuning service did not answer within " + WaitText(failure.waitedMs) + L".";
        case LiveIpcFailureKind::WrongAnswer:
            // A longer answer reads "more than N bytes", where N is the expected size.
            return L"The live-tuning service sent an answer of the wrong size (" +
                   std::wstring(failure.longer ? L"more than " : L"") + std::to_wstring(failure.answered) +
                   L" bytes).";
        case LiveIpcFailureKind::Stopped:
            return L"The call to the live-tuning service was cancelled.";
        case LiveIpcFailureKind::SystemError:
            break;
    }
    return L"The live-tuning service cannot be reached (error " + std::to_wstring(failure.error) + L").";
}

std::expected<std::vector<std::uint8_t>, LiveIpcFailure> SendLiveCommand(const std::wstring& queue,
                                                                         std::uint32_t command,
                                                                         DWORD timeoutMs,
                                                                         const OperationHooks& hooks) {
    // An unknown command has no answer size and fails before the pipe is opened; the open, the
    // write and the read each get their own timeoutMs, so one call can take up to three timeouts.
    const std::optional<std::size_t> answerSize = LiveAnswerSize(command);
    if (!answerSize)
        return std::unexpected(Failure(LiveIpcFailureKind::SystemError, ERROR_INVALID_PARAMETER));
    auto pipe = OpenQueue(L"\\\\.\\pipe\\" + queue, timeoutMs, hooks);
    if (!pipe)
        return std::unexpected(pipe.error());
    // Message read mode makes one read return one whole answer message, and a longer message ends
    // with ERROR_MORE_DATA.
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe->Get(), &mode, nullptr, nullptr);
    // One manual-reset event serves the write and then the read; it is reset between them so that
    // the read does not see the write's signal.
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event)
        return std::unexpected(Failure(LiveIpcFailureKind::SystemError, GetLastError()));

    const auto bytes = LiveCommandBytes(command);
    OVERLAPPED write{};
    write.hEvent = event.Get();
    // Both an immediate success and ERROR_IO_PENDING go on to Complete, which waits on the event
    // in either case.
    if (!WriteFile(pipe->Get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &write) &&
        GetLastError() != ERROR_IO_PENDING)
        return std::unexpected(Failure(LiveIpcFailureKind::SystemError, GetLastError()));
    auto written =
        Complete(pipe->Get(), write, Clock::now() + std::chrono::milliseconds(timeoutMs), timeoutMs, hooks);
    if (!written)
        return std::unexpected(written.error());
    // A short write is refused, because the service must get the whole command.
    if (*written != bytes.size())
        return std::unexpected(Failure(LiveIpcFailureKind::SystemError, ERROR_WRITE_FAULT));
    // Commands without an answer end after the write.
    if (*answerSize == 0)
        return std::vector<std::uint8_t>{};

    // One byte more than expected, so that a longer answer shows as one.
    std::vector<std::uint8_t> answer(*answerSize + 1, 0);
    ResetEvent(event.Get());
    OVERLAPPED read{};
    read.hEvent = event.Get();
    // ERROR_MORE_DATA at once means the message is already longer than the buffer; Complete then
    // reports it through GetOverlappedResult.
    if (!ReadFile(pipe->Get(), answer.data(), static_cast<DWORD>(answer.size()), nullptr, &read)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) {
            if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
                return std::unexpected(Failure(LiveIpcFailureKind::NoAnswer, error));
            return std::unexpected(Failure(LiveIpcFailureKind::SystemError, error));
        }
    }
    auto received =
        Complete(pipe->Get(), read, Clock::now() + std::chrono::milliseconds(timeoutMs), timeoutMs, hooks);
    if (!received)
        return std::unexpected(received.error());
    // Worked: expected 16, buffer 17; reading 10 bytes gives "10 bytes", while reading 17 sets
    // longer with answered 16, shown as "more than 16 bytes".
    if (*received != *answerSize) {
        LiveIpcFailure failure = Failure(LiveIpcFailureKind::WrongAnswer);
        failure.longer = *received > *answerSize;  // the extra byte filled (where the system says so)
        failure.answered = failure.longer ? *answerSize : *received;
        return std::unexpected(failure);
    }
    // Drops the spare byte, which only a too-long answer fills.
    answer.resize(*answerSize);
    return answer;
}

// Uptime from startTick to the current tick count, in hours, minutes and seconds.
void Tempora_UptimeText(std::uint32_t startTick, std::wstring& text) {
    text = LiveUptimeText(LiveUptime(startTick, GetTickCount()), MESSAGE_HOURS, MESSAGE_MINUTES,
                          MESSAGE_SECONDS);
}

std::unique_ptr<LiveDriver> MakeServiceManagerDriver(const std::wstring& name) {
    return std::make_unique<ServiceManagerDriver>(name);
}

LiveTuningPlaces DefaultLiveTuningPlaces() {
    // Fields not set here keep the defaults of LiveTuningPlaces.
    LiveTuningPlaces places;
    places.programFolder = gProgramFolder;
    places.backupFolder = gProgramFolder + L"\\Backups";
    places.optionsKey = std::wstring(kProductKey) + L"\\Options";
    // The low byte of GetVersion is the major version; 6 and above means Vista or later.
    places.vistaOrLater = LOBYTE(LOWORD(GetVersion())) >= 6;
    // Windows is 64-bit when a 32-bit build runs under WOW64 or when the build itself is 64-bit.
    places.windows64 = gIsWow64 || sizeof(void*) == 8;
    return places;
}

// A null driver is replaced by the service-manager driver.
LiveTuningControl::LiveTuningControl(LiveTuningPlaces places,
                                     std::unique_ptr<LiveDriver> driver,
                                     OperationHooks hooks)
    : places_(std::move(places)),
      driver_(driver ? std::move(driver) : MakeServiceManagerDriver()),
      hooks_(std::move(hooks)) {}

// Every call through the control sets lastIpcError_: it is cleared on success and holds the
// failure text otherwise, which is also logged with the queue and the command.
std::expected<std::vector<std::uint8_t>, LiveIpcFailure> LiveTuningControl::Send(const std::wstring& queue,
                                                                                 std::uint32_t command) {
    auto answer = SendLiveCommand(queue, command, places_.ipcTimeoutMs, hooks_);
    if (answer) {
        lastIpcError_.clear();
    } else {
        lastIpcError_ = DescribeLiveIpcFailure(answer.error());
        DebugLog(L"(Tempora IPC) " + queue + L" " + std::to_wstring(command) + L" -> " + lastIpcError_);
    }
    return answer;
}

bool LiveTuningControl::Tempora_QueryStatus() {
    auto answer = Send(places_.queueName, kLiveCommandStatus);
    if (!answer)
        return false;
    // SendLiveCommand returned exactly the status command's answer size, and gTemporaStatus.size()
    // bytes of it are copied.
    std::memcpy(gTemporaStatus.data(), answer->data(), gTemporaStatus.size());
    return true;
}

bool LiveTuningControl::GameBooster_QueryStatus(std::array<std::uint8_t, kLiveBoosterStateSize>& buffer) {
    // Zeroed first, so a failed query leaves an all-zero state.
    buffer.fill(0);
    auto answer = Send(places_.queueName, kLiveCommandBoosterState);
    if (!answer)
        return false;
    std::memcpy(buffer.data(), answer->data(), buffer.size());
    return true;
}

bool LiveTuningControl::GameBooster_IsActive() {
    std::array<std::uint8_t, kLiveBoosterStateSize> state{};
    // False both when the query fails and when the booster is off.
    return GameBooster_QueryStatus(state) && ReadBoosterState(state).boosterOn;
}

bool LiveTuningControl::GameBooster_SendOn() {
    return Send(places_.queueName, kLiveCommandBoosterOn).has_value();
}

bool LiveTuningControl::GameBooster_SendOff() {
    return Send(places_.queueName, kLiveCommandBoosterOff).has_value();
}

bool LiveTuningControl::IPC_SendStopRequest() {
    return Send(places_.queueName, kLiveCommandStopping).has_value();
}

bool LiveTuningControl::GameBooster_ConfirmFirstActivation(const std::function<int(bool& remember)>& ask) {
    constexpr wchar_t kHide[] = L"GameBooster_HideFirstActivation";
    // A stored 1 skips the question and counts as yes.
    if (RegReadInteger(places_.optionsRoot, places_.optionsKey, kHide) == 1)
        return true;
    bool remember = false;
    const int answer = ask(remember);
    // The wish to remember is stored even when the answer is no, so later calls skip the question
    // and return true.
    if (remember)
        RegWriteInteger(places_.optionsRoot, places_.optionsKey, kHide, 1);
    return answer == IDYES;
}

void LiveTuningControl::Pause(DWORD ms) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in slices of up to 50 ms until the deadline; ms 0 does not sleep at all, and a stop
    // from the hooks does not end the pause.
    for (DWORD left = ms; left > 0; left = RemainingMs(deadline)) {
        Sleep(std::min(kWaitSliceMs, left));
        (void)hooks_.Continue();  // serves the page; a started change is not abandoned
    }
}

bool LiveTuningControl::ServiceInstalled(const std::wstring& name) const {
    const auto command = ServiceCommand(name);
    // Counts as installed only when the configured command is not empty.
    return command && !command->empty();
}

bool LiveTuningControl::ServiceRunning(const std::wstring& name) const {
    return QueryState(name).dwCurrentState == SERVICE_RUNNING;
}

bool LiveTuningControl::TrayProgramRunning() const {
    UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;
    // Compared in ASCII upper case, so differences in case within the program name do not matter.
    const std::wstring wanted = UpperAscii(places_.trayProgram);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        std::wstring name = entry.szExeFile;
        // Keeps the part after the last backslash; with none, npos + 1 wraps to 0 and the whole
        // name stays.
        name = name.substr(name.find_last_of(L'\\') + 1);
        if (UpperAscii(name) == wanted)
            return true;
    }
    return false;
}

bool LiveTuningControl::Tempora_IsActive() {
    // All four must hold; they are asked in this order, stopping at the first that fails.
    return ServiceInstalled(places_.serviceName) && ServiceRunning(places_.serviceName) &&
           driver_->IsRunning() && TrayProgramRunning();
}

bool LiveTuningControl::StartOrContinueBackup() {
    // One backup file per control object: the first change creates it and writes its info, and
    // later changes add to the same file.
    if (!backupfile_.empty())
        return true;
    std::wstring file = MakeBackupFileName(places_.backupFolder, L"ST");
    // An empty name means no file could be made, and the caller then changes nothing.
    if (file.empty())
        return false;
    BackupWriteInfo(file, L"ST", L"ST_CHANGED", true, L"");
    backupfile_ = std::move(file);
    return true;
}

bool LiveTuningControl::SetTrayAutostartRecorded(bool on, const std::wstring& regFile) {
    if (!on)
        return BackupDeleteValue(regFile, places_.runRoot, places_.runKey, places_.runValue);
    // On writes the tray program's command line to the Run value, off deletes the value; both go
    // through the backup file so they can be restored.
    const std::wstring text = LiveTrayRunText(places_.programFolder + L"\\" + places_.trayProgram);
    return BackupSetString(regFile, places_.runRoot, places_.runKey, text, places_.runValue);
}

bool LiveTuningControl::Tempora_SetTrayAutostart(bool on) {
    // When the value is already as wanted (absent for off, same text for on), this returns true
    // without making a backup.
    const bool present = RegValueExists(places_.runRoot, places_.runKey, places_.runValue);
    if (!on && !present)
        return true;
    if (on && present &&
        RegReadString(places_.runRoot, places_.runKey, places_.runValue) ==
            LiveTrayRunText(places_.programFolder + L"\\" + places_.trayProgram))
        return true;
    if (!StartOrContinueBackup()) {
        DebugLog(L"(Tempora SetTrayAutostart) -> no backup could be made, Run value unchanged");
        return false;
    }
    const bool changed = SetTrayAutostartRecorded(on, backupfile_);
    // The info is finished after each change, so the file is complete even when no further change
    // follows.
    BackupFinishInfo(backupfile_);
    return changed;
}

bool LiveTuningControl::Tempora_SetServiceStart(DWORD startType) {
    return ChangeStartType(places_.serviceName, startType);
}

bool LiveTuningControl::Driver_Install() {
    // The driver file matches the bitness of Windows, not that of this program.
    const std::wstring file =
        places_.programFolder + (places_.windows64 ? L"\\Tempora64.sys" : L"\\Tempora32.sys");
    return driver_->Install(file);
}

bool LiveTuningControl::Driver_Start() {
    return driver_->Start();
}

bool LiveTuningControl::InstallService() {
    const std::wstring command =
        LiveServiceCommand(places_.programFolder + L"\\" + places_.serviceProgram, places_.serviceArguments);
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    // Created as a shared-process service with automatic start; the handle it returns only allows
    // status queries.
    UniqueScHandle service(manager ? CreateServiceW(manager.Get(), places_.serviceName.c_str(),
                                                    places_.serviceDisplayName.c_str(), SERVICE_QUERY_STATUS,
                                                    SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START,
                                                    SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr,
                                                    nullptr, nullptr, nullptr)
                                   : nullptr);
    if (!service)
        DebugLog(L"(Tempora InstallService) -> errorcode=" + std::to_wstring(GetLastError()));
    return static_cast<bool>(service);
}

void LiveTuningControl::RetirePredecessor() {
    // Runs only when the old service is installed and running: it asks that service to stop over
    // its own queue, stops it with a time limit, sets it to demand start and removes its Run value
    // through the backup, each step best effort.
    if (!ServiceInstalled(places_.oldServiceName) || !ServiceRunning(places_.oldServiceName))
        return;
    (void)Send(places_.oldQueueName, kLiveCommandStopping);
    // The 250 ms pauses give the old service time to act on the request before the timed stop.
    Pause(250);
    (void)StopServiceTimed(places_.oldServiceName, places_.serviceTimeoutMs, hooks_);
    Pause(250);
    (void)ChangeStartType(places_.oldServiceName, SERVICE_DEMAND_START);
    // The old Run value is removed only when a backup can be made.
    if (RegValueExists(places_.runRoot, places_.runKey, places_.oldRunValue) && StartOrContinueBackup()) {
        BackupDeleteValue(backupfile_, places_.runRoot, places_.runKey, places_.oldRunValue);
        BackupFinishInfo(backupfile_);
    }
}

bool LiveTuningControl::StartServiceAttempts(int attempts) {
    // Pauses 100 ms between attempts but not before the first, so five attempts spend at most 400
    // ms in pauses.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            Pause(100);
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        UniqueScHandle service(
            manager ? OpenServiceW(manager.Get(), places_.serviceName.c_str(), SERVICE_START) : nullptr);
        if (service &&
            (StartServiceW(service.Get(), 0, nullptr) || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING))
            return true;
        DebugLog(L"(Tempora ServiceStart) -> errorcode=" + std::to_wstring(GetLastError()));
    }
    return false;
}

bool LiveTuningControl::Tempora_Activate(std::wstring& errorText) {
    errorText.clear();
    // Order: retire the old service, make sure the driver is installed and running, install and
    // start the service, then set autostart and start the tray program. Only a driver that will
    // not run or a service that will not start makes this fail, and errorText then holds the
    // message.
    RetirePredecessor();
    if (!driver_->IsInstalled()) {
        // Install and start results are not used; the IsRunning checks that follow decide.
        Driver_Install();
        Pause(100);
    }
    if (!driver_->IsRunning()) {
        Driver_Start();
        Pause(100);
    }
    if (!driver_->IsRunning()) {
        errorText = L"Unable to start the required Driver! Please re-install the software.";
        return false;
    }
    if (!ServiceInstalled(places_.serviceName)) {
        InstallService();
        Pause(250);
    }
    if (!ServiceRunning(places_.serviceName)) {
        // When five starts fail and the installed command differs from the wanted one, the command
        // is rewritten and five more starts are tried; an empty command is left alone.
        bool started = StartServiceAttempts(5);
        const std::wstring wanted = LiveServiceCommand(places_.programFolder + L"\\" + places_.serviceProgram,
                                                       places_.serviceArguments);
        const std::wstring command = ServiceCommand(places_.serviceName).value_or(L"");
        if (!started && !command.empty() && !SameServiceCommand(command, wanted)) {
            UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
            UniqueScHandle service(
                manager ? OpenServiceW(manager.Get(), places_.serviceName.c_str(), SERVICE_CHANGE_CONFIG)
                        : nullptr);
            if (service)
                ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                     wanted.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            started = StartServiceAttempts(5);
        }
        if (!started) {
            errorText = ServiceFailureText(L"start", L"ServiceStart failed.");
            return false;
        }
        bool running = false;
        // Polls up to 20 times with 100 ms pauses, about 2 s, until the service reports running.
        for (int check = 0; check < 20 && !running; ++check) {
            running = ServiceRunning(places_.serviceName);
            if (!running)
                Pause(100);
        }
        if (!running) {
            errorText = ServiceFailureText(L"start", L"ServiceRunning failed.");
            return false;
        }
        Pause(50);
    }
    // These settings are made once the service runs; their results do not change the outcome.
    Tempora_SetTrayAutostart(true);
    Tempora_SetServiceStart(SERVICE_AUTO_START);
    if (places_.vistaOrLater)
        SetDelayedStart(places_.serviceName);
    // Starts the tray program only when it is not already running; a failed start is logged, not
    // reported.
    if (!TrayProgramRunning()) {
        const std::wstring tray = places_.programFolder + L"\\" + places_.trayProgram;
        if (!StartProcess(L"\"" + tray + L"\"", places_.programFolder, kShowNormal, false))
            DebugLog(L"(Tempora Activate) -> cannot start " + tray);
        Pause(250);
    }
    return true;
}

bool LiveTuningControl::Tempora_Deactivate(std::wstring& errorText) {
    errorText.clear();
    // Sends a stop request; if the service still runs, it sends another and then tries over five
    // rounds, with state 0 counting as stopped.
    IPC_SendStopRequest();
    Pause(250);
    if (ServiceInstalled(places_.serviceName) && ServiceRunning(places_.serviceName)) {
        IPC_SendStopRequest();
        Pause(250);
        // Worked: a 30000 ms timeout gives rounds of 6000 ms, while 300 ms would give 60 and is
        // raised to 100.
        const DWORD roundMs = std::max<DWORD>(places_.serviceTimeoutMs / 5, 100);
        bool stopped = false;
        for (int round = 0; round < 5 && !stopped; ++round) {
            const DWORD state = QueryState(places_.serviceName).dwCurrentState;
            if (state == SERVICE_STOPPED || state == 0) {
                stopped = true;
            } else if (state == SERVICE_STOP_PENDING) {
                Pause(roundMs);
            } else if (!StopServiceTimed(places_.serviceName, roundMs, hooks_).Ok()) {
                Pause(100);
            }
        }
        // The state is read once more, so a stop that finished during the last pause still counts.
        const DWORD state = QueryState(places_.serviceName).dwCurrentState;
        if (!stopped && state != SERVICE_STOPPED && state != 0) {
            errorText = ServiceFailureText(L"stop", L"ServiceStop failed.");
            return false;
        }
    }
    // Autostart off and demand start are applied whether or not the service was running.
    Tempora_SetTrayAutostart(false);
    Tempora_SetServiceStart(SERVICE_DEMAND_START);
    return true;
}
