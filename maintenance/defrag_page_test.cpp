// maintenance/defrag_page_test.cpp — the defragmentation page driven through its states on the engine
// library's simulated volumes: start with retries, the library missing, analyse with the cluster map,
// defragment, pause, continue, stop, the button states of a mixed selection, -CONTEXTDEFRAG, and what
// closing leaves behind (service stopped or left monitoring, start type through the service manager).
#include <doctest/doctest.h>

#include <windows.h>

#include <memory>

#include "core/environment.h"
#include "maintenance/defrag_page.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Shared between the test and RecordingService so it outlives the page; stops counts SendStop
// calls, and startTypes keeps every SetStartType value in call order.
struct ServiceLog {
    int stops = 0;
    std::vector<DWORD> startTypes;
};

// A service that reports itself installed and starts without doing anything, so that only the
// page's calls to stop it and to set its start type are observed.
class RecordingService final : public DefragServiceControl {
public:
    explicit RecordingService(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}
    bool IsInstalled() override { return true; }
    int RunInstaller() override { return 0; }
    // The service counts as running until the first SendStop; after that, the page sees it as
    // stopped.
    bool IsRunning() override { return log_->stops == 0; }
    bool TryStart() override { return true; }
    bool SendStop() override {
        ++log_->stops;
        return true;
    }
    bool SetStartType(DWORD type) override {
        log_->startTypes.push_back(type);
        return true;
    }
    void Sleep(DWORD ms) override { ::Sleep(ms); }
    void PumpMessages() override {}

private:
    std::shared_ptr<ServiceLog> log_;
};

// Sets the variable that gives the engine library its simulated volumes, and DFSDKS_PROACTIVE_MS,
// for the scope of one test; the destructor passes nullptr, which deletes both variables again.
struct Simulation {
    explicit Simulation(const char* volumes) {
        SetEnvironmentVariableA(kDefragSimulateVariable, volumes);
        SetEnvironmentVariableA("DFSDKS_PROACTIVE_MS", "60000");
    }
    ~Simulation() {
        SetEnvironmentVariableA(kDefragSimulateVariable, nullptr);
        SetEnvironmentVariableA("DFSDKS_PROACTIVE_MS", nullptr);
    }
};

// Builds the page's engine source from the given library path, a recording service, a fixed drive
// space and a fixed pair of command-line arguments, so no real drive or process argument is read.
DefragEngineSource Source(std::shared_ptr<ServiceLog> log,
                          std::wstring library = TestDistFolder() + L"\\" + kDefragLibraryFile,
                          std::wstring argument1 = L"",
                          std::wstring argument2 = L"") {
    DefragEngineSource source;
    source.loadLibrary = [library] { return DefragLibrary::Load(library); };
    source.makeService = [log] { return std::make_unique<RecordingService>(log); };
    source.driveSpace = [](wchar_t, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        // 100 << 30 is 100 GiB (107374182400 bytes) in total, of which 30 GiB are free, for every
        // drive letter.
        totalBytes = 100LL << 30;
        freeBytes = 30LL << 30;
        return true;
    };
    source.arguments = [argument1, argument2] { return std::make_pair(argument1, argument2); };
    return source;
}

// Members are declared simulation, shell, log, page, so the environment and the shared log exist
// before the page is built and are still alive while the page's destructor stops the service.
struct Page {
    explicit Page(const char* volumes, std::wstring argument1 = L"", std::wstring argument2 = L"")
        : simulation(volumes),
          log(std::make_shared<ServiceLog>()),
          page(MakePage<TForm_DEFRAG>(
              &shell,
              Source(log, TestDistFolder() + L"\\" + kDefragLibraryFile, argument1, argument2))) {
        page->VeskThreadTimer1.Enabled = false;  // the test ticks itself
        page->HandleNeeded();
        // Counts shut-down requests instead of shutting the machine down.
        page->ShutdownWindowsCall = [this] {
            ++shutdowns;
            return true;
        };
    }
    // Rows are counted from the first drive in tree order; the node is cast to the tree's own node
    // type to reach its data.
    TTreeData_Defrag& Row(int index) { return static_cast<TDefrag::Tree::Node*>(Node(index))->Data; }
    TreeNodeBase* Node(int index) {
        TreeNodeBase* node = page->Drives().GetFirst();
        for (int i = 0; i < index && node; ++i)
            node = page->Drives().GetNext(node);
        // Fails the test outright when the tree has fewer rows than the index asks for.
        REQUIRE(node);
        return node;
    }
    void Select(std::initializer_list<int> rows) {
        page->Drives().ClearSelection();
        for (int r : rows)
            page->Drives().SetSelected(Node(r), true);
        // Selection changes do not refresh the buttons by themselves here, so the drive-update
        // handler is called to recompute their states.
        page->OnDefragDriveUpdated();
    }
    template <class Done>
    bool PollUntil(int index, Done done) {
        // Gives the engine up to 60 seconds, refreshing the status before each check and sleeping
        // 1 ms between checks; the result is false on timeout, and each caller wraps it in
        // REQUIRE.
        const ULONGLONG deadline = GetTickCount64() + 60000;
        while (GetTickCount64() < deadline) {
            page->DEFRAG().UpdateStatus();
            if (done(Row(index)))
                return true;
            Sleep(1);
        }
        return false;
    }
    // Pixels of the cluster map's buffer that are one of the category colours but not free.
    int ColouredBlocks() {
        PixelBuffer buffer = page->PaintBox_Clustermap.Buffer();
        int count = 0;
        // Samples one pixel per 8-pixel cell, starting at (11,11) and keeping 20 px from the right
        // edge and 32 px from the bottom; for a width of 100 that gives x = 11, 19, … 67, which is
        // eight columns.
        for (int y = 11; y + 7 < buffer.height - 32; y += 8)
            for (int x = 11; x + 7 < buffer.width - 20; x += 8) {
                const std::uint32_t p = buffer.pixels[y * buffer.width + x];
                // Category 0 is skipped, so free clusters never count.
                for (int k = 1; k < kClusterMapCategories; ++k)
                    count += p == kClusterColors[k];
            }
        return count;
    }
    Simulation simulation;
    FakeShellServices shell;
    std::shared_ptr<ServiceLog> log;
    std::unique_ptr<TForm_DEFRAG> page;
    int shutdowns = 0;
};

}  // namespace

