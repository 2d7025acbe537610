// The process manager page on the machine's processes with probe processes of the test (one busy, one
// idle), driven through its handlers; the live charts on plain bitmaps; the details of a process.
#include "performance/process_manager_page.h"

#include <doctest/doctest.h>

#include <algorithm>

#include "core/environment.h"
#include "core/strings.h"
#include "core/win_handles.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "performance/ratings_page.h"
#include "shell/fake_shell_services.h"

namespace {

using Node = TProcessManager::Node;

// A probe process of the test, ended at the end of the test.
class Probe {
public:
    explicit Probe(const wchar_t* mode) {
        std::wstring self(MAX_PATH, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
        std::wstring command =
            L"\"" + self.substr(0, self.find_last_of(L'\\')) + L"\\process_probe.exe\" " + mode;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        REQUIRE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
        CloseHandle(info.hThread);
        process_.Reset(info.hProcess);
        pid_ = info.dwProcessId;
        WaitForInputIdle(process_.Get(), 2000);
    }
    ~Probe() { End(); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    std::uint32_t Pid() const { return pid_; }
    bool Running() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }
    void End() {
        ::TerminateProcess(process_.Get(), 0);
        WaitForSingleObject(process_.Get(), 5000);
    }

private:
    UniqueHandle process_;
    std::uint32_t pid_ = 0;
};

struct PmPage {
    FakeShellServices shell;
    std::unique_ptr<TForm_PM> page;
    std::vector<TForm_PM_Details*> shownDetails;

