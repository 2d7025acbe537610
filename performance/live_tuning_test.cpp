#include "performance/live_tuning.h"

#include <tlhelp32.h>

#include <doctest/doctest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/backup_restore.h"
#include "core/environment.h"
#include "core/registry.h"
#include "core/win_handles.h"
#include "interface_kit/messages.h"
#include "performance/live_tuning_fake.h"
#include "performance/service_manager.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {
std::wstring TestsFolder() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\'));
}

// Keeps the low byte of each character; it makes the texts printable by doctest, and both sides of
// a comparison are narrowed the same way.
std::string Ascii(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The processes of that program file name; each ended when `end` is set.
int Processes(const std::wstring& exeName, bool end) {
    // If the snapshot fails the loop does not run and the count is 0; names are compared without
    // case and without their folder.
    UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = snapshot && Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, exeName.c_str()) != 0)
            continue;
        ++count;
        // With `end` false no handle is opened, so the process is only counted.
        UniqueHandle process(end ? OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID) : nullptr);
        if (process)
            TerminateProcess(process.Get(), 1);
    }
    return count;
}

// The delayed automatic start as the service control manager reports it, or as the key holds it
// where the manager does not know the setting.
bool DelayedStart(const std::wstring& name) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_CONFIG)
                                   : nullptr);
    SERVICE_DELAYED_AUTO_START_INFO info{};
    DWORD size = 0;
    if (service && QueryServiceConfig2W(service.Get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO,
                                        reinterpret_cast<BYTE*>(&info), sizeof(info), &size))
        return info.fDelayedAutostart != FALSE;
    return RegReadInteger(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\" + name,
                          L"DelayedAutostart") == 1;
}

// 0 when the service cannot be opened or queried; 8,192 bytes hold the configuration record
// together with its strings.
DWORD StartTypeOf(const std::wstring& name) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_CONFIG)
                                   : nullptr);
    if (!service)
        return 0;
    std::vector<std::uint8_t> buffer(8192);
    DWORD size = 0;
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    return QueryServiceConfigW(service.Get(), config, static_cast<DWORD>(buffer.size()), &size)
               ? config->dwStartType
               : 0;
}

// Stops (or ends) and deletes a service of the tests; true when it is gone.
bool Uninstall(const std::wstring& name) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS) : nullptr);
    if (!service)
        return true;
    SERVICE_STATUS_PROCESS status{};
    DWORD size = 0;
    if (QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                             sizeof(status), &size) &&
        status.dwCurrentState != SERVICE_STOPPED) {
        SERVICE_STATUS ignored{};
        ControlService(service.Get(), SERVICE_CONTROL_STOP, &ignored);
        for (int i = 0; i < 30 &&
                        QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO,
                                             reinterpret_cast<BYTE*>(&status), sizeof(status), &size) &&
                        status.dwCurrentState != SERVICE_STOPPED;
             ++i)
            Sleep(100);
        if (status.dwCurrentState != SERVICE_STOPPED && status.dwProcessId) {
            UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, status.dwProcessId));
            if (process)
                TerminateProcess(process.Get(), 1);
        }
    }
    // Deletion is only marked while handles are open; closing ours first lets the reopen below
    // show whether the service is really gone.
    DeleteService(service.Get());
    service.Reset();
    UniqueScHandle again(OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_STATUS));
    return !again;
}

// A program folder with the stand-in service as TemporaService.exe and a probe process as the tray
// program, a service name, queue and Run key of its own, and the fake driver; the service is
// uninstalled and the tray program ended at the end.
struct LiveFixture {
    TempFolder temp;
    ScratchKey scratch;
    std::wstring id = UniqueTestName();  // whole: its start is the same for every fixture of a run
    std::wstring log = temp.File(L"service.log");
    LiveTuningPlaces places;
    // Points into the fake owned by `control`; each call to Make replaces both, so an older
    // pointer must not be kept.
    FakeLiveDriver* driver = nullptr;
    std::unique_ptr<LiveTuningControl> control;

