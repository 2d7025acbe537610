// maintenance/defrag_client_test.cpp — TDefrag on our engine library running simulated volumes: every
// status code, analyse, defragment, pause, continue, stop (by partition id), the settings, the status
// thread's hand-over and its end with the client; the library missing or lacking an export.
#include <doctest/doctest.h>

#include <deque>
#include <set>
#include <thread>

#include "maintenance/defrag_client.h"
#include "tests/support/fixtures.h"

namespace {

// A service manager that has the service installed and running.
class RunningService final : public DefragServiceControl {
public:
    bool IsInstalled() override { return true; }
    int RunInstaller() override { return 0; }
    bool IsRunning() override { return true; }
    bool TryStart() override { return true; }
    bool SendStop() override { return true; }
    bool SetStartType(DWORD) override { return true; }
    void Sleep(DWORD ms) override { ::Sleep(ms); }
    void PumpMessages() override {}
};

// Calls handed to "the GUI thread": the test runs them when it likes, dropping those whose target died.
struct GuiQueue {
    std::mutex mutex;
    std::deque<std::pair<std::weak_ptr<const void>, std::function<void()>>> calls;
    std::size_t Pending() {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    int RunAll() {
        std::deque<std::pair<std::weak_ptr<const void>, std::function<void()>>> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(calls);
        }
        int ran = 0;
        for (auto& [target, call] : taken)
            if (!target.expired()) {
                call();
                ++ran;
            }
        return ran;
    }
};

struct EnvironmentVariable {
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        SetEnvironmentVariableA(name, value);
    }
    ~EnvironmentVariable() { SetEnvironmentVariableA(name_, nullptr); }
    const char* name_;
};

std::wstring LibraryFile() {
    return TestDistFolder() + L"\\" + kDefragLibraryFile;
}

// The client on the given simulated volumes, initialised and refreshed.
struct Client {
    explicit Client(const char* volumes, const char* proActiveMs = "60000")
        : simulate(kDefragSimulateVariable, volumes),
          interval("DFSDKS_PROACTIVE_MS", proActiveMs),
          defrag(tree, DefragLibrary::Load(LibraryFile()), std::make_unique<RunningService>()) {
        defrag.GetDriveSpace = [](wchar_t, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            totalBytes = 100LL << 30;
            freeBytes = 30LL << 30;
            return true;
        };
        std::wstring error;
        REQUIRE_MESSAGE(defrag.Init_DefragService(error), error);
        REQUIRE(defrag.Refresh_AllDrives() > 0);
    }
    TTreeData_Defrag& Row(int index) {
        TreeNodeBase* node = tree.GetFirst();
        for (int i = 0; i < index && node; ++i)
            node = tree.GetNext(node);
        REQUIRE(node);
        return static_cast<TDefrag::Tree::Node*>(node)->Data;
    }
    TreeNodeBase* Node(int index) {
        TreeNodeBase* node = tree.GetFirst();
        for (int i = 0; i < index && node; ++i)
            node = tree.GetNext(node);
        return node;
    }
    // Polls (as the status thread would) until `done` holds for the row, at most a minute; every status
    // seen is kept.
    template <class Done>
    bool PollUntil(int index, Done done) {
        const ULONGLONG deadline = GetTickCount64() + 60000;
        while (GetTickCount64() < deadline) {
            defrag.UpdateStatus();
            seen.insert(Row(index).Status);
            if (done(Row(index)))
                return true;
            ::Sleep(1);
        }
        return false;
    }
    EnvironmentVariable simulate;
    EnvironmentVariable interval;
    TDefrag::Tree tree;
    TDefrag defrag;
    std::set<std::int32_t> seen;
};

}  // namespace

TEST_CASE("the engine library missing or lacking an export") {
    auto missing = DefragLibrary::Load(TestDistFolder() + L"\\no_such_engine.dll");
    REQUIRE_FALSE(missing.has_value());
    CHECK(missing.error().find(L"no_such_engine.dll") != std::wstring::npos);
    CHECK(missing.error().find(L"cannot be loaded") != std::wstring::npos);

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring lackingFile = self;
    lackingFile = lackingFile.substr(0, lackingFile.rfind(L'\\')) + L"\\defrag_lacking.dll";
    auto lacking = DefragLibrary::Load(lackingFile);
    REQUIRE_FALSE(lacking.has_value());
    CHECK(lacking.error().find(L"lacks the function defrag_getPartitionList") != std::wstring::npos);

    // A client without its library says why and does nothing else.
    TDefrag::Tree tree;
    TDefrag defrag(tree, std::move(lacking), std::make_unique<RunningService>());
    std::wstring error;
    CHECK_FALSE(defrag.Init_DefragService(error));
    CHECK(error.find(L"defrag_getPartitionList") != std::wstring::npos);
    CHECK(defrag.Refresh_AllDrives() == 0);
    CHECK_FALSE(defrag.Analyse(1001));
    CHECK_FALSE(defrag.StartDefrag(1001, kDefragMethodSmart));
    defrag.Stop_all();
    defrag.Pause_all();
    CHECK_FALSE(defrag.PAUSED);
    bool boot = true;
    int idle = 0;
    CHECK_FALSE(defrag.ReadSettings_and_UpdateTree(boot, idle));
    CHECK_FALSE(defrag.WriteSettings(true, 50));
}