    TForm_PM& Open() {
        InitEnvironmentGlobals();
        page = std::make_unique<TForm_PM>(&shell);
        page->AutoStart = false;
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    Node* Select(std::uint32_t pid) const {
        page->Rows.ClearSelection();
        Node* node = page->PM->FindProcessNode(pid);
        if (node) {
            page->Rows.SetSelected(node, true);
            page->Rows.SetFocusedNode(node);
        }
        page->VirtualDrawTree_PMChange();
        return node;
    }
    bool Shown(std::uint32_t pid) const {
        Node* node = page->PM->FindProcessNode(pid);
        return node && node->IsVisible();
    }
};

// The count in a filter item's text: "Alle Prozesse (12)" gives 12.
int CountIn(const std::wstring& item) {
    const std::size_t open = item.rfind(L'(');
    return open == std::wstring::npos ? -1 : std::stoi(item.substr(open + 1));
}

int ChartRowOf(const Bitmap32& chart, int x, Argb color) {
    for (int y = 0; y < chart.Height(); ++y)
        if (chart.At(x, y) == color)
            return y;
    return -1;
}

}  // namespace

TEST_CASE("live chart: scrolling, out-of-range values, colours and the grid") {
    struct Case {
        const char* name;
        std::int64_t last;
        std::int64_t value;
        std::int64_t drawn;
    };
    const Case cases[] = {
        {"a rise", 20, 50, 50},     {"a fall", 80, 10, 10},  {"the same value", 40, 40, 40},
        {"above 100", 30, 101, 30}, {"below 0", 40, -1, 40}, {"the top", 100, 100, 100},
        {"the bottom", 0, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Bitmap32 chart;
        InitLiveChart(chart, 380, 100, true);
        chart.Set(200, 50, 0xFFABCDEF);  // a mark that must move 4 pixels to the left
        std::int64_t last = c.last;
        AddLiveChartValue(chart, c.value, last, 4);
        CHECK(last == c.drawn);
        CHECK(chart.At(196, 50) == 0xFFABCDEF);
        const int row = std::clamp(static_cast<int>(100 - c.drawn), 0, 99);
        CHECK(chart.At(379, row) == LiveChartColor(100 - row));
        // The freed strip is black with the horizontal grid continued (a row off the segment).
        const int quiet = row < 50 ? 90 : 10;
        CHECK(chart.At(379, quiet) == kChartBackground);
        const int lastRow = std::clamp(static_cast<int>(100 - c.last), 0, 99);
        CHECK(chart.At(376, lastRow == 0 ? 20 : 0) == kChartGridDark);
    }
    CHECK(LiveChartColor(0) == 0xFF00FF00);
    CHECK(LiveChartColor(50) == 0xFFFFFF00);
    CHECK(LiveChartColor(100) == 0xFFFF0000);

    // Grid phase 0 draws the vertical grid line at the right edge; a tick on a zero-size chart is ignored.
    Bitmap32 chart;
    InitLiveChart(chart, 380, 100, true);
    std::int64_t last = 10;
    AddLiveChartValue(chart, 10, last, 0);
    CHECK(chart.At(379, 30) == kChartGridDark);
    CHECK(chart.At(379, 90) == LiveChartColor(10));
    Bitmap32 empty;
    AddLiveChartValue(empty, 50, last, 0);
    CHECK(last == 10);

    // The caption is green pixels at the top right.
    Bitmap32 captioned;
    InitLiveChart(captioned, 380, 100, true);
    DrawLiveChartCaption(captioned, L"CPU 42%");
    int green = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 300; x < 372; ++x)
            green += captioned.At(x, y) == kChartText;
    CHECK(green > 20);
    CHECK(ChartRowOf(captioned, 100, kChartText) == -1);
}

TEST_CASE("memory use: percent of the total, halves to even, a total of 0 gives none") {
    struct Case {
        std::uint64_t total;
        std::uint64_t available;
        std::optional<std::int64_t> percent;
    };
    const Case cases[] = {
        {8ull << 30, 2ull << 30, 75}, {200 * 1024, 25 * 1024, 88},  // 12.5 % free rounds to 12
        {200 * 1024, 27 * 1024, 86},                                // 13.5 % free rounds to 14
        {0, 0, std::nullopt},         {1023, 512, std::nullopt},   {4096, 4096, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.total);
        CAPTURE(c.available);
        CHECK(MemoryUsePercent(c.total, c.available) == c.percent);
    }
    CHECK(MemoryCaption(3ull << 30, 1ull << 30) == L"RAM 2048 MB / 3072 MB");
    CHECK(MemoryCaption(0, 0) == L"RAM 0 MB / 0 MB");
}

TEST_CASE("process manager page: charts tick on, keep their values without a memory total") {
    PmPage s;
    TForm_PM& page = s.Open();
    page.MemoryStatusReader = [] { return MemoryStatus{}; };
    page.ChartLastMemory = 37;
    page.PM->LAST_CPU_PERCENTUSED = 101;  // rounded shares may sum to 101
    page.VeskThreadTimer_PMLiveTimer();
    CHECK(page.ChartLastCpu == 100);
    CHECK(page.ChartLastMemory == 37);
    CHECK(page.ChartGridPhase == 4);
    page.MemoryStatusReader = [] { return MemoryStatus{1000ull << 20, 250ull << 20}; };
    for (int i = 0; i < 4; ++i)
        page.VeskThreadTimer_PMLiveTimer();
    CHECK(page.ChartLastMemory == 75);
    CHECK(page.ChartGridPhase == 0);  // 4 ticks later: a vertical line every 20 pixels
    // Hidden charts are not drawn; shown again they go on from their last values.
    page.HTMLCheckBox_ShowCharts.SetChecked(false);
    page.HTMLCheckBox_ShowChartsClick();
    CHECK(page.AdvSmoothPanel_InfoBar.Height() == 76);
    const Bitmap32 before = page.Image32_Diagram_Core1;
    page.VeskThreadTimer_PMLiveTimer();
    CHECK(page.Image32_Diagram_Core1 == before);
    page.HTMLCheckBox_ShowCharts.SetChecked(true);
    page.HTMLCheckBox_ShowChartsClick();
    CHECK(page.AdvSmoothPanel_InfoBar.Height() == 176);
    page.VeskThreadTimer_PMLiveTimer();
    CHECK(page.ChartLastMemory == 75);
    CHECK_FALSE(page.Image32_Diagram_Core1 == before);
}

TEST_CASE("process manager page: the test's processes come and go, filters, counts, ending, priority") {
    PmPage s;
    TForm_PM& page = s.Open();
    CHECK(page.Rows.TotalCount() > 3);
    CHECK(CountIn(page.ComboBox_Filter_PM.Item(0)) == static_cast<int>(page.Rows.TotalCount()));
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_PM_STATUS_NONESELECTED_V2);
    CHECK_FALSE(page.AdvToolBarButton_PM_TerminateProcess.Enabled());

    // A process that starts is listed at the next tick; one that starts and ends between two ticks
    // never shows, and nothing breaks.
    Probe idle(L"idle");
    {
        Probe brief(L"idle");
        brief.End();
        page.VeskThreadTimer_PMTimer();
        CHECK_FALSE(page.PM->FindProcessNode(brief.Pid()));
    }
    auto busy = std::make_unique<Probe>(L"busy");
    page.VeskThreadTimer_PMTimer();
    REQUIRE(page.PM->FindProcessNode(idle.Pid()));
    REQUIRE(page.PM->FindProcessNode(busy->Pid()));
    CHECK(CountIn(page.ComboBox_Filter_PM.Item(0)) == static_cast<int>(page.Rows.TotalCount()));
    const int users = CountIn(page.ComboBox_Filter_PM.Item(3));
    CHECK(users >= 2);

