// analysis/hdd_benchmark_page_test.cpp — the disk benchmark page without the main window: a run on an
// image file with a fake clock, the stored results read back by a new page, a stopped run, garbage in
// the registry, a device that cannot be opened, and the comparison request.
#include "analysis/hdd_benchmark_page.h"

#include <cmath>

#include <doctest/doctest.h>

#include <memory>

#include "analysis/benchmark_compare.h"
#include "analysis/hdd_benchmark_win.h"
#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// The PNP id holds two backslashes; SmartDataKeyPath turns each into "#" when it builds the
// drive's key, as the last test case shows.
const std::wstring kPnp = L"IDE\\DISKWDC_WD5000AAKS\\5&1A2B";

// One page under test with everything it touches faked: a scratch registry key, a temporary folder
// with the image, a shell that collects messages, and the addresses the page opens. Open can be
// called again after the page is reset, so a second page reads what the first one stored.
struct HddScene {
    ScratchKey scratch;
    TempFolder folder;
    FakeShellServices shell;
    std::vector<std::wstring> opened;
    std::unique_ptr<TForm_HDDBenchmark> page;
    // OpenDevice reads this member when a run starts, not when Open is called, so replacing it
    // after Open makes the next Start open a different file.
    std::wstring image = folder.File(L"drive.img");
    std::int64_t ticks = 0;
    int readings = 0;
    // This counts clock readings, not benchmark steps; -1 leaves the run alone.
    int stopAfter = -1;  // the clock presses Stop after this many readings

    HddScene() {
        // 13 << 20 is 13,631,488 bytes, more than the 12 MB that the fake drive row reports, so a
        // run sized from that row finds data.
        std::string bytes(13 << 20, 'd');
        REQUIRE(WriteTestFile(image, bytes));
    }
    // The product key lives under the scratch root, and DriveKey is the per-drive key below it
    // where the page stores results, built with the same SmartDataKeyPath as the page.
    std::wstring Key() const { return scratch.Sub(L"Product"); }
    std::wstring DriveKey() const { return SmartDataKeyPath(Key(), kPnp); }

    // Every fake is set before DoCreate and FinishCreation, because the header asks for them
    // before the first show. Open calls InitEnvironmentGlobals each time, so a second Open after a
    // reset starts the same way.
    TForm_HDDBenchmark& Open(std::wstring pnp = kPnp) {
        InitEnvironmentGlobals();
        page = std::make_unique<TForm_HDDBenchmark>(&shell);
        // Each Read_HDDs gets the same fresh row with no results. Anything the page then shows
        // beyond Model, Partitionen and size can only come from the registry.
        page->ReadDrives = [this, pnp] {
            TTreeData_HDDBenchmark row;
            row.Model = L"WDC WD5000AAKS";
            row.PNPDeviceID = pnp;
            row.Partitionen = L"C";
            row.DriveIndex = 0;
            row.SizeMB = 12;
            return std::vector<TTreeData_HDDBenchmark>{row};
        };
        page->OpenDevice = [this](const TTreeData_HDDBenchmark&) { return ImageFileOpener(image); };
        page->OpenAddress = [this](const std::wstring& address) { opened.push_back(address); };
        // One millisecond per reading: every timed read takes exactly 1 ms.
        page->Clock = BenchmarkClock{[this] {
                                         // Stop is pressed from inside a clock reading, so the
                                         // click lands in the middle of a running benchmark, on
                                         // the same thread. Readings are counted only when a stop
                                         // is wanted.
                                         if (stopAfter >= 0 && ++readings == stopAfter)
                                             page->AdvToolBarButton_StopClick();
                                         // At 1,000,000 ticks per second, each reading adds 1000
                                         // ticks, which is 1 ms. A timed access therefore measures
                                         // exactly 1 ms, and that is why the stored seek value is
                                         // "1.00".
                                         return ticks += 1000;
                                     },
                                     1000000};
        // Results and the comparison id go to the scratch key, not to HKEY_LOCAL_MACHINE.
        page->StoreRoot = scratch.Root();
        page->StoreKey = Key();
        page->DoCreate();
        page->FinishCreation();
        return *page;
    }
};

}  // namespace

