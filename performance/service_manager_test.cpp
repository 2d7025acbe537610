/*
 * Drives the service engine against the system's real service control manager, using helper
 * services that run test_service.exe in a chosen mode and append their start and stop lines to one
 * log file. Each test builds an SmFixture whose places point into a temporary folder, registers
 * TestService objects named with the fixture's prefix, calls READ to fill the model, and finds
 * rows with Row. The checks read row fields, live service states, the order of lines in the log,
 * and the Services registry key, compared before and after a backup is restored. The last test
 * reads the shipped fixed-service list directly.
 */
#include "performance/service_manager.h"

#include <doctest/doctest.h>

#include <map>
#include <optional>

#include "core/backup_journal.h"
#include "core/backup_restore.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "core/win_handles.h"
#include "performance/ratings_client.h"
#include "tests/support/fixtures.h"

namespace {
using Model = ServiceManager::Model;
using Node = ServiceManager::Node;

// Places test_service.exe beside the running test executable by cutting the module path after its
// last backslash; the buffer is sized to MAX_PATH and then shrunk to the length GetModuleFileNameW
// reports.
std::wstring TestServiceProgram() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\')) + L"\\test_service.exe";
}

// A service of ours in the system's service control manager, stopped (or its process ended) and
// deleted at the end.
class TestService {
public:
    // Registers the helper as an own-process service whose command line is the quoted program, the
    // mode, the quoted log path and the name, so each helper knows how to behave, where to log and
    // which name to write.
    TestService(const std::wstring& name,
                const std::wstring& mode,
                const std::wstring& log,
                DWORD startType = SERVICE_DEMAND_START,
                const std::vector<std::wstring>& dependsOn = {})
        : name_(name) {
        // Dependencies as a double-terminated list: each name and a NUL, then a final NUL, so a
        // single name B gives B\0\0.
        std::wstring depends;
        for (const std::wstring& d : dependsOn)
            depends += d + L'\0';
        depends += L'\0';
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        const std::wstring command =
            L"\"" + TestServiceProgram() + L"\" " + mode + L" \"" + log + L"\" " + name;
        UniqueScHandle service(CreateServiceW(manager.Get(), name.c_str(), (L"Test " + name).c_str(),
                                              SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, startType,
                                              SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr,
                                              depends.c_str(), nullptr, nullptr));
        // A failed creation ends the test case; both handles close when their wrappers go out of
        // scope.
        REQUIRE_MESSAGE(service, "CreateService failed: ", GetLastError());
        SERVICE_DESCRIPTIONW description{const_cast<wchar_t*>(L"A service of the tests")};
        ChangeServiceConfig2W(service.Get(), SERVICE_CONFIG_DESCRIPTION, &description);
    }
    // Stops a running service before deleting it: sends the stop control, polls the state up to 30
    // times 100 ms apart (about three seconds), and ends the process by its id if it still hasn't
    // stopped, since a hanging helper never stops by itself. A service that can't be opened is
    // left alone.
    ~TestService() {
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        UniqueScHandle service(OpenServiceW(manager.Get(), name_.c_str(), SERVICE_ALL_ACCESS));
        if (!service)
            return;
        SERVICE_STATUS_PROCESS status{};
        DWORD size = 0;
        if (QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                 sizeof(status), &size) &&
            status.dwCurrentState != SERVICE_STOPPED) {
            SERVICE_STATUS ignored{};
            ControlService(service.Get(), SERVICE_CONTROL_STOP, &ignored);
            // The loop also ends as soon as a status query fails.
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
        DeleteService(service.Get());
    }
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;
    const std::wstring& Name() const { return name_; }
    // The service's current state, or 0 when it can't be opened or queried, a value no SERVICE_
    // state constant uses.
    DWORD State() const {
        UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        UniqueScHandle service(OpenServiceW(manager.Get(), name_.c_str(), SERVICE_QUERY_STATUS));
        SERVICE_STATUS status{};
        return service && QueryServiceStatus(service.Get(), &status) ? status.dwCurrentState : 0;
    }

private:
    std::wstring name_;
};

// Gives each engine test a temporary folder, a name prefix, a log path inside the folder, and an
// engine over its own model, with the fixed list, ratings file and backup folder moved into the
// folder.
struct SmFixture {
    TempFolder temp;
    std::wstring prefix = L"CxTest" + UniqueTestName().substr(0, 8);
    std::wstring log = temp.File(L"services.log");
    ServiceManagerPlaces places;
    Model model;
    std::optional<ServiceManager> engine;