// The start timer re-enables itself after each of the first 15 failed loads; the 16th attempt
// gives up with a single warning that names the missing library.
TEST_CASE("the engine library missing: sixteen quiet attempts, then one warning; the page stays disabled") {
    FakeShellServices shell;
    auto log = std::make_shared<ServiceLog>();
    auto page = MakePage<TForm_DEFRAG>(&shell, Source(log, TestDistFolder() + L"\\no_such_engine.dll"));
    page->VeskThreadTimer1.Enabled = false;
    for (int attempt = 1; attempt < 16; ++attempt) {
        page->VeskThreadTimer1Timer();
        CHECK(page->VeskThreadTimer1.Enabled);  // tries again
        page->VeskThreadTimer1.Enabled = false;
    }
    CHECK(shell.warnings.empty());
    page->VeskThreadTimer1Timer();
    CHECK_FALSE(page->VeskThreadTimer1.Enabled);
    REQUIRE(shell.warnings.size() == 1);
    CHECK(shell.warnings[0].find(L"no_such_engine.dll") != std::wstring::npos);
    for (Control* button : {static_cast<Control*>(&page->AdvToolBarButton_Defrag_Analyse),
                            static_cast<Control*>(&page->AdvToolBarButton_Defrag_Start),
                            static_cast<Control*>(&page->AdvToolBarButton_RefreshDrives)})
        CHECK_FALSE(button->Enabled());
    // Destroying the page runs its close handling even though the engine was never bound.
    page.reset();
    // Never initialised: the service is still asked to stop and set to start on demand.
    CHECK(log->stops == 1);
    CHECK(log->startTypes == std::vector<DWORD>{SERVICE_DEMAND_START});
}

TEST_CASE("analyse, the cluster map, defragment, and the shut-down after completion") {
    // Each volume is a letter followed by comma-separated key=value settings, and volumes are
    // separated by semicolons; D's delay keeps its defragmentation running long enough to be
    // checked while it works.
    Page p("D:clusters=12000,files=300,frag=40,delay=100,name=Data;E:clusters=8000,files=200,name=Backup");
    p.page->VeskThreadTimer1Timer();
    REQUIRE(p.page->Drives().TotalCount() == 2);
    CHECK(p.page->AdvToolBarButton_RefreshDrives.Enabled());
    CHECK(p.page->AdvToolBarButton_Defrag_Pause.Enabled());
    CHECK_FALSE(p.page->AdvToolBarButton_Defrag_Start.Enabled());  // nothing selected
    // The shut-down check timer runs as soon as the drives have been read, but it only acts when
    // the menu item is checked.
    CHECK(p.page->VeskThreadTimer_CheckShutDownAfterDefrag.Enabled);

    p.Select({0});
    CHECK(p.page->AdvToolBarButton_Defrag_Analyse.Enabled());
    CHECK(p.page->AdvToolBarButton_Defrag_Start.Enabled());
    CHECK_FALSE(p.page->AdvToolBarButton_Defrag_Stop.Enabled());
    p.page->RepaintClusterMap();
    // Before analysis, the selected drive has no map, so only the legend or the hint texts are
    // painted.
    CHECK(p.ColouredBlocks() == 0);  // nothing analysed: no map

    p.page->AdvToolBarButton_Defrag_Analyse.Click();
    CHECK(p.Row(0).AnalyseStarted);
    REQUIRE(
        p.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady && r.Files > 0; }));
    p.page->RepaintClusterMap();
    CHECK(p.ColouredBlocks() > 100);

    p.page->Item(L"Menu_Defrag_ShutDownWhenComplete")->checked = true;
    p.page->AdvToolBarButton_Defrag_Start.Click();
    CHECK(p.Row(0).DefragStarted);
    // At this point D is still working, and E was never started, so it holds nothing back.
    p.page->VeskThreadTimer_CheckShutDownAfterDefragTimer();
    CHECK(p.shutdowns == 0);  // D still works; E was never started and holds nothing back
    REQUIRE(p.PollUntil(0, [](const TTreeData_Defrag& r) { return r.DefragDone; }));
    p.page->VeskThreadTimer_CheckShutDownAfterDefragTimer();
    CHECK(p.shutdowns == 1);
    CHECK(p.shell.errors.empty());
}