    // The information bar: folder, priority and id of the selected process.
    Node* row = s.Select(idle.Pid());
    REQUIRE(row);
    const std::wstring status = page.HTMLabel_Status.HTMLText();
    CHECK(status.find(std::to_wstring(idle.Pid())) != std::wstring::npos);
    CHECK(status.find(MESSAGE_PM_PRIORITY_NORMAL) != std::wstring::npos);
    CHECK(status.find(row->Data.Folder) != std::wstring::npos);
    CHECK(page.AdvToolBarButton_PM_TerminateProcess.Enabled());
    CHECK(page.AdvToolBarButton_PM_ChangePri.Enabled());

    // Priority: the menu offers every class but the current one; the row shows what the system took.
    page.AdvPopupMenu_PMPopup();
    const bool normalOffered[] = {true, true, false, true, true};
    for (int i = 0; i < 5; ++i)
        CHECK(page.AdvPopupMenu_PM.Items[static_cast<std::size_t>(i)].enabled == normalOffered[i]);
    page.AdvPopupMenu_PM.Items[3].onClick(page.AdvPopupMenu_PM.Items[3]);  // lower than normal
    CHECK(row->Data.Priority == 2);
    page.AdvPopupMenu_PMPopup();
    CHECK(page.AdvPopupMenu_PM.Items[2].enabled);
    CHECK_FALSE(page.AdvPopupMenu_PM.Items[3].enabled);
    CHECK(s.shell.errors.empty());

    // Filters: the system filter hides the test's processes, the user filter shows them; the counts
    // stay those of all rows.
    page.ComboBox_Filter_PM.SetItemIndex(2);
    page.ComboBox_Filter_PMChange();
    CHECK_FALSE(s.Shown(idle.Pid()));
    CHECK(CountIn(page.ComboBox_Filter_PM.Item(3)) == users);
    page.ComboBox_Filter_PM.SetItemIndex(3);
    page.ComboBox_Filter_PMChange();
    CHECK(s.Shown(idle.Pid()));
    CHECK(s.Shown(busy->Pid()));

    // Ending: "No" keeps the process; "Yes" ends it, the row goes and the filter is applied again.
    REQUIRE(s.Select(busy->Pid()));
    s.shell.answer = IDNO;
    page.AdvToolBarButton_PM_TerminateProcessClick();
    REQUIRE(s.shell.questions.size() == 1);
    CHECK(s.shell.questions[0].find(L"process_probe.exe") != std::wstring::npos);
    CHECK(busy->Running());
    s.shell.answer = IDYES;
    page.Rows.SetVisible(page.PM->FindProcessNode(idle.Pid()), false);
    page.AdvToolBarButton_PM_TerminateProcessClick();
    CHECK_FALSE(busy->Running());
    CHECK_FALSE(page.PM->FindProcessNode(busy->Pid()));
    CHECK(s.Shown(idle.Pid()));
    CHECK(CountIn(page.ComboBox_Filter_PM.Item(3)) == users - 1);
    CHECK(s.shell.errors.empty());

    // A process that ends by itself leaves at the next tick.
    const std::uint32_t idlePid = idle.Pid();
    idle.End();
    page.VeskThreadTimer_PMTimer();
    CHECK_FALSE(page.PM->FindProcessNode(idlePid));
}

TEST_CASE("process manager page: system rows cannot be ended or changed, failures are reported") {
    PmPage s;
    TForm_PM& page = s.Open();
    TTreeData_PM system;
    system.PID = 4;
    system.Name = L"System";
    system.IsCritical = true;
    page.Rows.Clear();
    Node* row = page.Rows.AddChild(nullptr, system);
    page.Rows.SetSelected(row, true);
    page.VirtualDrawTree_PMChange();
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_PM_STATUS_SYSTEMPROC);
    CHECK_FALSE(page.AdvToolBarButton_PM_TerminateProcess.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_PM_ChangePri.Enabled());
    CHECK(page.AdvGlowButton_Details.Enabled());
    page.AdvToolBarButton_PM_TerminateProcessClick();
    CHECK(s.shell.questions.empty());
    page.AdvPopupMenu_PMPopup();
    for (const MenuItem& item : page.AdvPopupMenu_PM.Items)
        CHECK_FALSE(item.enabled);
    // A process that is gone by the time of the click (an id no process has): the system's refusal is
    // reported and the row stays.
    const std::uint32_t endedPid = 0x7FFFFFF0;
    TTreeData_PM gone;
    gone.PID = endedPid;
    gone.Name = L"process_probe.exe";
    page.Rows.ClearSelection();
    Node* goneRow = page.Rows.AddChild(nullptr, gone);
    page.Rows.SetSelected(goneRow, true);
    page.VirtualDrawTree_PMChange();
    s.shell.answer = IDYES;
    page.AdvToolBarButton_PM_TerminateProcessClick();
    CHECK(s.shell.questions.size() == 1);
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0].find(MESSAGE_PM_TERMINATE_FAILED_CX16) == 0);
    CHECK(page.PM->FindProcessNode(endedPid) == goneRow);
    page.ChangePriority(5);
    REQUIRE(s.shell.errors.size() == 2);
    CHECK(s.shell.errors[1].find(MESSAGE_PM_PRIORITY_FAILED_CX16) == 0);
    CHECK(goneRow->Data.Priority == 0);

    // No rows at all.
    page.Rows.Clear();
    page.VirtualDrawTree_PMChange();
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_STATUS_NONEFOUND_V2);
    CHECK_FALSE(page.AdvGlowButton_Details.Enabled());
}