    SmFixture() {
        InitEnvironmentGlobals();
        places = DefaultServiceManagerPlaces();
        places.fixedFile = temp.File(L"data\\Services-fixed.ini");
        places.ratingsFile = temp.File(L"data\\services.dat");
        places.backupFolder = temp.File(L"Backups");
        // The engine is emplaced only after the places are redirected, which is why it is held in
        // an optional.
        engine.emplace(model, places);
    }
    std::wstring Name(const wchar_t* suffix) const { return prefix + suffix; }
    // Walks the model's rows in order, matching RegName exactly; returns nullptr when no row
    // matches.
    Node* Row(const std::wstring& name) const {
        for (Node* node = model.GetFirst(); node; node = model.GetNext(node)) {
            if (node->Data.RegName == name)
                return node;
        }
        return nullptr;
    }
    std::string Log() const { return ReadTestFile(log); }
};

using ValueMap = std::map<std::wstring, RegValueData>;
// Reads every value of the service's Services key into a map by name; a key that can't be opened
// gives an empty map, and a value that can't be read gives a default RegValueData.
ValueMap ServiceValues(const std::wstring& name) {
    ValueMap values;
    auto key = OpenKey(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\" + name, KEY_READ);
    if (!key)
        return values;
    for (const std::wstring& value : EnumValueNames(*key).value_or(std::vector<std::wstring>{}))
        values[value] = QueryValue(*key, value).value_or(RegValueData{});
    return values;
}
// Maps match when they have the same size and every name in a is in b with equal type and bytes;
// with equal sizes and unique names, this covers b too.
bool Same(const ValueMap& a, const ValueMap& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [name, data] : a) {
        auto other = b.find(name);
        if (other == b.end() || other->second.type != data.type || other->second.bytes != data.bytes)
            return false;
    }
    return true;
}
}  // namespace

TEST_CASE("the rows: services of the machine with start type, state, fixed list and ratings") {
    SmFixture sm;
    TestService manual(sm.Name(L"Manual"), L"normal", sm.log);
    TestService automatic(sm.Name(L"Auto"), L"normal", sm.log, SERVICE_AUTO_START);
    TestService disabled(sm.Name(L"Off"), L"normal", sm.log, SERVICE_DISABLED);
    // The fixed entry is written in capitals as OFF and still matches the service named Off.
    REQUIRE(WriteTestFile(sm.places.fixedFile, "[All]\r\n" + std::string(sm.prefix.begin(), sm.prefix.end()) +
                                                   "OFF=needed by the tests\r\n"));
    const std::string p(sm.prefix.begin(), sm.prefix.end());
    // Four rating lines; the last, in lower case, repeats the automatic service's name.
    REQUIRE(WriteTestFile(sm.places.ratingsFile, p + "Auto;3;1.5\r\n" + p + "Manual;2;4\r\n" + p +
                                                     "Off;9;1\r\n" + p + "auto;5;1.25\r\n"));
    sm.engine->READ();
    // Total counts every root row READ built.
    CHECK(sm.engine->Total == static_cast<int>(sm.model.RootNodeCount()));

    Node* autoRow = sm.Row(automatic.Name());
    Node* manualRow = sm.Row(manual.Name());
    Node* offRow = sm.Row(disabled.Name());
    REQUIRE(autoRow);
    REQUIRE(manualRow);
    REQUIRE(offRow);
    CHECK(autoRow->Data.Name == L"Test " + automatic.Name());
    CHECK(autoRow->Data.Beschreibung == L"A service of the tests");
    CHECK(autoRow->Data.Autostart == kStartAutomatic);
    CHECK(manualRow->Data.Autostart == kStartManual);
    CHECK(offRow->Data.Autostart == kStartDisabled);
    CHECK(manualRow->Data.Status == kServiceStopped);
    CHECK_FALSE(manualRow->Data.ImagePath_Missing);
    // The later line wins; a line with two votes is not used; the fixed service takes none.
    CHECK(autoRow->Data.Community_count == 5);
    CHECK(autoRow->Data.Community_average == 1.25f);
    CHECK(manualRow->Data.Community_count == 0);
    CHECK(offRow->Data.Untouchable);
    CHECK(offRow->Data.UntouchableReason == L"needed by the tests");
    CHECK(offRow->Data.Community_average == kUntouchableAverage);
    CHECK(offRow->Data.Community_count == 0);
    // Automatic start with 5 votes at 1.25 lies within the useless limits of 1.5 and 3 votes.
    CHECK(ServiceManager::is_Unneeded(autoRow->Data));
    CHECK(sm.engine->Count_Running_Unneeded() >= 1);
    // Drivers are not listed (Wine's own mount manager is one).
    CHECK_FALSE(sm.Row(L"mountmgr"));
}