TEST_CASE("drives, analysis, defragmentation and the cluster map") {
    // 3 ms a step: the analysis lasts some 60 ms, long enough for the poll to see it on a loaded machine.
    Client c("D:clusters=12000,files=300,frag=40,delay=3000,name=Data;E:clusters=8000,files=200,name=Backup");
    REQUIRE(c.tree.TotalCount() == 2);
    TTreeData_Defrag& d = c.Row(0);
    CHECK(d.DriveLetter == L"D");
    CHECK(d.Display == L"Data (D:)");
    CHECK(d.SizeText.ends_with(L" GB"));
    CHECK(d.FreeText.ends_with(L"(30%)"));
    // Ids are the engine's, not slot numbers.
    CHECK(d.ID == 1001);
    CHECK(c.Row(1).ID == 1002);
    CHECK(c.defrag.Table().FindPartitionSlot(1002) == 1);
    CHECK(c.defrag.Table().FindPartitionSlot(-1) == -1);
    CHECK_FALSE(c.defrag.FetchClusterMap(d.ID));  // nothing read yet

    REQUIRE(c.defrag.Analyse(d.ID));
    d.AnalyseStarted = true;
    REQUIRE(
        c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady && r.Files > 0; }));
    CHECK(c.seen.count(kDefragAnalysing));
    CHECK(d.CounterA > 0);
    CHECK(d.Fragmentation > 0);
    CHECK_FALSE(d.DefragDone);  // 4 -> 0 is no defragmentation
    REQUIRE(c.defrag.FetchClusterMap(d.ID));
    CHECK(c.defrag.Table().ClusterMap().Count == 6000);  // two clusters an entry
    CHECK(c.defrag.Table().ClusterMap().EntryWidth == 11);

    REQUIRE(c.defrag.StartDefrag(d.ID, kDefragMethodNormal));
    const bool done =
        c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady && r.DefragDone; });
    CAPTURE(d.Status);
    CAPTURE(d.Progress);
    CAPTURE(d.Moved);
    CAPTURE(c.seen.size());
    REQUIRE(done);
    CHECK(d.CounterA == 0);  // no fragmented file left
    CHECK(d.Moved > 0);
}

TEST_CASE("pause, continue and stop mid-run") {
    Client c("D:clusters=30000,files=1500,frag=40,delay=2000;E:clusters=30000,files=1500,frag=40,delay=2000");
    int controlsUpdates = 0;
    c.defrag.OnUpdateControls = [&] { ++controlsUpdates; };
    const std::uint32_t d = c.Row(0).ID, e = c.Row(1).ID;

    REQUIRE(c.defrag.StartDefrag(d, kDefragMethodNormal));
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Moved >= 2; }));
    c.defrag.Pause_all();
    CHECK(c.defrag.PAUSED);
    CHECK(controlsUpdates == 1);
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragPaused; }));
    c.defrag.Continue_all();
    CHECK_FALSE(c.defrag.PAUSED);
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragDefragmenting; }));

    // Stop the selected drive: the engine accepts, the row says so until the status is 0 again.
    c.tree.SetSelected(c.Node(0), true);
    c.defrag.Stop_SelectedActions();
    CHECK(c.Row(0).IsStopping);
    c.defrag.UpdateStatus();
    c.seen.insert(c.Row(0).Status);
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady; }));
    CHECK(c.seen.count(kDefragStopping));
    CHECK_FALSE(c.Row(0).IsStopping);
    CHECK_FALSE(c.Row(0).DefragDone);  // stopped, not done... but 8 -> 0 is no 5 -> 0
    CHECK(c.Row(0).CounterA > 0);

    // Stopping everything reaches the second partition by its id (slot 1, id 1002).
    REQUIRE(c.defrag.StartDefrag(e, kDefragMethodFast));
    REQUIRE(c.PollUntil(1, [](const TTreeData_Defrag& r) { return r.Moved >= 1; }));
    c.defrag.Stop_all();
    c.defrag.UpdateStatus();
    CHECK(c.Row(1).Status == kDefragStopping);
    REQUIRE(c.PollUntil(1, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady; }));
    CHECK(c.Row(1).CounterA > 0);  // it did not run to the end
}