TEST_CASE("process details: module names once each, the windows of a process, a process gone") {
    const std::vector<std::wstring> loaded = {L"C:\\w\\b.dll", L"C:\\w\\a.exe", L"C:\\w\\b.dll",
                                              L"C:\\w\\B.DLL"};
    CHECK(ModuleListItems(loaded) ==
          std::vector<std::wstring>{L"C:\\w\\a.exe", L"C:\\w\\b.dll", L"C:\\w\\B.DLL"});
    CHECK(ModuleListItems({}).empty());

    PmPage s;
    TForm_PM& page = s.Open();
    page.ShowDetails = [&](TForm_PM_Details&) {};
    // The test's own process: modules (each once), a window of its own.
    HWND window = CreateWindowExW(0, L"STATIC", L"  Probe window  ", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                  nullptr, nullptr, nullptr, nullptr);
    REQUIRE(window);
    page.VeskThreadTimer_PMTimer();
    REQUIRE(s.Select(GetCurrentProcessId()));
    auto own = CreateForm<TForm_PM_Details>();
    page.READ_DETAILS_FOR_SELECTED_PROCESS(*own);
    CHECK(own->Label_PID.Caption() == std::to_wstring(GetCurrentProcessId()));
    CHECK(own->ModulesShown());
    CHECK(own->ListView_Module.Count() > 3);
    CHECK(std::stoi(own->Label_Module.Caption()) >= own->ListView_Module.Count());
    std::vector<std::wstring> names;
    for (int i = 0; i < own->ListView_Module.Count(); ++i)
        names.push_back(own->ListView_Module.Row(i).caption);
    CHECK(ModuleListItems(names) == names);
    bool found = false;
    for (int i = 0; i < own->ListView_Fenster.Count(); ++i) {
        const ListRow item = own->ListView_Fenster.Row(i);
        if (item.subItems.size() == 2 && item.subItems[0] == L"Probe window") {
            found = true;
            CHECK(item.caption == MESSAGE_NO);  // never shown
            CHECK(item.imageIndex == 1);
            CHECK(EqualsNoCaseAscii(item.subItems[1], L"Static"));
        }
    }
    CHECK(found);
    CHECK(std::stoi(own->Label_Windows.Caption()) == own->ListView_Fenster.Count());
    CHECK(std::stoi(own->Label_Threads.Caption()) >= 1);
    CHECK_NOTHROW((void)std::stoi(own->Label_Handles.Caption()));  // Wine counts no handles
    CHECK(own->Label_isService.Caption() == MESSAGE_NO);
    DestroyWindow(window);

    // A probe without windows: an empty window list, the page still there.
    Probe idle(L"idle");
    page.VeskThreadTimer_PMTimer();
    REQUIRE(s.Select(idle.Pid()));
    auto probe = CreateForm<TForm_PM_Details>();
    page.READ_DETAILS_FOR_SELECTED_PROCESS(*probe);
    CHECK(probe->ListView_Fenster.Count() == 0);
    CHECK(probe->Label_Windows.Caption() == L"0");
    CHECK(probe->Label_memory.Caption().find(L" Bytes (") != std::wstring::npos);

    // The process ended before the dialog asked: the design texts stay.
    idle.End();
    auto gone = CreateForm<TForm_PM_Details>();
    page.READ_DETAILS_FOR_SELECTED_PROCESS(*gone);
    CHECK(gone->Label_PID.Caption() == L"-");
    CHECK(gone->ListView_Module.Count() == 0);

    // The details button shows the dialog on its first page.
    int shown = 0;
    page.VeskThreadTimer_PMTimer();
    REQUIRE(s.Select(GetCurrentProcessId()));
    page.ShowDetails = [&](TForm_PM_Details& dialog) {
        ++shown;
        CHECK(dialog.PageControl1.ActivePageIndex() == 0);
        CHECK(dialog.PngImageList_16.Count() == (gStripeSkinner ? 2 : 0));
    };
    page.AdvGlowButton_DetailsClick();
    CHECK(shown == 1);
}
