// analysis/system_information_page_test.cpp — the system information page without the main window:
// the first reading starts by itself, the sheets show the recorded WMI tables and this machine's own
// facts, WMI that answers nothing or garbage leaves the sheets at what they can show, a second reading
// lists every account once, the drive sheet follows its box, and the report is written, escaped and
// replaced.
#include "analysis/system_information_page.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>

#include "core/environment.h"
#include "interface_kit/messages.h"
#include "platform/forms/test_pump.h"
#include "platform/system_objects/wmi_table.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Three kinds of source a scene's reader can draw on: recorded tables for a few classes, no
// classes at all, or every listed class filled with rows the collector cannot use.
enum class Wmi {
    Recorded,
    Nothing,
    Garbage,
};

// Builds a RecordedWmiSource. For Wmi::Nothing no class is recorded, so the empty source is
// returned. Each record call fills one class in the kWmiCimv2 namespace from column names and
// rows, through WmiTable::FromRows.
std::unique_ptr<WmiSource> MakeSource(Wmi kind) {
    auto source = std::make_unique<RecordedWmiSource>();
    // Captures source by reference; it is only called inside this function, while source still
    // exists.
    auto record = [&](std::wstring_view cls, std::vector<std::wstring> names,
                      std::vector<std::vector<std::wstring>> rows) {
        source->RecordClass(kWmiCimv2, cls, WmiTable::FromRows(std::move(names), std::move(rows)));
    };
    if (kind == Wmi::Recorded) {
        // One processor row. Its values are what the page test checks: the name, "1 ... ; 6" from
        // NumberOfCores, and the cache text "512KB Level2 ; 16384KB Level3" built from L2CacheSize
        // 512 and L3CacheSize 16384.
        record(L"Win32_Processor",
               {L"Name", L"SocketDesignation", L"Manufacturer", L"Description", L"CurrentClockSpeed",
                L"CurrentVoltage", L"L2CacheSize", L"L3CacheSize", L"NumberOfCores",
                L"NumberOfLogicalProcessors"},
               {{L"Recorded CPU 3000", L"AM4", L"AuthenticAMD", L"AMD64 Family 23", L"3600", L"12", L"512",
                 L"16384", L"6", L"12"}});
        // The manufacturer holds "&", "<" and ">". The report test expects it as "Board &amp; Co
        // &lt;Ltd&gt;".
        record(L"Win32_BaseBoard", {L"Manufacturer", L"Product", L"SerialNumber"},
               {{L"Board & Co <Ltd>", L"B450", L"SN1"}});
        // A script tag in a description. The report test checks that no "<script>" reaches the
        // file.
        record(L"Win32_OnBoardDevice", {L"Description", L"Enabled", L"DeviceType"},
               {{L"<script>x</script>", L"True", L"5"}});
        // A single recorded route. The page test expects exactly one row on the IP routing sheet.
        record(L"Win32_IP4RouteTable", {L"Destination", L"Mask", L"InterfaceIndex", L"NextHop", L"Metric1"},
               {{L"0.0.0.0", L"0.0.0.0", L"3", L"10.0.0.1", L"10"}});
    } else if (kind == Wmi::Garbage) {
        // Every listed class gets the same 14 columns and three rows. The first row has "NULL" in
        // each cell, and the second has stray characters with "|" separators. The third has a
        // 20-digit negative number, which lies below the smallest std::int64_t
        // (-9223372036854775808).
        for (const wchar_t* cls :
             {L"Win32_Processor", L"Win32_BaseBoard", L"Win32_SystemSlot", L"Win32_OnBoardDevice",
              L"Win32_PortConnector", L"Win32_VideoController", L"Win32_PhysicalMemory",
              L"Win32_NetworkAdapter", L"Win32_NetworkAdapterConfiguration", L"Win32_IP4RouteTable",
              L"Win32_DiskDrive", L"Win32_PhysicalMedia", L"Win32_LogicalDiskToPartition",
              L"Win32_OperatingSystem", L"Win32_DesktopMonitor"})
            record(cls,
                   {L"Name", L"Caption", L"Description", L"InterfaceIndex", L"IPAddress", L"Destination",
                    L"Mask", L"NextHop", L"Speed", L"MemoryType", L"AdapterRAM", L"NumberOfCores", L"Size",
                    L"Index"},
                   {std::vector<std::wstring>(14, L"NULL"),
                    std::vector<std::wstring>(14, L"\x01\xFFFF garbage|||"),
                    std::vector<std::wstring>(14, L"-99999999999999999999")});
    }
    // The unique_ptr to RecordedWmiSource converts to the base pointer on return.
    return source;
}