    explicit LiveFixture(const std::wstring& mode = L"normal") {
        InitEnvironmentGlobals();
        places.programFolder = temp.Path();
        REQUIRE(CopyFileW((TestsFolder() + L"\\live_service.exe").c_str(),
                          temp.File(L"TemporaService.exe").c_str(), FALSE));
        places.trayProgram = L"LiveTray" + id + L".exe";
        REQUIRE(CopyFileW((TestsFolder() + L"\\process_probe.exe").c_str(),
                          temp.File(places.trayProgram).c_str(), FALSE));
        places.serviceName = L"CxLive" + id;
        places.serviceDisplayName = L"Test live tuning " + id;
        places.oldServiceName = L"CxLiveOld" + id;
        places.queueName = L"CxLiveQueue" + id;
        places.oldQueueName = L"CxLiveOldQueue" + id;
        places.serviceArguments = places.serviceName + L" " + places.queueName + L" \"" + log + L"\" " + mode;
        places.runRoot = scratch.Root();
        places.runKey = scratch.Sub(L"Run");
        places.optionsRoot = scratch.Root();
        places.optionsKey = scratch.Sub(L"Options");
        places.backupFolder = temp.File(L"Backups");
        places.vistaOrLater = true;
        places.windows64 = sizeof(void*) == 8;
        // One second here is the limit behind the "within 1 second" messages the failure cases
        // expect.
        places.ipcTimeoutMs = 1000;
        places.serviceTimeoutMs = 3000;
        REQUIRE(RegCreateKey(places.runRoot, places.runKey));
        Make();
    }
    // The control goes first, then both services are removed, then any tray program started by an
    // activation is ended, so no process or service outlives the test.
    ~LiveFixture() {
        control.reset();
        Uninstall(places.serviceName);
        Uninstall(places.oldServiceName);
        (void)Processes(places.trayProgram, true);
    }
    LiveFixture(const LiveFixture&) = delete;
    LiveFixture& operator=(const LiveFixture&) = delete;