TEST_CASE("pause, continue, stop and the buttons of a mixed selection") {
    Page p(
        "D:clusters=30000,files=1500,frag=40,delay=2000;E:clusters=8000,files=100;F:clusters=8000,files=100");
    p.page->VeskThreadTimer1Timer();
    REQUIRE(p.page->Drives().TotalCount() == 3);
    p.Select({0});
    p.page->StartDefrag(kDefragMethodNormal);
    REQUIRE(p.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragDefragmenting; }));
    // The buttons are enabled when any selected row allows their action: D can be stopped, and E
    // and F can be started or analysed.
    p.Select({0, 1, 2});  // one busy, two idle drives: start, analyse and stop together
    CHECK(p.page->AdvToolBarButton_Defrag_Start.Enabled());
    CHECK(p.page->AdvToolBarButton_Defrag_Analyse.Enabled());
    CHECK(p.page->AdvToolBarButton_Defrag_Stop.Enabled());

    p.page->AdvToolBarButton_Defrag_Pause.Click();
    // Pausing is a flag on the client, while the row only reaches the paused status once the
    // engine reports it.
    CHECK(p.page->DEFRAG().PAUSED);
    CHECK(p.page->AdvToolBarButton_Defrag_Continue.Enabled());
    CHECK_FALSE(p.page->AdvToolBarButton_Defrag_Pause.Enabled());
    REQUIRE(p.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragPaused; }));
    p.page->RepaintClusterMap();  // the paused drive still shows its map
    CHECK(p.ColouredBlocks() > 0);
    p.page->AdvToolBarButton_Defrag_Continue.Click();
    CHECK_FALSE(p.page->DEFRAG().PAUSED);
    REQUIRE(p.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragDefragmenting; }));

    p.Select({0});
    p.page->AdvToolBarButton_Defrag_Stop.Click();
    // One click on the stop button with one busy drive selected raises the counter once; resetting
    // it keeps later tests from seeing this test's stop.
    CHECK(gStopRequested == 1);
    gStopRequested = 0;
    REQUIRE(p.PollUntil(0, [](const TTreeData_Defrag& r) { return r.Status == kDefragReady; }));
    // A stopped run goes back to ready without being marked as done, so the shut-down check would
    // still wait for it.
    CHECK_FALSE(p.Row(0).DefragDone);
    p.page->OnDefragDriveUpdated();
    CHECK_FALSE(p.page->AdvToolBarButton_Defrag_Stop.Enabled());
}

TEST_CASE("closing leaves a pro-active drive monitored, or stops the service") {
    struct Case {
        bool proActive;
        int stops;
        DWORD startType;
    };
    // A pro-active drive leaves the service running and set to start automatically; otherwise,
    // closing stops the service once and sets it to start on demand.
    for (const Case c : {Case{true, 0, SERVICE_AUTO_START}, Case{false, 1, SERVICE_DEMAND_START}}) {
        CAPTURE(c.proActive);
        Page p("D:clusters=8000,files=100;E:clusters=8000,files=100");
        p.page->VeskThreadTimer1Timer();
        REQUIRE(p.page->Drives().TotalCount() == 2);
        p.Select({1});
        p.page->SetProActive(c.proActive);
        CHECK(p.Row(1).ProActive == c.proActive);
        CHECK_FALSE(p.Row(0).ProActive);
        p.page.reset();
        CHECK(p.log->stops == c.stops);
        CHECK(p.log->startTypes == std::vector<DWORD>{c.startType});
    }
}

// The switch is matched case-insensitively ("-contextdefrag"), and so is the drive letter: "e"
// starts row 1, while an empty argument or a letter with no drive starts no row.
TEST_CASE("-CONTEXTDEFRAG starts the named drive; without a drive or with an unknown one nothing starts") {
    struct Case {
        const wchar_t* drive;
        int started;  // row index, -1 none
    };
    for (const Case c : {Case{L"e", 1}, Case{L"", -1}, Case{L"Q", -1}}) {
        CAPTURE(std::wstring(c.drive));
        Page p("D:clusters=8000,files=100;E:clusters=8000,files=100,delay=500", L"-contextdefrag", c.drive);
        p.page->VeskThreadTimer1Timer();
        REQUIRE(p.page->Drives().TotalCount() == 2);
        for (int row = 0; row < 2; ++row)
            CHECK(p.Row(row).DefragStarted == (row == c.started));
    }
}