// One page per test, with a fake shell and a temporary folder for the report. steps collects each
// value passed to OnStep.
struct SiScene {
    FakeShellServices shell;
    TempFolder folder;
    std::unique_ptr<TForm_SI> page;
    std::vector<int> steps;

    // All seams are set before DoCreate and FinishCreation. Whatever creation builds or starts
    // therefore already uses the test reader, folder and drive list.
    explicit SiScene(Wmi kind = Wmi::Recorded) {
        InitEnvironmentGlobals();
        page = std::make_unique<TForm_SI>(&shell);
        // kind is captured by value. The reader is made later, on the reading thread, after this
        // constructor has returned.
        page->MakeReader = [kind] { return std::make_unique<SiReader>(MakeSource(kind)); };
        page->ReportFolder = folder.Path();
        // Keeps CreateReport from opening the written file.
        page->OpenReport = false;
        // Two drives. The drive and report tests rely on C: having media and Q: having none.
        page->ListDrives = [] { return std::vector<wchar_t>{L'C', L'Q'}; };
        page->OnStep = [this](int step) { steps.push_back(step); };
        page->DoCreate();
        page->FinishCreation();
    }
    // Destroy runs in the destructor body, before any member is destroyed. The page therefore goes
    // away while shell, folder and steps still exist.
    ~SiScene() {
        if (page)
            page->Destroy();
    }
    // AdvToolBarButton_RefreshClick returns only when the reading is done and shown. ReadingsDone
    // must therefore have risen by exactly one right after the call.
    void ReadOnce() {
        int before = page->ReadingsDone();
        page->AdvToolBarButton_RefreshClick();
        REQUIRE(page->ReadingsDone() == before + 1);
    }
};

}  // namespace

TEST_CASE("system information page: the first reading starts by itself and fills the sheets") {
    SiScene s;
    TForm_SI& page = *s.page;
    // Before any reading, page index 6 is the Hardware category's processor sheet, and the tab set
    // shows Hardware's six sheets.
    CHECK(page.ActiveSheet() == 6);  // Hardware, processor sheet first
    REQUIRE(page.AdvOfficeTabSet1.AdvOfficeTabs.size() == 6);
    page.Show();
    // Show starts the first reading by itself. The pump waits up to 120000 ms (two minutes) for
    // it.
    REQUIRE(PumpUntil([&] { return page.ReadingsDone() == 1; }, 120000));
    // The progress shows the steps in order (a fast machine may finish some between two looks).
    REQUIRE_FALSE(s.steps.empty());
    // The steps may skip values but never go back. The last step is kSiSteps + 1, the "all done"
    // value.
    CHECK(std::is_sorted(s.steps.begin(), s.steps.end()));
    CHECK(s.steps.back() == kSiSteps + 1);
    CHECK(page.TextOf(L"Label_CPU_Name") == L"Recorded CPU 3000");
    CHECK(page.TextOf(L"Label_CPU_Count").starts_with(L"1 " + MESSAGE_SI_CPUS_PHYSICAL_COUNT + L" ; 6 "));
    CHECK(page.TextOf(L"Label_CPU_Cache") == L"512KB Level2 ; 16384KB Level3");
    CHECK(page.TextOf(L"Label_Mainboard_Vendor") == L"Board & Co <Ltd>");
    // The OS type, RAM, variables and RAM chart come from this machine, not from the recorded
    // tables.
    CHECK_FALSE(page.TextOf(L"Label_OS_Typ").empty());  // this machine's own
    CHECK_FALSE(page.TextOf(L"Label_RAM_Phy_TOTAL").empty());
    CHECK_FALSE(page.RowsOf(L"ListView_Vars").empty());
    REQUIRE(page.RowsOf(L"ListView_IPRouting").size() == 1);
    CHECK(page.RowsOf(L"ListView_IPRouting")[0].Cells[4] == L"127.0.0.1 - Loopback Interface");
    Chart* ram = page.ChartOf(L"NChart_RAM");
    REQUIRE(ram);
    REQUIRE(ram->Sections().size() == 2);
    // Two sections, with the first one filled in the used colour.
    CHECK(ram->Sections()[0].Fill == kChartUsedColor);
    CHECK(page.AdvToolBarButton_Refresh.Enabled());
    CHECK(page.AdvToolBarButton_Report.Enabled());
    CHECK_FALSE(page.Panel_Wait.Visible());

    // A second reading: every account once, the buttons back at the end.
    std::size_t users = page.LastReading().users.size();
    s.ReadOnce();
    CHECK(page.LastReading().users.size() == users);
    auto* box = dynamic_cast<ComboBox*>(page.Find(L"ComboBox_User"));
    REQUIRE(box);
    CHECK(box->Count() == static_cast<int>(users));
    CHECK(page.AdvToolBarButton_Refresh.Enabled());
    CHECK(page.Panel_Navi.Enabled());
}