    // Builds the control from the current `places`; tests that change a place call it again so the
    // change takes effect.
    void Make() {
        auto fake = std::make_unique<FakeLiveDriver>();
        driver = fake.get();
        control = std::make_unique<LiveTuningControl>(places, std::move(fake));
    }
    // The service installed and started, without the rest of an activation.
    void InstallAndStart() {
        // Installs and starts only, with a five-second start limit; no driver, Run value or
        // predecessor is touched.
        REQUIRE(control->InstallService());
        const ServiceOutcome started = StartServiceTimed(places.serviceName, 5000, {});
        REQUIRE_MESSAGE(started.Ok(), "start failed: ", started.error);
    }
    std::string Log() const { return ReadTestFile(log); }
    std::wstring Tray() const { return temp.File(places.trayProgram); }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

// The logged request is the hex of the four queue bytes, lowest first: 101 is 0x65, hence
// "65000000".
TEST_CASE("the queue: each command's request word and answer against the stand-in service") {
    LiveFixture live;
    live.InstallAndStart();
    const struct {
        std::uint32_t command;
        const char* request;  // as the service logged it
        std::size_t answer;
    } cases[] = {
        {kLiveCommandStatus, "65000000", 2660}, {kLiveCommandBoosterState, "f5000000", 100},
        {kLiveCommandBoosterOn, "f6000000", 0}, {kLiveCommandBoosterOff, "f7000000", 0},
        {kLiveCommandStopping, "31020000", 4},
    };
    for (const auto& c : cases) {
        CAPTURE(c.command);
        const auto answer = SendLiveCommand(live.places.queueName, c.command, 2000);
        REQUIRE_MESSAGE(answer.has_value(), Ascii(DescribeLiveIpcFailure(answer.error())));
        CHECK(answer->size() == c.answer);
        // A command without answer is delivered once it is in the queue: the service logs it soon after.
        const std::string line = std::string("request ") + c.request + "\n";
        // Polls up to 50 times every 20 ms, about one second; ends_with on the whole log checks
        // that this request is the latest one logged.
        for (int i = 0; i < 50 && !live.Log().ends_with(line); ++i)
            Sleep(20);
        CHECK(live.Log().ends_with(line));
    }

    // The status lands in gTemporaStatus with its five records.
    gTemporaStatus.fill(0);
    REQUIRE(live.control->Tempora_QueryStatus());
    const std::uint32_t kinds[] = {1, 3, 4, 5, 2};
    for (std::size_t i = 0; i < kLiveActionCount; ++i) {
        CAPTURE(i);
        const auto action = LiveActionAt(gTemporaStatus, i);
        REQUIRE(action);
        CHECK(action->kind == kinds[i]);
        CHECK(action->tick == 1000 * (i + 1));
        CHECK(action->path == L"C:\\Programs\\app" + std::to_wstring(i + 1) + L".exe");
    }

    // The game booster as the start page switches it.
    std::array<std::uint8_t, kLiveBoosterStateSize> state{};
    REQUIRE(live.control->GameBooster_QueryStatus(state));
    CHECK(ReadBoosterState(state).liveTuningRunning);
    CHECK_FALSE(ReadBoosterState(state).switching);
    CHECK_FALSE(live.control->GameBooster_IsActive());
    CHECK(live.control->GameBooster_SendOn());
    CHECK(live.control->GameBooster_IsActive());
    CHECK(live.control->GameBooster_SendOff());
    CHECK_FALSE(live.control->GameBooster_IsActive());
    // A successful command leaves the last error empty.
    CHECK(live.control->IPC_SendStopRequest());
    CHECK(live.control->LastIpcError().empty());
}

TEST_CASE("a service that is missing, silent or answers short: a bounded wait and a clear message") {
    const struct {
        const wchar_t* mode;  // nullptr: no service at all
        const wchar_t* message;
        DWORD atMostMs;
    } cases[] = {
        {nullptr, L"The live-tuning service does not run: its queue cannot be found.", 500},
        {L"silent", L"The live-tuning service did not answer within 1 second.", 3000},
        {L"short", L"The live-tuning service sent an answer of the wrong size (2659 bytes).", 1000},
        {L"long", L"The live-tuning service sent an answer of the wrong size (more than 2660 bytes).", 1000},
    };
    // Without a mode the service is never installed, so no queue exists and the failure must come
    // within 500 ms; a silent service is bounded by the one-second limit, and 2,659 is one byte
    // short of 2,660.
    for (const auto& c : cases) {
        CAPTURE(Ascii(c.mode ? c.mode : L"none"));
        LiveFixture live(c.mode ? c.mode : L"normal");
        if (c.mode)
            live.InstallAndStart();
        // Filled with 0x77 so a failed query that wrote any part of the status shows at its first
        // or last byte.
        gTemporaStatus.fill(0x77);
        const auto start = std::chrono::steady_clock::now();
        CHECK_FALSE(live.control->Tempora_QueryStatus());
        const auto took = std::chrono::steady_clock::now() - start;
        CHECK(took < std::chrono::milliseconds(c.atMostMs));
        CHECK(Ascii(live.control->LastIpcError()) == Ascii(c.message));
        CHECK(gTemporaStatus[0] == 0x77);  // kept as it was
        CHECK(gTemporaStatus[kLiveStatusSize - 1] == 0x77);
        CHECK_FALSE(live.control->GameBooster_IsActive());
        // The booster query just above sends 245 ("f5000000"); finding it in the log shows the
        // service still works after the failed status query.
        if (c.mode)  // the service still takes the next command
            CHECK(Contains(live.Log(), "request f5000000"));
    }

    // Another client holds the service's one queue instance: the wait for it is bounded too.
    {
        LiveFixture busy;
        busy.InstallAndStart();
        // Opening the pipe and holding it takes the service's only instance, so the next command
        // has to wait for it.
        UniqueFileHandle holder(CreateFileW((L"\\\\.\\pipe\\" + busy.places.queueName).c_str(),
                                            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                            nullptr));
        REQUIRE(holder);
        const auto start = std::chrono::steady_clock::now();
        CHECK_FALSE(busy.control->GameBooster_SendOn());
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(3));
        CHECK(Ascii(busy.control->LastIpcError()) ==
              "The live-tuning service is busy: its queue was not free within 1 second.");
        // Once the handle is closed the instance is free and the same command goes through,
        // clearing the error.
        holder.Reset();
        CHECK(busy.control->GameBooster_SendOn());  // free again
        CHECK(busy.control->LastIpcError().empty());
    }

    // A page that stops the wait (the program closing) ends it at once.
    LiveFixture live(L"silent");
    live.InstallAndStart();
    OperationHooks stop;
    stop.continueAfterStep = [] { return false; };
    // With a 60-second limit the failure can only come from the hook answering false after a step,
    // not from the clock.
    const auto answer = SendLiveCommand(live.places.queueName, kLiveCommandStatus, 60000, stop);
    REQUIRE_FALSE(answer.has_value());
    CHECK(answer.error().kind == LiveIpcFailureKind::Stopped);
}