// Start and Online depend on the state: Start needs a selected drive, and Online needs a complete
// run on this page.
TEST_CASE("disk benchmark page: a whole run on an image is stored and read back by a new page") {
    HddScene s;
    TForm_HDDBenchmark& page = s.Open();
    REQUIRE(page.Drives().GetFirst());
    CHECK_FALSE(page.AdvToolBarButton_Start.Enabled());  // nothing selected yet
    REQUIRE(page.SelectDrive(0));
    CHECK(page.AdvToolBarButton_Start.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_Online.Enabled());

    page.AdvToolBarButton_StartClick();
    REQUIRE(s.shell.errors.empty());
    REQUIRE(page.HDDBenchmark.Benchmark_completly_done);
    REQUIRE(s.shell.infos.size() == 1);
    CHECK(s.shell.infos[0].starts_with(MESSAGEHTML_HDDBENCHMARK_DONE));
    // The HTML message is checked for an attribute it should contain and one it should not, and
    // for having no percent sign.
    CHECK(s.shell.infos[0].find(L"x=\"120\"") != std::wstring::npos);
    CHECK(s.shell.infos[0].find(L"x=\"80\"") == std::wstring::npos);
    CHECK(s.shell.infos[0].find(L"%") == std::wstring::npos);
    CHECK(page.AdvToolBarButton_Online.Enabled());
    CHECK(page.AdvToolBarButton_Start.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_Stop.Enabled());

    const std::wstring avg = RegReadString(s.scratch.Root(), s.DriveKey(), L"Last_Benchmarked_avg");
    // The stored average is compared with FormatBenchmarkValue of the engine's own average, so the
    // test does not depend on the measured rate.
    CHECK(avg == FormatBenchmarkValue(page.HDDBenchmark.read_average));
    CHECK(RegReadString(s.scratch.Root(), s.DriveKey(), L"Last_Benchmarked_seek") == L"1.00");
    // The row is copied, because the page that owns the model is destroyed below.
    const TTreeData_HDDBenchmark run = TForm_HDDBenchmark::DriveModel::Cast(page.Drives().GetFirst())->Data;
    CHECK(run.read[0] > 0);
    CHECK(run.read[THDDBenchmark::kSamples - 1] > 0);

    // The comparison: a random per-installation id, the size in GB, numbers with commas.
    page.AdvToolBarButton_OnlineClick();
    // Online goes through the OpenAddress fake exactly once, with the disk comparison address.
    REQUIRE(s.opened.size() == 1);
    CHECK(s.opened[0].starts_with(std::wstring(kComparisonServer) + kDiskComparisonPath));
    const ComparisonFields fields = page.ComparisonFieldList();
    REQUIRE(fields.size() == 10);
    CHECK(fields[0].first == L"uniqueid");
    // The id sent is the one now stored under the product key as Benchmark_ComparisonId.
    CHECK(fields[0].second == RegReadString(s.scratch.Root(), s.Key(), L"Benchmark_ComparisonId"));
    // A 12 MB drive is sent as "0" GB.
    CHECK(fields[2].second == L"0");  // 12 MB
    // The 1 ms access time is sent with a comma before the decimals.
    CHECK(fields[6].second == L"1,00");

    // A new page shows the stored numbers but no curve.
    s.page.reset();
    TForm_HDDBenchmark& again = s.Open();
    REQUIRE(again.SelectDrive(0));
    const TTreeData_HDDBenchmark& row = TForm_HDDBenchmark::DriveModel::Cast(again.Drives().GetFirst())->Data;
    // The new page shows the stored texts, but the engine arrays stay zero. Online therefore stays
    // disabled, and clicking it only reports MESSAGE_BENCHMARK_NOT_DONE_100PERCENT.
    CHECK(row.read_average_Text == avg);
    CHECK(row.accesstime_average_Text == L"1.00");
    CHECK(again.HDDBenchmark.read[0] == 0);
    CHECK_FALSE(again.AdvToolBarButton_Online.Enabled());
    again.AdvToolBarButton_OnlineClick();
    CHECK(s.shell.infos.back() == MESSAGE_BENCHMARK_NOT_DONE_100PERCENT);
}