// Both bad sources run through a full reading. The clock reads "0 Mhz" because no usable
// CurrentClockSpeed is found, and no error reaches the shell.
TEST_CASE("WMI answering nothing or garbage: every sheet shows what it can") {
    for (Wmi kind : {Wmi::Nothing, Wmi::Garbage}) {
        SiScene s(kind);
        s.ReadOnce();
        TForm_SI& page = *s.page;
        CHECK(page.TextOf(L"Label_CPU_Freq") == L"0 Mhz");
        CHECK_FALSE(page.TextOf(L"Label_OS_Typ").empty());
        CHECK_FALSE(page.RowsOf(L"ListView_Vars").empty());
        CHECK(page.AdvToolBarButton_Refresh.Enabled());
        CHECK(s.shell.errors.empty());
    }
}

TEST_CASE(
    "drive sheet: the tab and the box refresh it; a drive without media shows no media and 100 % used") {
    SiScene s;
    TForm_SI& page = *s.page;
    // The handler takes the clicked image as sender. The second navigation image selects Drives,
    // whose first sheet is page index 4.
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State2);  // Drives
    CHECK(page.ActiveSheet() == 4);
    auto* box = dynamic_cast<ComboBox*>(page.Find(L"DriveComboBoxEx1"));
    REQUIRE(box);
    // One item per letter from ListDrives: C and Q.
    REQUIRE(box->Count() == 2);
    // The C: capacity reads "... GB (... Bytes)".
    CHECK(page.TextOf(L"Label_DriveCapacity1").find(L" GB (") != std::wstring::npos);
    CHECK(page.TextOf(L"Label_DriveCapacity1").ends_with(L" Bytes)"));
    // After Q is selected, the change handler is called directly.
    box->SetItemIndex(1);
    page.DriveComboBoxEx1Change();
    CHECK(page.TextOf(L"Label_DriveCapacity1") == MESSAGE_NOMEDIA);
    CHECK(page.TextOf(L"Label_DriveTC1") == MESSAGE_NOMEDIA);
    REQUIRE(page.ChartOf(L"NChart_Drive")->Sections().size() == 2);
    // A drive without media is charted as 100 used and 0 free.
    CHECK(page.ChartOf(L"NChart_Drive")->Sections()[0].Value == 100);
    CHECK(page.ChartOf(L"NChart_Drive")->Sections()[1].Value == 0);
}

TEST_CASE("report: written to the temporary folder, names escaped, replaced on the next report") {
    SiScene s;
    TForm_SI& page = *s.page;
    // The hook runs on the GUI thread before the page shows the reading. It adds an uninstall row
    // whose name, publisher and version carry HTML, so the report's escaping can be checked.
    page.OnReadingDone = [](SiReading& r) {
        r.texts.Lists[L"VirtualDrawTree_UNINSTALL"].push_back(
            {{L"<script>alert('x')</script>", L"Evil & Co", L"", L"", L"1.0\"><b>"}, {}});
    };
    s.ReadOnce();
    std::wstring path = page.CreateReport();
    REQUIRE(path == s.folder.File(L"report.html"));
    std::string bytes = ReadTestFile(path);
    REQUIRE(bytes.size() > 100);
    // The file starts with the UTF-8 byte order mark EF BB BF, followed by the doctype.
    CHECK(bytes.starts_with("\xEF\xBB\xBF<!DOCTYPE HTML PUBLIC"));
    CHECK(bytes.find("<script>") == std::string::npos);
    // The name and the appended "(Version ...)" are both escaped. The apostrophe becomes "&#39;"
    // and the double quote "&quot;".
    CHECK(bytes.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; (Version 1.0&quot;&gt;&lt;b&gt;)") !=
          std::string::npos);
    CHECK(bytes.find("Board &amp; Co &lt;Ltd&gt;") != std::string::npos);
    // Drive C: is listed, the drive without media is not; the box keeps the last drive.
    CHECK(bytes.find("<td>C:") != std::string::npos);
    CHECK(bytes.find("<td>Q:") == std::string::npos);
    auto* box = dynamic_cast<ComboBox*>(page.Find(L"DriveComboBoxEx1"));
    CHECK(box->ItemIndex() == 1);
    // A second report replaces the first.
    REQUIRE(WriteTestFile(path, std::string(200000, 'x')));
    REQUIRE(page.CreateReport() == path);
    CHECK(ReadTestFile(path).size() == bytes.size());
}