TEST_CASE("every status code, the settings and pro-active monitoring") {
    Client c(
        "D:clusters=20000,files=800,frag=40,delay=3000;E:dirty=1;F:vanish=1;"
        "G:clusters=8000,files=100,dirty=1;H:clusters=20000,files=800,frag=40,delay=3000",
        "30");
    const std::uint32_t d = c.Row(0).ID;
    // 11, 5 and 0 on D; 6 on E; 7 on F.
    REQUIRE(c.defrag.StartDefrag(d, kDefragMethodFast));
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.DefragDone; }));
    REQUIRE(c.defrag.Analyse(c.Row(1).ID));
    REQUIRE(c.PollUntil(1, [](const TTreeData_Defrag& r) { return r.Status == kDefragDirty; }));
    REQUIRE(c.defrag.Analyse(c.Row(2).ID));
    REQUIRE(c.PollUntil(2, [](const TTreeData_Defrag& r) { return r.Status == kDefragError; }));
    // 9 while paused, 4 once continued, 8 when stopped.
    c.defrag.Pause_all();
    REQUIRE(c.defrag.Analyse(d));
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragPaused; }));
    c.defrag.Continue_all();
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragAnalysing; }));
    c.tree.SetSelected(c.Node(0), true);
    c.defrag.Stop_SelectedActions();
    CHECK(c.Row(0).IsStopping);
    c.defrag.UpdateStatus();  // at once: the engine says "stopping" until its next step
    c.seen.insert(c.Row(0).Status);
    REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady; }));
    // On a busy machine the engine may take its next step before the status is read: stopped again.
    for (int again = 0; again < 3 && c.seen.count(kDefragStopping) == 0; ++again) {
        REQUIRE(c.defrag.Analyse(d));
        REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragAnalysing; }));
        c.defrag.Stop_SelectedActions();
        c.defrag.UpdateStatus();
        c.seen.insert(c.Row(0).Status);
        REQUIRE(c.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady; }));
    }
    c.tree.ClearSelection();

    // Pro-active work for G (dirty: 12) and H (10, 2, 3, then 1); the settings carry the letters.
    c.Row(3).ProActive = true;
    c.Row(4).ProActive = true;
    CHECK(c.defrag.WriteSettings(true, 101));
    bool boot = false;
    int idle = 0;
    REQUIRE(c.defrag.ReadSettings_and_UpdateTree(boot, idle));
    CHECK(boot);
    CHECK(idle == 98);  // 101 is out of range
    CHECK_FALSE(c.Row(0).ProActive);
    CHECK(c.Row(3).ProActive);
    CHECK(c.Row(4).ProActive);
    REQUIRE(c.PollUntil(3, [](const TTreeData_Defrag& r) { return r.Status == kDefragMonitorDirty; }));
    REQUIRE(c.PollUntil(4, [&](const TTreeData_Defrag& r) {
        return r.Status == kDefragProActiveMonitoring && c.seen.count(kDefragProActiveDefragmenting);
    }));
    CHECK(c.Row(4).CounterA == 0);

    // Taking H out stops its monitoring: the stop is accepted, the row ends ready.
    c.Row(4).ProActive = false;
    CHECK(c.defrag.WriteSettings(false, 40));
    REQUIRE(c.defrag.ReadSettings_and_UpdateTree(boot, idle));
    CHECK_FALSE(boot);
    CHECK(idle == 40);
    CHECK_FALSE(c.Row(4).ProActive);
    REQUIRE(c.PollUntil(4, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady; }));

    for (std::int32_t status = 0; status < kDefragStatusCount; ++status) {
        CAPTURE(status);
        CHECK(c.seen.count(status) == 1);
    }
}

TEST_CASE("the status thread hands one update at a time and ends with the client") {
    GuiQueue queue;
    int mapUpdates = 0;
    {
        Client c("D:clusters=8000,files=100");
        CHECK_FALSE(c.defrag.StatusThreadRunning());  // no way to the GUI thread was given
        c.defrag.QueueOnGuiThread = [&](std::weak_ptr<const void> target, std::function<void()> call) {
            std::lock_guard lock(queue.mutex);
            queue.calls.emplace_back(std::move(target), std::move(call));
        };
        c.defrag.Option_UpdateTimeMS = 20;
        c.defrag.OnUpdateClusterMap = [&] { ++mapUpdates; };
        REQUIRE(c.defrag.Refresh_AllDrives() == 1);
        CHECK(c.defrag.StatusThreadRunning());
        ::Sleep(200);
        CHECK(queue.Pending() == 1);  // never more than one waiting
        CHECK(queue.RunAll() == 1);
        CHECK(mapUpdates == 1);
        ::Sleep(100);
        CHECK(queue.Pending() == 1);
    }
    // The client is gone: its thread was joined, and what it had queued does not run.
    CHECK(queue.RunAll() == 0);
    CHECK(mapUpdates == 1);
}

TEST_CASE("selecting a drive by its letter") {
    Client c("D:clusters=8000,files=100;E:clusters=8000,files=100");
    CHECK(c.defrag.Select_a_Drive(L"e:\\some\\path"));
    CHECK(c.tree.SelectedCount() == 1);
    CHECK(c.tree.GetFirstSelected() == c.Node(1));
    CHECK_FALSE(c.defrag.Select_a_Drive(L"Q"));
    CHECK(c.tree.SelectedCount() == 0);
    CHECK_FALSE(c.defrag.Select_a_Drive(L""));
}