// The preset Run value points at another folder, and the preset error text shows that a successful
// activation clears it.
TEST_CASE("activation and deactivation: driver, service install, start, start type, tray program, stop") {
    LiveFixture live;
    REQUIRE_FALSE(live.control->ServiceInstalled(live.places.serviceName));
    const std::wstring oldTray = L"\"C:\\Old\\Tempora2.exe\" -TRAY";
    REQUIRE(RegWriteString(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2", oldTray));
    std::wstring error = L"old text";
    REQUIRE_MESSAGE(live.control->Tempora_Activate(error), Ascii(error));
    CHECK(error.empty());
    // The driver file matches the pointer size: the 64-bit name in a 64-bit build.
    CHECK(live.driver->installedFile ==
          live.temp.File(sizeof(void*) == 8 ? L"Tempora64.sys" : L"Tempora32.sys"));
    CHECK(live.control->ServiceInstalled(live.places.serviceName));
    CHECK(live.control->ServiceRunning(live.places.serviceName));
    CHECK(StartTypeOf(live.places.serviceName) == SERVICE_AUTO_START);
    CHECK(DelayedStart(live.places.serviceName));
    CHECK(RegReadString(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2") ==
          L"\"" + live.Tray() + L"\" -TRAY");
    CHECK(live.control->Tempora_IsActive());
    CHECK(Contains(live.Log(), "start\n"));

    // A second activation changes nothing and starts no second tray program.
    REQUIRE(live.control->Tempora_Activate(error));
    CHECK(live.driver->installCount == 1);
    CHECK(Processes(live.places.trayProgram, false) == 1);

    REQUIRE_MESSAGE(live.control->Tempora_Deactivate(error), Ascii(error));
    CHECK(error.empty());
    // The stopping command 561 is logged before "stop", so the service is told before the control
    // manager stops it.
    CHECK(Contains(live.Log(), "request 31020000\n"));  // told before it was stopped
    CHECK(live.Log().ends_with("stop\n"));
    CHECK_FALSE(live.control->ServiceRunning(live.places.serviceName));
    CHECK(StartTypeOf(live.places.serviceName) == SERVICE_DEMAND_START);
    CHECK_FALSE(RegValueExists(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2"));
    CHECK_FALSE(live.control->Tempora_IsActive());
    CHECK(live.driver->running);  // the driver stays

    // Both Run value changes went to one backup, which puts the key back as it was.
    REQUIRE_FALSE(live.control->BackupFile().empty());
    REQUIRE(RestoreBackup(live.control->BackupFile(), live.places.backupFolder).has_value());
    CHECK(RegReadString(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2") == oldTray);

    CHECK(Uninstall(live.places.serviceName));
    CHECK_FALSE(live.control->ServiceInstalled(live.places.serviceName));
}

TEST_CASE("activation that cannot go on: no driver, a service that does not start") {
    SUBCASE("the driver does not start: nothing else is installed") {
        LiveFixture live;
        // With the driver failing, neither the service nor the Run value may be set up.
        live.driver->startWorks = false;
        std::wstring error;
        CHECK_FALSE(live.control->Tempora_Activate(error));
        CHECK(error == L"Unable to start the required Driver! Please re-install the software.");
        CHECK_FALSE(live.control->ServiceInstalled(live.places.serviceName));
        CHECK_FALSE(RegValueExists(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2"));
    }
    // Without its program the service cannot start; the message names the reason, and no Run value
    // is written.
    SUBCASE("the service's program is missing") {
        LiveFixture live;
        REQUIRE(DeleteFileW(live.temp.File(L"TemporaService.exe").c_str()));
        std::wstring error;
        CHECK_FALSE(live.control->Tempora_Activate(error));
        CHECK(error ==
              L"Unable to start \"Pellior Tempora Service (CX_LiveService)\" - please start the service "
              L"manually!"
              L"\r\nReason: ServiceStart failed.");
        CHECK_FALSE(RegValueExists(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2"));
    }
    // The first control installs the service with another program and arguments; the second,
    // rebuilt by Make, has to point the installed service at the right program before it can start
    // it.
    SUBCASE("a service installed with another program is pointed at ours") {
        LiveFixture live;
        const std::wstring ours = live.places.serviceArguments;
        live.places.serviceArguments = L"-missing";
        live.places.serviceProgram = L"Elsewhere.exe";
        live.Make();
        REQUIRE(live.control->InstallService());
        live.places.serviceArguments = ours;
        live.places.serviceProgram = L"TemporaService.exe";
        live.Make();
        std::wstring error;
        REQUIRE_MESSAGE(live.control->Tempora_Activate(error), Ascii(error));
        CHECK(live.control->ServiceRunning(live.places.serviceName));
    }
}

TEST_CASE("activation retires the predecessor: told, stopped, made manual, its Run value removed") {
    LiveFixture live;
    // The predecessor: the same stand-in under the old service name and queue.
    const std::wstring oldLog = live.temp.File(L"old.log");
    // Its own program file: services of one program file share its process.
    REQUIRE(CopyFileW(live.temp.File(L"TemporaService.exe").c_str(),
                      live.temp.File(L"OldService.exe").c_str(), FALSE));
    LiveTuningPlaces old = live.places;
    old.serviceProgram = L"OldService.exe";
    old.serviceName = live.places.oldServiceName;
    old.serviceDisplayName = L"Test old live tuning " + live.id;  // display names are unique too
    old.queueName = live.places.oldQueueName;
    old.serviceArguments = old.serviceName + L" " + old.queueName + L" \"" + oldLog + L"\" normal";
    LiveTuningControl oldControl(old, std::make_unique<FakeLiveDriver>());
    REQUIRE(oldControl.InstallService());
    REQUIRE(StartServiceTimed(old.serviceName, 5000, {}).Ok());
    REQUIRE(RegWriteString(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora",
                           L"old.exe -TRAY"));

    std::wstring error;
    REQUIRE_MESSAGE(live.control->Tempora_Activate(error), Ascii(error));
    // The exact log shows the predecessor was started, got the stopping command once and was then
    // stopped, nothing more.
    CHECK(ReadTestFile(oldLog) == "start\nrequest 31020000\nstop\n");
    CHECK_FALSE(live.control->ServiceRunning(old.serviceName));
    CHECK(StartTypeOf(old.serviceName) == SERVICE_DEMAND_START);
    // The predecessor's tray value is removed, and the backup below brings it back with its text.
    CHECK_FALSE(RegValueExists(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora"));
    CHECK(live.control->ServiceRunning(live.places.serviceName));
    // The removed value comes back with the backup.
    REQUIRE(RestoreBackup(live.control->BackupFile(), live.places.backupFolder).has_value());
    CHECK(RegReadString(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora") ==
          L"old.exe -TRAY");
    CHECK(Uninstall(old.serviceName));
}

TEST_CASE("deactivation of a service that does not stop: the message, and nothing else changes") {
    LiveFixture live(L"refuse");
    std::wstring error;
    REQUIRE_MESSAGE(live.control->Tempora_Activate(error), Ascii(error));
    const auto start = std::chrono::steady_clock::now();
    CHECK_FALSE(live.control->Tempora_Deactivate(error));
    // The stop wait is bounded; on failure the start type and the Run value stay as activation
    // left them.
    CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    CHECK(
        error ==
        L"Unable to stop \"Pellior Tempora Service (CX_LiveService)\" - please stop the service manually!\r\n"
        L"Reason: ServiceStop failed.");
    CHECK(live.control->ServiceRunning(live.places.serviceName));
    CHECK(StartTypeOf(live.places.serviceName) == SERVICE_AUTO_START);
    CHECK(RegValueExists(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2"));
}

// Before installation a start type change fails and must not create the service's key;
// deactivation with nothing installed succeeds and creates no key either.
TEST_CASE("start types change only for an installed service, never by writing its key") {
    LiveFixture live;
    const std::wstring key = L"SYSTEM\\CurrentControlSet\\Services\\" + live.places.serviceName;
    CHECK_FALSE(live.control->Tempora_SetServiceStart(SERVICE_AUTO_START));
    CHECK_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, key));
    std::wstring error;
    CHECK(live.control->Tempora_Deactivate(error));  // nothing installed: nothing to stop, no key made
    CHECK_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, key));

    REQUIRE(live.control->InstallService());
    CHECK(live.control->Tempora_SetServiceStart(SERVICE_DEMAND_START));
    CHECK(StartTypeOf(live.places.serviceName) == SERVICE_DEMAND_START);
    CHECK(live.control->Tempora_SetServiceStart(SERVICE_AUTO_START));
    CHECK(StartTypeOf(live.places.serviceName) == SERVICE_AUTO_START);
}

TEST_CASE("the tray program's Run value: each change restored through the backups page") {
    const struct {
        const wchar_t* before;  // nullptr: no value
        bool on;
        bool changes;
    } cases[] = {
        {nullptr, true, true},
        {L"\"C:\\Old\\Tempora2.exe\" -TRAY", true, true},
        {L"old text", false, true},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.on);
        CAPTURE(Ascii(c.before ? c.before : L"(none)"));
        LiveFixture live;
        if (c.before)
            REQUIRE(RegWriteExpandString(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2",
                                         c.before));
        // The harness runs the change with a registry backup file and then restores it; for every
        // case that changes the key, the restore must make it equal to its state before.
        const RestoreRun run =
            RunRestoreRoundTrip(live.scratch.Root(), live.scratch.Path(), live.temp.File(L"Harness"), L"ST",
                                [&](const std::wstring& regFile) {
                                    return live.control->SetTrayAutostartRecorded(c.on, regFile);
                                });
        CHECK(run.changed);
        CHECK(run.differenceAfterChange.empty() == !c.changes);
        if (c.changes) {
            CHECK_MESSAGE(run.restored, Ascii(run.restoreError));
            CHECK_MESSAGE(run.differenceAfterRestore.empty(), Ascii(run.differenceAfterRestore));
        }
    }

    // No backup can be made: the value stays as it was.
    LiveFixture live;
    // A file where the backup folder should be makes the backup impossible, so the change is
    // refused and no value is written.
    REQUIRE(WriteTestFile(live.temp.File(L"Blocked"), "a file, no folder"));
    live.places.backupFolder = live.temp.File(L"Blocked");
    live.Make();
    CHECK_FALSE(live.control->Tempora_SetTrayAutostart(true));
    CHECK_FALSE(RegValueExists(live.places.runRoot, live.places.runKey, L"Pellior Corvexa Tempora2"));
}

// The driver is installed as an automatic-start service for a .sys file that does not exist, so it
// is installed but never running; the helper removes it again.
TEST_CASE("the driver through the service control manager: installed once, not running without its device") {
    const std::wstring name = L"CxLiveDrv" + UniqueTestName();
    auto driver = MakeServiceManagerDriver(name);
    CHECK_FALSE(driver->IsInstalled());
    CHECK_FALSE(driver->IsRunning());
    TempFolder temp;
    CHECK(driver->Install(temp.File(L"Tempora64.sys")));
    CHECK(driver->IsInstalled());
    CHECK(StartTypeOf(name) == SERVICE_AUTO_START);
    CHECK_FALSE(driver->IsRunning());  // no such device
    CHECK(Uninstall(name));
    CHECK_FALSE(driver->IsInstalled());
}

TEST_CASE("the question before the first game booster activation: asked until it is remembered") {
    LiveFixture live;
    const struct {
        int answer;
        bool remember;
        bool goAhead;
        int asked;  // questions asked after this one, on the next call
    } cases[] = {
        {IDNO, false, false, 1}, {IDYES, false, true, 1}, {IDNO, true, false, 0}, {IDYES, true, true, 0}};
    // Each case deletes the remembered option first. Asked with "remember", the second call asks
    // nothing and goes ahead, even after a "no"; without it the second call asks again.
    for (const auto& c : cases) {
        CAPTURE(c.answer);
        CAPTURE(c.remember);
        RegDeleteValue(live.places.optionsRoot, live.places.optionsKey, L"GameBooster_HideFirstActivation");
        REQUIRE_FALSE(RegValueExists(live.places.optionsRoot, live.places.optionsKey,
                                     L"GameBooster_HideFirstActivation"));
        int asked = 0;
        const auto ask = [&](bool& remember) {
            ++asked;
            remember = c.remember;
            return c.answer;
        };
        CHECK(live.control->GameBooster_ConfirmFirstActivation(ask) == c.goAhead);
        asked = 0;
        const bool again = live.control->GameBooster_ConfirmFirstActivation(ask);
        CHECK(asked == c.asked);
        if (c.asked == 0)
            CHECK(again);  // remembered: go ahead without asking
    }
}

TEST_CASE("the uptime of an action in the language's units") {
    std::wstring text = L"old";
    // Four hours ago is 240 minutes, more than 2 hours, so "4" and the hours word; an uptime of
    // zero gives "0" and the seconds word, replacing the old text.
    Tempora_UptimeText(GetTickCount() - 4 * 3600 * 1000, text);
    CHECK(Ascii(text) == Ascii(L"4 " + MESSAGE_HOURS));
    Tempora_UptimeText(GetTickCount(), text);
    CHECK(Ascii(text) == Ascii(L"0 " + MESSAGE_SECONDS));
}