TEST_CASE(
    "a chain of three: starting the last starts what it needs first, stopping the first stops the rest "
    "first") {
    SmFixture sm;
    TestService c(sm.Name(L"C"), L"normal", sm.log);
    TestService b(sm.Name(L"B"), L"normal", sm.log, SERVICE_DEMAND_START, {c.Name()});
    TestService a(sm.Name(L"A"), L"normal", sm.log, SERVICE_DEMAND_START, {b.Name()});
    sm.engine->READ();
    // A needs B, and B needs C.
    REQUIRE(sm.Row(a.Name()));

    // Starting A first starts C, then B, as the log order confirms.
    const ServiceOutcome started = sm.engine->StartWithDependencies(sm.Row(a.Name()));
    CHECK(started.Ok());
    CHECK(a.State() == SERVICE_RUNNING);
    CHECK(b.State() == SERVICE_RUNNING);
    CHECK(c.State() == SERVICE_RUNNING);
    const auto ascii = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
    CHECK(sm.Log() ==
          "start " + ascii(c.Name()) + "\nstart " + ascii(b.Name()) + "\nstart " + ascii(a.Name()) + "\n");
    CHECK(sm.Row(a.Name())->Data.Status == kServiceRunning);

    // READ runs again so the rows know all three services are running before the stop.
    sm.engine->READ();
    // Stopping C stops A, then B, then C; the log ends with those lines after the three starts.
    const ServiceOutcome stopped = sm.engine->StopWithDependents(sm.Row(c.Name()));
    CHECK(stopped.Ok());
    CHECK(a.State() == SERVICE_STOPPED);
    CHECK(b.State() == SERVICE_STOPPED);
    CHECK(c.State() == SERVICE_STOPPED);
    CHECK(sm.Log().ends_with("stop " + ascii(a.Name()) + "\nstop " + ascii(b.Name()) + "\nstop " +
                             ascii(c.Name()) + "\n"));
}

TEST_CASE("a disabled service is made manual, recorded in the backup first, and started") {
    SmFixture sm;
    TestService off(sm.Name(L"Off"), L"normal", sm.log, SERVICE_DISABLED);
    sm.engine->READ();
    // The key's values before the change, for comparison after the restore.
    const ValueMap before = ServiceValues(off.Name());
    Node* row = sm.Row(off.Name());
    REQUIRE(row);
    // A disabled service can't start, so the engine first makes it manual, which writes Start 3.
    CHECK(sm.engine->StartWithDependencies(row).Ok());
    CHECK(off.State() == SERVICE_RUNNING);
    CHECK(row->Data.Autostart == kStartManual);
    CHECK(RegReadInteger(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\" + off.Name(),
                         L"Start") == 3);
    // The change wrote this backup file; restoring it brings the disabled start type back while
    // the service still runs.
    REQUIRE_FALSE(sm.engine->backupfile.empty());
    auto restored = RestoreBackup(sm.engine->backupfile, sm.places.backupFolder);
    REQUIRE(restored.has_value());
    CHECK(Same(before, ServiceValues(off.Name())));
}

TEST_CASE("services that do not do as asked: a clear outcome within the wait") {
    SmFixture sm;
    TestService refuse(sm.Name(L"Refuse"), L"refuse", sm.log);
    TestService hang(sm.Name(L"Hang"), L"hang", sm.log);
    TestService quit(sm.Name(L"Quit"), L"quit", sm.log);
    sm.engine->READ();
    // The quit helper exits right after starting; the engine reports StoppedAgain with the
    // helper's exit code and marks the row stopped.
    const ServiceOutcome q = sm.engine->StartWithDependencies(sm.Row(quit.Name()));
    CHECK(q.kind == ServiceOutcomeKind::StoppedAgain);
    CHECK(q.error == 42);  // the service's own exit code
    CHECK(sm.Row(quit.Name())->Data.Status == kServiceStopped);

    REQUIRE(sm.engine->StartWithDependencies(sm.Row(refuse.Name())).Ok());
    REQUIRE(sm.engine->StartWithDependencies(sm.Row(hang.Name())).Ok());
    sm.engine->READ();
    // The refusing helper ignores stop, so the outcome is NotStopped and the service keeps
    // running.
    CHECK(sm.engine->StopWithDependents(sm.Row(refuse.Name())).kind == ServiceOutcomeKind::NotStopped);
    CHECK(refuse.State() == SERVICE_RUNNING);
    // The hanging helper never reports stopped; the engine gives up with TimedOut, within eight
    // seconds by this clock.
    const auto start = GetTickCount64();
    CHECK(sm.engine->StopWithDependents(sm.Row(hang.Name())).kind == ServiceOutcomeKind::TimedOut);
    CHECK(GetTickCount64() - start < 8000);
    CHECK(sm.Row(hang.Name())->Data.Status == kServiceRunning);  // the row keeps what it knew
    // A null row gives NotFound.
    CHECK(sm.engine->StartWithDependencies(nullptr).kind == ServiceOutcomeKind::NotFound);
}