TEST_CASE("disk benchmark page: a stopped run warns with its statistics and stores nothing") {
    HddScene s;
    // The Stop click comes from the 200th clock reading, partway through the run.
    s.stopAfter = 200;
    TForm_HDDBenchmark& page = s.Open();
    REQUIRE(page.SelectDrive(0));
    page.AdvToolBarButton_StartClick();
    CHECK_FALSE(page.HDDBenchmark.Benchmark_completly_done);
    REQUIRE(s.shell.warnings.size() == 1);
    CHECK(s.shell.warnings[0].starts_with(MESSAGEHTML_HDDBENCHMARK_ABORTED));
    // An incomplete run writes no average to the drive's key, and Start is enabled again
    // afterwards.
    CHECK_FALSE(RegValueExists(s.scratch.Root(), s.DriveKey(), L"Last_Benchmarked_avg"));
    CHECK_FALSE(page.AdvToolBarButton_Online.Enabled());
    CHECK(page.AdvToolBarButton_Start.Enabled());
}

TEST_CASE("disk benchmark page: bad input leaves the page usable") {
    SUBCASE("a device that cannot be opened says why and stores nothing") {
        HddScene s;
        TForm_HDDBenchmark& page = s.Open();
        // The image is swapped after Open; the OpenDevice lambda picks up the missing file when
        // Start is clicked.
        s.image = s.folder.File(L"missing.img");
        REQUIRE(page.SelectDrive(0));
        page.AdvToolBarButton_StartClick();
        REQUIRE(s.shell.errors.size() == 1);
        // The shell error starts with the engine's "Error accessing PhysicalDrive" text.
        CHECK(s.shell.errors[0].starts_with(L"Error accessing PhysicalDrive"));
        CHECK_FALSE(RegValueExists(s.scratch.Root(), s.DriveKey(), L"Last_Benchmarked_avg"));
        CHECK(page.AdvToolBarButton_Start.Enabled());
    }
    SUBCASE("stored values without the average are ignored; long garbage is cut") {
        HddScene s;
        // A minimum stored without an average is not shown; the row's minimum text stays empty.
        RegWriteString(s.scratch.Root(), s.DriveKey(), L"Last_Benchmarked_min", L"5.00");
        TForm_HDDBenchmark& page = s.Open();
        CHECK(TForm_HDDBenchmark::DriveModel::Cast(page.Drives().GetFirst())->Data.read_min_Text.empty());
        // 5000 characters of garbage as the average come back cut to 16 after Read_HDDs reads the
        // registry again.
        RegWriteString(s.scratch.Root(), s.DriveKey(), L"Last_Benchmarked_avg", std::wstring(5000, L'x'));
        page.Read_HDDs();
        CHECK(TForm_HDDBenchmark::DriveModel::Cast(page.Drives().GetFirst())->Data.read_average_Text.size() ==
              16);
    }
}