TEST_CASE("details dialogs: the collector's lines in the list, OK closes") {
    SiScene s;
    s.ReadOnce();
    // List returns the collector's rows. Cell 0 of each row is the line a dialog shows.
    const std::vector<SiRow>& features = s.page->LastReading().texts.List(L"ListBox_CPU_Features");
    std::vector<std::wstring> lines;
    for (const SiRow& row : features)
        lines.push_back(row.Cells[0]);
    // The test needs this machine's processor to support CPUID.
    REQUIRE_FALSE(lines.empty());  // this machine's processor has CPUID
    auto cpu = CreateForm<TForm_CX4_SI_CPUDetails>(lines);
    CHECK(cpu->List.Name() == L"ListBox_CPU_Features");
    CHECK(cpu->List.Count() == static_cast<int>(lines.size()));
    CHECK(cpu->HTMLabel1.HTMLText() == MESSAGE_SI_CPUDETAILSLABEL);
    CHECK(cpu->Button_Ok.Caption() == MESSAGE_OK);
    cpu->Button_Ok.Click();
    // Clicking OK sets ModalResult to 1.
    CHECK(cpu->ModalResult() == 1);
    cpu->Destroy();
    auto display = CreateForm<TForm_CX4_SI_Display>(
        std::vector<std::wstring>{L"800 * 600 , 32 Bit", L"1024 * 768 , 32 Bit"});
    CHECK(display->List.Name() == L"ListBox_DisplayModes");
    CHECK(display->List.Count() == 2);
    display->Show();
    // After Show, the display dialog's client area is 480 by 520.
    CHECK(display->ClientSize().width == 480);
    CHECK(display->ClientSize().height == 520);
    display->Destroy();
}

TEST_CASE("disk tree: a drive node shows the details of its disk") {
    SiScene s;
    // Adds two disks, each with a "D:" drive below it. AddCollectorTexts then rebuilds the texts
    // from the facts that now include them.
    s.page->OnReadingDone = [](SiReading& r) {
        for (const wchar_t* model : {L"First Disk", L"Second Disk"}) {
            IdeDisk disk;
            disk.disk.Text = model;
            disk.disk.IsDisk = 1;
            disk.disk.Model = model;
            disk.disk.SmartSupported = false;
            TTreeData_IDE drive;
            drive.Text = L"D:";
            disk.drives.push_back(drive);
            r.facts.disks.push_back(disk);
        }
        AddCollectorTexts(r.facts, r.modesTemplate, r.featuresTemplate, r.texts);
    };
    s.ReadOnce();
    TForm_SI& page = *s.page;
    // After a reading the first node is selected, so detail 2 shows the first disk's model.
    CHECK(page.TextOf(L"Label_IDE_Detail2") == L"First Disk");  // the first node is selected
    auto* tree = dynamic_cast<TreeListView*>(page.Find(L"VirtualDrawTree_IDE"));
    REQUIRE(tree);
    auto* model = static_cast<TreeModel<SiRow>*>(tree->Model());
    // The second disk is the first node's next sibling, and its first child is its drive node.
    TreeNodeBase* second = model->GetFirst()->NextSibling();
    REQUIRE(second);
    REQUIRE(second->FirstChild());
    model->SetFocusedNode(second->FirstChild());  // the drive below the second disk
    page.VirtualDrawTree_IDEChange();
    CHECK(page.TextOf(L"Label_IDE_Detail2") == L"Second Disk");
    // Because SmartSupported is false, detail 5 reads "Not enabled".
    CHECK(page.TextOf(L"Label_IDE_Detail5") == L"Not enabled");
}
