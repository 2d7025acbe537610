// maintenance/defrag_service_test.cpp — the service set-up sequence against a scripted service manager,
// and the real service program under the system's service manager.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "components/defragwrapper/defrag_api.h"
#include "core/run_process.h"
#include "core/service_start.h"
#include "maintenance/defrag_service.h"
#include "maintenance/defrag_wrapper.h"
#include "tests/support/fixtures.h"

namespace {

// Answers as scripted and records every step.
class ScriptedService final : public DefragServiceControl {
public:
    // The defaults script a service that is installed, accepts a start at once, runs at the first
    // test and accepts a stop.
    bool installed = true;
    // Number of start requests refused before one is accepted, counted down by TryStart.
    int startsUntilAccepted = 0;  // -1: never
    int testsUntilRunning = 0;    // running tests answered false before true; -1: never
    bool stopAccepted = true;
    std::vector<std::wstring> steps;
    // Sum of all requested sleeps, so waits are checked without real delay.
    DWORD slept = 0;

    bool IsInstalled() override {
        steps.push_back(L"installed?");
        return installed;
    }
    int RunInstaller() override {
        steps.push_back(L"install");
        return -1;
    }
    bool IsRunning() override {
        steps.push_back(L"running?");
        if (testsUntilRunning < 0)
            return false;
        // Counts down by one per test. The test that finds it at zero answers true and resets it
        // to 0, so every later test is true too. For example, 4 gives four false answers, then
        // true.
        return testsUntilRunning-- == 0 ? (testsUntilRunning = 0, true) : false;
    }
    bool TryStart() override {
        steps.push_back(L"start");
        if (startsUntilAccepted < 0)
            return false;
        // A start is accepted exactly once, on the try that finds the counter at 0. The counter
        // then goes negative, so every later try is refused.
        return startsUntilAccepted-- == 0;
    }
    bool SendStop() override {
        steps.push_back(L"stop");
        return stopAccepted;
    }
    bool SetStartType(DWORD) override {
        steps.push_back(L"start type");
        return installed;
    }
    void Sleep(DWORD ms) override { slept += ms; }
    void PumpMessages() override { steps.push_back(L"pump"); }

    // Number of recorded steps with exactly this name.
    long Count(const wchar_t* step) const {
        return std::count(steps.begin(), steps.end(), std::wstring(step));
    }
};

}  // namespace

TEST_CASE("service set-up") {
    // With the defaults the service is installed and running at the first test, so neither the
    // installer nor a start runs.
    SUBCASE("installed and running: nothing to do") {
        ScriptedService s;
        CHECK(StartDefragService(s).has_value());
        CHECK(s.Count(L"install") == 0);
        CHECK(s.Count(L"start") == 0);
    }
    // slept is 500 after the installer plus 100 after each of the five refused starts. No
    // wait-loop tests follow, because the start reason is returned first.
    SUBCASE("missing installer: five tries, then the start reason") {
        ScriptedService s;
        s.installed = false;
        s.startsUntilAccepted = -1;
        s.testsUntilRunning = -1;
        auto result = StartDefragService(s);
        REQUIRE_FALSE(result.has_value());
        CHECK(result.error() ==
              std::wstring(L"Unable to start \"Pellior Defrag Service (DfsdkS)\" - please start "
                           L"the service manually!\r\nReason: ServiceStart failed."));
        CHECK(s.Count(L"install") == 1);
        CHECK(s.Count(L"start") == 5);
        CHECK(s.Count(L"pump") == 5);
        CHECK(s.slept == 500 + 5 * 100);
    }
    SUBCASE("started on the third try, running on the fourth test") {
        ScriptedService s;
        s.testsUntilRunning = 4;  // the first test (before starting) and three after it say no
        s.startsUntilAccepted = 2;
        CHECK(StartDefragService(s).has_value());
        CHECK(s.Count(L"start") == 3);
        // One test before starting plus four in the wait loop, the last of which answers yes.
        CHECK(s.Count(L"running?") == 5);
    }
    // Starts are accepted at once, but running never answers true. That gives one test before
    // starting, then all twenty of the wait loop.
    SUBCASE("accepted but never running: twenty tests, then the running reason") {
        ScriptedService s;
        s.testsUntilRunning = -1;
        auto result = StartDefragService(s);
        REQUIRE_FALSE(result.has_value());
        CHECK(result.error().ends_with(kDefragReasonRunning));
        CHECK(s.Count(L"running?") == 1 + 20);
    }
    SUBCASE("stopping: an accepted stop ends at once, a refused one waits for the end") {
        ScriptedService s;
        CHECK(StopDefragService(s));
        // An accepted stop never tests whether the service still runs.
        CHECK(s.Count(L"running?") == 0);
        ScriptedService refused;
        refused.stopAccepted = false;
        refused.testsUntilRunning = -1;  // never "running": ends at the first test
        CHECK(StopDefragService(refused));
        CHECK(refused.Count(L"running?") == 1);
    }
}