TEST_CASE("disk benchmark page: key paths, stored number texts and the drive list") {
    // Each backslash of the PNP id becomes "#" below "SMART-Data".
    CHECK(SmartDataKeyPath(L"P", L"IDE\\DISKWDC_WD5000AAKS\\5&1A2B") ==
          L"P\\SMART-Data\\IDE#DISKWDC_WD5000AAKS#5&1A2B");
    // Stored and sent: three significant digits, two decimals, never an exponent, no digit groups.
    const std::pair<float, const wchar_t*> numbers[] = {
        {123.456f, L"123.00"}, {8.456f, L"8.46"},        {1234.5f, L"1230.00"}, {7800.f, L"7800.00"},
        {999.6f, L"1000.00"},  {123456.f, L"123000.00"}, {0.f, L"0.00"},        {99.96f, L"100.00"},
        {-2.5f, L"-2.50"},     {NAN, L"0.00"},           {INFINITY, L"0.00"},
    };
    // Three significant digits come first and two decimals are then added. 1234.5 keeps 123 and
    // gives "1230.00", 999.6 rounds up to "1000.00", and NaN or infinity become "0.00". No result
    // may hold an "e" or "E".
    for (const auto& [value, text] : numbers) {
        CAPTURE(value);
        CHECK(FormatBenchmarkValue(value) == text);
        CHECK(FormatBenchmarkValue(value).find_first_of(L"eE") == std::wstring::npos);
    }
    // The second argument only replaces the point; no digit groups are added.
    CHECK(FormatBenchmarkValue(8.456f, L',') == L"8,46");
    CHECK(FormatBenchmarkValue(7800.f, L',') == L"7800,00");

    // Shown: plain numbers with the locale's groups, also for texts stored in an exponent form.
    struct Shown {
        const wchar_t* stored;
        const wchar_t* thousands;
        const wchar_t* decimal;
        const wchar_t* shown;
    };
    // Exponent forms are written out in full ("1.23E+06" gives "1,230,000.00"). A stored comma is
    // read as the decimal point ("8,46" gives "8.46"), and the number of decimals is kept ("15.2"
    // stays one decimal). Empty text, non-numbers, trailing garbage and "1e999", which overflows,
    // are all returned unchanged.
    const Shown shown[] = {
        {L"7.80E+03", L",", L".", L"7,800.00"},
        {L"7800.00", L",", L".", L"7,800.00"},
        {L"7800.00", L".", L",", L"7.800,00"},
        {L"1.23E+06", L",", L".", L"1,230,000.00"},
        {L"112.00", L",", L".", L"112.00"},
        {L"8,46", L",", L".", L"8.46"},
        {L"-1234.50", L",", L".", L"-1,234.50"},
        {L"15.2", L" ", L",", L"15,2"},
        {L"", L",", L".", L""},
        {L"n/a", L",", L".", L"n/a"},
        {L"12abc", L",", L".", L"12abc"},
        {L"1e999", L",", L".", L"1e999"},
    };
    for (const Shown& c : shown) {
        CAPTURE(std::wstring(c.stored));
        CHECK(BenchmarkValueDisplayText(c.stored, c.thousands, c.decimal) == c.shown);
    }

    // The drive whose Size is "NULL" is left out, so three instances give two rows. Sizes are
    // bytes divided by 10^6: 500107862016 gives 500108 MB.
    WmiTable drives({L"DeviceID", L"PNPDeviceID", L"Index", L"Model", L"Size"});
    drives.AddInstance({L"\\\\.\\PHYSICALDRIVE0", kPnp, L"0", L"Disk A", L"500107862016"});
    drives.AddInstance({L"\\\\.\\PHYSICALDRIVE1", L"USB\\X", L"1", L"Reader", L"NULL"});
    drives.AddInstance({L"\\\\.\\PHYSICALDRIVE2", L"USB\\Y", L"2", L"Stick", L"2500000"});
    const std::vector<TTreeData_HDDBenchmark> rows = FillBenchmarkDiskList(&drives, nullptr);
    REQUIRE(rows.size() == 2);
    CHECK(rows[0].SizeMB == 500108);
    CHECK(rows[0].DriveIndex == 0);
    CHECK(rows[1].SizeMB == 2);  // 2.5 MB rounds to even
    CHECK(FillBenchmarkDiskList(nullptr, nullptr).empty());
    // Without an Index column, no row is produced.
    WmiTable noIndex({L"DeviceID", L"PNPDeviceID"});
    noIndex.AddInstance({L"a", L"b"});
    CHECK(FillBenchmarkDiskList(&noIndex, nullptr).empty());
}