TEST_CASE("start-type changes are recorded first and undone by restoring the backup") {
    SmFixture sm;
    TestService service(sm.Name(L"Type"), L"normal", sm.log, SERVICE_DEMAND_START);
    sm.engine->READ();
    Node* row = sm.Row(service.Name());
    REQUIRE(row);
    const ValueMap before = ServiceValues(service.Name());
    const std::wstring key = L"SYSTEM\\CurrentControlSet\\Services\\" + service.Name();
    // Each step is a target type with the Start and DelayedAutostart values expected after it:
    // delayed writes Start 2 with DelayedAutostart 1, disabled writes Start 4 and leaves
    // DelayedAutostart at 1, and automatic writes Start 2 and resets DelayedAutostart to 0.
    const struct {
        std::int32_t changeTo;
        std::int32_t start;
        std::int32_t delayed;  // -1: not written
    } steps[] = {{kStartDelayed, 2, 1}, {kStartDisabled, 4, 1}, {kStartAutomatic, 2, 0}};
    for (const auto& step : steps) {
        CAPTURE(step.changeTo);
        REQUIRE(sm.engine->ChangeAutoStartType(row, step.changeTo).Ok());
        CHECK(row->Data.Autostart == step.changeTo);
        CHECK(RegReadInteger(HKEY_LOCAL_MACHINE, key, L"Start") == step.start);
        CHECK(RegReadInteger(HKEY_LOCAL_MACHINE, key, L"DelayedAutostart") == step.delayed);
    }
    const std::wstring file = sm.engine->backupfile;  // one backup for every change of the page
    CHECK_FALSE(Same(before, ServiceValues(service.Name())));
    // Restoring that one file undoes all three steps at once and brings back the manual start
    // type.
    auto restored = RestoreBackup(file, sm.places.backupFolder);
    REQUIRE_MESSAGE(restored.has_value(), std::string(restored.error().begin(), restored.error().end()));
    CHECK(Same(before, ServiceValues(service.Name())));

    // A second fixture whose backup folder path is a plain file, so no backup can be made there.
    SmFixture noBackup;
    noBackup.places.backupFolder = noBackup.temp.File(L"file");
    REQUIRE(WriteTestFile(noBackup.places.backupFolder, "a file, no folder"));
    // A fresh engine is built on the changed places, because the fixture's own engine was given
    // the places before they changed.
    ServiceManager engine(noBackup.model, noBackup.places);
    engine.READ();
    // Without a backup the change is refused with NoBackup, and Start stays 3, the manual type
    // restored above.
    CHECK(engine.ChangeAutoStartType(noBackup.Row(service.Name()), kStartDisabled).kind ==
          ServiceOutcomeKind::NoBackup);
    CHECK(RegReadInteger(HKEY_LOCAL_MACHINE, key, L"Start") == 3);
}

TEST_CASE("the shipped list of fixed services: every version, a reason for every entry") {
    // Reads the list shipped in the distribution's data folder.
    const auto text = ReadRatingFileText(TestDistFolder() + L"\\data\\Services-fixed.ini");
    REQUIRE(text);
    // For each version, the entries of [All] and of that version's section must number at least
    // nine, each have a reason, and include RpcSs, matched with exact case.
    for (const wchar_t* version : {L"XP", L"Vista", L"7", L"8", L"10"}) {
        CAPTURE(std::string(version, version + wcslen(version)));
        const auto entries = ParseFixedServices(*text, version);
        CHECK(entries.size() >= 9);
        bool rpc = false;
        for (const FixedService& entry : entries) {
            CHECK_FALSE(entry.reason.empty());
            rpc = rpc || entry.name == L"RpcSs";
        }
        CHECK(rpc);
    }
}