// Only builds the command line; nothing is run.
TEST_CASE("the installer's command line") {
    SystemDefragService x86(L"C:\\Prog", false);
    CHECK(x86.InstallerCommandLine() == L"\"C:\\Prog\\DfsdkS.exe\" -install");
    SystemDefragService x64(L"C:\\Prog", true);
    CHECK(x64.InstallerCommandLine() == L"\"C:\\Prog\\DfsdkS64.exe\" -install");
}

// Works against the system's service manager with the programs in the test dist folder. Each step
// relies on the state the previous one left, so their order matters.
TEST_CASE("the service program under the service manager") {
    const std::wstring dist = TestDistFolder();
    // The pointer size picks the installer build, in the place of the wow64 flag the program
    // passes.
    SystemDefragService service(dist, sizeof(void*) == 8);
    // Start from no service at all.
    RunProcessAndWait(L"\"" + dist + L"\\" + kDefragInstaller64 + L"\" -uninstall", dist, kShowHidden);
    // The rest of the case expects a fresh install, so it stops here if the service survived the
    // uninstall.
    REQUIRE_FALSE(service.IsInstalled());
    // A missing service gets no start type and no key.
    CHECK_FALSE(service.SetStartType(SERVICE_AUTO_START));
    // The services key is checked too, so the refused change is shown to have left no key behind.
    CHECK_FALSE(ServiceKeyExists(kDefragServiceName));

    auto started = StartDefragService(service);
    REQUIRE_MESSAGE(started.has_value(), (started ? std::wstring() : started.error()));
    CHECK(service.IsInstalled());
    CHECK(service.IsRunning());
    // A fresh install through StartDefragService is expected to have the on-demand start type.
    CHECK(GetServiceStartType(kDefragServiceName) == SERVICE_DEMAND_START);

    // The library reaches the service's engine over the pipe.
    auto library = DefragLibrary::Load(dist + L"\\" + kDefragLibraryFile);
    // Load fails when any export is missing, so every call below goes through a bound pointer.
    REQUIRE(library.has_value());
    const DefragExports& e = library->Exports();
    REQUIRE(e.defrag_init() == kDefragTrue);
    TProActiveSettings* settings = e.defrag_getProActiveSettings();
    REQUIRE(settings != nullptr);
    CHECK(settings->IdlePercentage == 98);
    DefragPartitionTable table;
    // Only the sign of the result is checked.
    CHECK(e.defrag_getPartitionList(&table.List(), 1, 1, 1) >= 0);
    e.defrag_uninit();

    // Switching to automatic and back exercises both allowed start types and leaves the on-demand
    // type the install gave.
    CHECK(service.SetStartType(SERVICE_AUTO_START));
    CHECK(GetServiceStartType(kDefragServiceName) == SERVICE_AUTO_START);
    CHECK(service.SetStartType(SERVICE_DEMAND_START));
    CHECK(GetServiceStartType(kDefragServiceName) == SERVICE_DEMAND_START);

    CHECK(StopDefragService(service));
    bool stopped = false;
    // After the stop, up to 50 tests 100 ms apart (about five seconds) for the service to end;
    // only then is it uninstalled.
    for (int i = 0; i < 50 && !stopped; ++i) {
        stopped = !service.IsRunning();
        if (!stopped)
            Sleep(100);
    }
    CHECK(stopped);
    // The uninstall must exit with 0 and remove ImagePath, so the machine is left without the
    // service as at the start.
    CHECK(RunProcessAndWait(L"\"" + dist + L"\\" + kDefragInstaller64 + L"\" -uninstall", dist,
                            kShowHidden) == 0);
    CHECK_FALSE(service.IsInstalled());
}
