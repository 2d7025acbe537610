// analysis/smart_page_test.cpp — the drive health page over recorded drives (healthy, failing, silent):
// the list, the overview texts, the attribute table, the IDENTIFY view and the report smartlog.txt.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>

#include "analysis/smart_identify.h"
#include "analysis/smart_page.h"
#include "analysis/smart_page_recorded.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "testdata/identify_sample.h"
#include "tests/support/fixtures.h"

namespace {

// Builds the page over the recorded drives with background reading off, reports written to a
// temporary folder, and each report path the page opens appended to `opened` rather than launched.
// The constructor's refresh click fills the drive list, so every test starts with three drives
// listed.
struct PageRig {
    FakeShellServices shell;
    TempFolder folder;
    std::vector<std::wstring> opened;
    // RecordedSmartSource sets this to the fake device layer, so a test can change or remove
    // recorded drives after the page exists.
    FakeTransport* transport = nullptr;
    std::unique_ptr<TForm_SMART> page;

    PageRig() {
        SmartPageSource source = RecordedSmartSource(&transport);
        // With reading off, the drive list is filled only by the refresh click below.
        source.startReading = false;
        source.reportFolder = folder.Path();
        source.openReport = [this](const std::wstring& file) { opened.push_back(file); };
        page = MakePage<TForm_SMART>(&shell, std::move(source));
        page->AdvToolBarButton_RefreshDrivesClick();
    }
    // Walks `index` steps from the first node with GetNext, so index must be below the list's
    // count. The reference points into the page's own node.
    TTreeData_SMART& Drive(int index) {
        TreeNodeBase* node = page->Drives().GetFirst();
        for (int i = 0; i < index; ++i)
            node = page->Drives().GetNext(node);
        return TForm_SMART::DriveModel::Cast(node)->Data;
    }
    // Copies every attribute table row in the order ForEachNode visits them. Taking a copy keeps
    // the rows stable after the page rebuilds its table.
    std::vector<TTreeData_SMART_RAW> Attributes() {
        std::vector<TTreeData_SMART_RAW> rows;
        page->AttributeTable().ForEachNode(
            [&](TreeNodeBase& n) { rows.push_back(TreeModel<TTreeData_SMART_RAW>::Cast(&n)->Data); });
        return rows;
    }
    // Copies the IDENTIFY view's rows the same way.
    std::vector<TTreeData_IdentifyRow> Identify() {
        std::vector<TTreeData_IdentifyRow> rows;
        page->IdentifyView().ForEachNode(
            [&](TreeNodeBase& n) { rows.push_back(TreeModel<TTreeData_IdentifyRow>::Cast(&n)->Data); });
        return rows;
    }
};

// Returns the first row whose caption matches exactly, or nullptr if none does. The pointer refers
// into `rows`, so it is valid only while that vector lives.
const TTreeData_IdentifyRow* RowNamed(const std::vector<TTreeData_IdentifyRow>& rows,
                                      std::wstring_view caption) {
    for (const auto& row : rows)
        if (row.Caption == caption)
            return &row;
    return nullptr;
}

}  // namespace

TEST_CASE("the page lists every drive with its health state and shows the selected one") {
    PageRig rig;
    // The recorded drives come in this order: healthy, failing, silent.
    REQUIRE(rig.page->Drives().TotalCount() == 3);
    const TTreeData_SMART& healthy = rig.Drive(0);
    const TTreeData_SMART& failing = rig.Drive(1);
    const TTreeData_SMART& silent = rig.Drive(2);
    CHECK(healthy.AttributesFailed == 0);
    CHECK(healthy.Temperature == 35);
    // Partitions holds the drive letters run together, here C and D.
    CHECK(healthy.Partitions == L"CD");
    CHECK(failing.AttributesFailed >= 1);
    CHECK(failing.Temperature == 57);
    CHECK(failing.ReallocatedSectors == 1843);
    // No IDENTIFY path answered for the silent drive, so it has no attributes and Health keeps the
    // record's default of -1.
    CHECK(silent.Interface_IDENTIFY == kSmartKindNone);
    CHECK(silent.AttributeCount == 0);
    CHECK(silent.Health == -1);

    SUBCASE("a healthy drive") {
        rig.page->SelectDrive(0);
        CHECK(rig.page->VeskLabelGDIP_Overview_Status.Caption() == MESSAGE_SMART_TREE_STATUS_OK);
        CHECK(rig.page->VeskLabelGDIP_Overview_Size.Caption() == L"500 GB");
        CHECK(rig.page->VeskLabelGDIP_Overview_Reallocated.Caption() == MESSAGE_SMART_OVERVIEW_RELOCS_ZERO);
        // The SMART caption starts with the attribute count, which agrees with the 8 table rows
        // checked next.
        CHECK(rig.page->VeskLabelGDIP_Overview_SMART.Caption().starts_with(L"8 "));
        CHECK(rig.Attributes().size() == 8);
        CHECK(rig.page->AdvGlowButton_Info.Enabled());
        CHECK(rig.page->AdvGlowButton_SMART.Enabled());
        // C: 15 % free is red, D: 80 % free green; only letters with sizes get the explorer button.
        CHECK(rig.page->PartitionBarColor(0) == 0x000080);
        CHECK(rig.page->PartitionBarColor(1) == 0x008000);
        // The <ind x=...> markers put the size (100 GB) and the free space (15 GB) at fixed
        // columns. The drive has only two letters, so index 2 gives empty text.
        CHECK(rig.page->PartitionText(0) == L"System (C:) ; NTFS<ind x=\"180\">100 GB<ind x=\"250\">15 GB");
        CHECK(rig.page->PartitionText(2).empty());
        CHECK(rig.page->VeskUnicodeSTButton_Overview_DSP2.Visible());
        CHECK_FALSE(rig.page->VeskUnicodeSTButton_Overview_DSP3.Visible());
        // Clicking the button for index 1 stores the letter D in the global
        // gDiskSpaceExplorerDrive and asks the shell to open the TForm_DSP page.
        rig.page->OverviewDiskSpaceClick(1);
        CHECK(gDiskSpaceExplorerDrive == L'D');
        CHECK(rig.shell.requests.back() == L"TForm_DSP");
    }
    SUBCASE("a failing, hot drive: failed status wins over the temperature; 254/255 entries are not listed") {
        rig.page->SelectDrive(1);
        // The drive is also at 57 degrees, which rates critical, but the status caption shows the
        // SMART failure.
        CHECK(rig.page->VeskLabelGDIP_Overview_Status.Caption() == MESSAGE_SMART_TREE_STATUS_SMARTFAILED);
        CHECK(rig.page->VeskLabelGDIP_Overview_Temperature.Caption().find(
                  MESSAGE_SMART_OVERVIEW_TEMPERATUR_CRITICAL) != std::wstring::npos);
        const auto rows = rig.Attributes();
        // Only five rows are shown. rows[1] is attribute 5, whose raw value 1843 is grouped with a
        // dot as 1.843; likewise 35210 is shown as 35.210.
        REQUIRE(rows.size() == 5);
        CHECK(rows[1].ID == 5);
        CHECK(rows[1].State == kAttrFailed);
        CHECK(rows[1].RawText == L"1.843");
        CHECK(rows[2].RawText == L"35.210");
    }
    SUBCASE("a drive that answers nothing: no table, no information, the views fall back to the overview") {
        rig.page->SelectDrive(0);
        // The Attributes view is entered while a drive with a table is selected. Selecting the
        // silent drive must then drop back to the overview.
        rig.page->AdvGlowButton_SMARTClick();
        CHECK(rig.page->CurrentView() == TForm_SMART::View::Attributes);
        rig.page->SelectDrive(2);
        CHECK(rig.page->CurrentView() == TForm_SMART::View::Overview);
        CHECK_FALSE(rig.page->AdvGlowButton_Info.Enabled());
        CHECK_FALSE(rig.page->AdvGlowButton_SMART.Enabled());
        CHECK(rig.Attributes().empty());
        // The Info button is disabled, so clicking it leaves the view unchanged and records no
        // error.
        rig.page->AdvGlowButton_InfoClick();
        CHECK(rig.page->CurrentView() == TForm_SMART::View::Overview);
        CHECK(rig.shell.errors.empty());
    }
    SUBCASE("the information view follows the selected drive") {
        rig.page->SelectDrive(0);
        // While the Identify view is open, selecting another drive rebuilds its rows. That is why
        // `rows` is read again after SelectDrive(1).
        rig.page->AdvGlowButton_InfoClick();
        CHECK(rig.page->CurrentView() == TForm_SMART::View::Identify);
        auto rows = rig.Identify();
        REQUIRE(RowNamed(rows, L"Model"));
        CHECK(RowNamed(rows, L"Model")->Value == L"WDC WD5000AAKS-00V1A0");
        // The caption is the volume label and letter. The value joins the file system with sizes
        // in MB: 100 GB is 102400 MB and 15 GB is 15360 MB free.
        CHECK(RowNamed(rows, L"System (C:)")->Value == L"NTFS ; 102400 MB (15360 MB free)");
        // A volume is also listed under its root path, D:\.
        CHECK(RowNamed(rows, L"D:\\"));
        rig.page->SelectDrive(1);
        rows = rig.Identify();
        CHECK(RowNamed(rows, L"Model")->Value == L"ST3500418AS");
        CHECK(RowNamed(rows, L"Last self-test result")->Value == MESSAGE_SMARTTEST_ERRORTYPE_2);
    }
    SUBCASE("a drive that vanished before the information view: an error, the view stays empty") {
        rig.page->SelectDrive(0);
        // Removing every device after the selection makes the IDENTIFY request fail when the
        // button is clicked. The shell receives exactly one error.
        rig.transport->devices.clear();
        rig.page->AdvGlowButton_InfoClick();
        CHECK(rig.Identify().empty());
        CHECK(rig.shell.errors.size() == 1);
    }
}

TEST_CASE("truncated and garbage answers: the drives are listed, the page stays usable") {
    PageRig rig;
    // Drive 0's answers are cut to 40 bytes, and drive 1's three sectors are overwritten with
    // arithmetic byte patterns.
    rig.transport->devices[L"\\\\.\\PhysicalDrive0"].truncateTo = 40;
    FakeDrive& garbage = rig.transport->devices[L"\\\\.\\PhysicalDrive1"];
    for (std::size_t i = 0; i < kSectorSize; ++i) {
        // The cast wraps each product modulo 256.
        garbage.identify[i] = static_cast<std::uint8_t>(i * 37 + 11);
        garbage.smart.data[i] = static_cast<std::uint8_t>(i * 91 + 3);
        garbage.smart.thresholds[i] = static_cast<std::uint8_t>(i * 53 + 7);
    }
    // After the refresh all three drives must still be listed, each view must open for each of
    // them, and the report must still be written.
    rig.page->AdvToolBarButton_RefreshDrivesClick();
    REQUIRE(rig.page->Drives().TotalCount() == 3);
    for (int i = 0; i < 3; ++i) {
        rig.page->SelectDrive(i);
        rig.page->AdvGlowButton_SMARTClick();
        for (const TTreeData_SMART_RAW& row : rig.Attributes()) {
            // No shown value or threshold may exceed 253, whatever bytes the drive sent.
            CHECK(row.Value <= 253);
            CHECK(row.Threshold <= 253);
        }
        rig.page->AdvGlowButton_InfoClick();
        rig.page->AdvGlowButton_OverviewClick();
    }
    rig.page->AdvGlowButton_ReportClick();
    CHECK(rig.opened.size() == 1);
}

TEST_CASE("the report lists every drive in the system code page with CR LF") {
    PageRig rig;
    // Each click writes one report and appends its path to `opened`.
    rig.page->AdvGlowButton_ReportClick();
    REQUIRE(rig.opened.size() == 1);
    const std::string text = ReadTestFile(rig.opened[0]);
    CHECK(text.starts_with(
        "Harddisks detected: 3\r\n\r\n[Harddisk 0 ; Modell=WDC WD5000AAKS-00V1A0 ATA Device ; "
        "Size=500 GB ; SN="));
    // The file is in the system code page, so the degree sign is the single byte 0xB0. Lines end
    // in CR LF.
    CHECK(text.find("Current Temperature: 35 \xB0"
                    "C\r\n") != std::string::npos);
    CHECK(text.find("005 Value=003 Worst=003 Threshold=036 Condition=") != std::string::npos);
    // The raw value is followed by a space before the CR LF.
    CHECK(text.find("RAW=1.843 \r\n") != std::string::npos);
    // The silent drive's section is still written, with a count of zero.
    CHECK(text.find("RAW-Values (0 found):\r\n\r\n") != std::string::npos);  // the silent drive
    // Written afresh: a second report replaces the first.
    WriteTestFile(rig.opened[0], std::string(100000, 'x'));
    rig.page->AdvGlowButton_ReportClick();
    CHECK(ReadTestFile(rig.opened[1]) == text);
}

TEST_CASE("report lines of one drive") {
    TTreeData_SMART r;
    r.PhysicalDriveIndex = 3;
    r.Model = L"SSD 1";
    r.SizeGB = 120;
    r.SerialNumber = L"S1";
    r.USB_VendorID = 0x152D;
    r.USB_ProductID = 0x2338;
    r.Interface_SMART = kSmartKindAtaPassThrough;
    r.Interface_COMMANDS = kSmartKindAtaPassThrough;
    r.Interface_IDENTIFY = kSmartKindDfp;
    r.Health = 100;
    r.Performance = 97;
    r.Temperature = -1;
    r.Partitions = L"FG";
    r.Firmware = L"FW1";
    // Attribute 9's raw value 0xFFFFFFFF is printed as -1. Attribute 12's raw value 1234567 is
    // grouped as 1.234.567.
    SmartSectors{{9, 99, 99, 0, 0xFFFFFFFF}, {12, 100, 100, 0, 1234567}}.StoreIn(r);
    r.AttributeCount = 2;
    // Only the second entry gets a condition. The first keeps the default -1, which prints as
    // ----.
    r.AttributeCondition[1] = 100;
    std::vector<std::wstring> lines;
    WriteDriveReport(lines, {r});
    // The USB vendor and product ids print as $-prefixed hex, and the SCSI fields keep their
    // default of 0.
    const std::vector<std::wstring> expected = {
        L"Harddisks detected: 1",
        L"",
        L"[Harddisk 3 ; Modell=SSD 1 ; Size=120 GB ; SN=S1]",
        L"USB-Bridge chip: Vendor ID = $152D ; Product ID = $2338",
        L"Physical Drive Index : 3",
        L"Interface (SMART) : ATA_PASS_THROUGH",
        L"Interface (COMMANDS) : ATA_PASS_THROUGH",
        L"Interface (IDENTIFY) : DFP",
        L"SCSI Bus : 0",
        L"SCSI LogicalUnit : 0",
        L"SCSI Port : 0",
        L"SCSI TargetID : 0",
        L"Current Health: 100%",
        L"Current Performance: 97%",
        L"Current Temperature: N/A",
        L"Contains Partitions: FG",
        L"HDD-Firmware Revision: FW1",
        L"Reallocated Sectors: 0",
        L"Attributes failed: 0",
        L"Attributes warnings: 0",
        L"RAW-Values (2 found):",
        L"009 Value=099 Worst=099 Threshold=000 Condition=---- RAW=-1 ",
        L"012 Value=100 Worst=100 Threshold=000 Condition=100% RAW=1.234.567 ",
        L"",
    };
    CHECK(lines == expected);
    lines.clear();
    // With no drives, only the count line and a blank line are written.
    WriteDriveReport(lines, {});
    CHECK(lines == std::vector<std::wstring>{L"Harddisks detected: 0", L""});
}

TEST_CASE("the table and the report show each entry's own threshold, paired by id") {
    TTreeData_SMART r;
    SmartSectors{{1, 100, 100, 50}, {5, 3, 3, 36}}.StoreIn(r);
    // Swaps the two 12-byte threshold entries at offsets 2 and 14. The thresholds sector then
    // lists id 5 before id 1, while the data sector still lists id 1 first.
    std::swap_ranges(r.SmartThresholds.begin() + 2, r.SmartThresholds.begin() + 14,
                     r.SmartThresholds.begin() + 14);
    r.AttributeCount = 2;
    const auto rows = AttributeRows(r);
    REQUIRE(rows.size() == 2);
    // Each threshold still lands on its own id: 50 for id 1 and 36 for id 5. A pairing by position
    // would give them the other way round.
    CHECK(rows[0].Threshold == 50);
    CHECK(rows[1].Threshold == 36);
    std::vector<std::wstring> lines;
    WriteDriveReport(lines, {r});
    // lines[21] is expected to be the id-5 line, with threshold 036 taken from the swapped slot.
    CHECK(lines[21].starts_with(L"005 Value=003 Worst=003 Threshold=036 "));
}

TEST_CASE("the IDENTIFY view of a recorded drive agrees with hdparm on the same words") {
    TTreeData_SMART r;
    std::istringstream words(kIdentifySampleWords);
    std::string word;
    std::size_t index = 0;
    // Reads at most 256 hex words, which is one sector. The REQUIRE below fails if the sample
    // holds fewer.
    while (words >> word && index < 256) {
        const auto value = static_cast<std::uint16_t>(std::strtoul(word.c_str(), nullptr, 16));
        // Each word is stored low byte first, so 0x1234 becomes the bytes 0x34 and 0x12.
        r.IdentifyData[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
        r.IdentifyData[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
        ++index;
    }
    REQUIRE(index == 256);
    // Decoding fills the IDENTIFY-derived record fields that IdentifyRows reads. The empty volume
    // info adds no volume details.
    DecodeIdentifySector(r);
    const auto rows = IdentifyRows(r, {});
    const std::string hdparm = kIdentifySampleHdparm;
    // Takes the text after `label` up to the end of its line, trims spaces and tabs from both
    // ends, and widens each char to a wchar_t.
    auto field = [&](const std::string& label) {
        const auto at = hdparm.find(label);
        REQUIRE(at != std::string::npos);
        std::string value = hdparm.substr(at + label.size(), hdparm.find('\n', at) - at - label.size());
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        return std::wstring(value.begin(), value.end());
    };
    CHECK(RowNamed(rows, L"Model")->Value == field("Model Number:"));
    CHECK(RowNamed(rows, L"Serial")->Value == field("Serial Number:"));
    CHECK(RowNamed(rows, L"Firmware")->Value == field("Firmware Revision:"));
    // "Cycle time: min=120ns recommended=120ns", "no flow control=120ns  IORDY flow control=120ns"
    for (std::wstring_view caption : {L"Min MultiwordDmaCycleTime", L"Recommended MultiwordDmaCycleTime",
                                      L"Min PioCycleTimewoFlowCtrl", L"Min PioCycleTimeWithFlowCtrl"})
        CHECK(RowNamed(rows, caption)->Value == L"120 ns");
    // "Recommended acoustic management value: 128, current value: 128"
    CHECK(RowNamed(rows, L"Recommended AAM")->Value == L"$80");
    CHECK(RowNamed(rows, L"Current AAM")->Value == L"$80");
    // Every feature hdparm lists as supported.
    for (std::wstring_view caption :
         {L"S.M.A.R.T.", L"Smart Error Log", L"Smart Selftest", L"Write Cache", L"Look-Ahead",
          L"Host Protected Area", L"\"SET MAX security\" extension", L"48-Bit LBA", L"Device Config Overlay",
          L"GP-Logging", L"IORDY", L"S-ATA I Signaling Speed (1.5 Gb/s)",
          L"S-ATA II Signaling Speed (3 Gb/s)", L"Native Command Queuing (NCQ)", L"HIPM requests",
          L"PHY events counters"}) {
        // CAPTURE names the caption that failed in the test output.
        CAPTURE(std::string(caption.begin(), caption.end()));
        CHECK(RowNamed(rows, caption)->Value == MESSAGE_IDENTIFY_SUPPORTED);
    }
    // "Logical Unit WWN Device Identifier: 50014ee001234567"
    std::wstring wwn = field("Logical Unit WWN Device Identifier:");
    // hdparm prints the identifier in lower-case hex, while the view shows it in upper case.
    for (wchar_t& c : wwn)
        c = static_cast<wchar_t>(towupper(c));
    CHECK(RowNamed(rows, L"64-Bit World Wide ID")->Value == wwn);
}

TEST_CASE("IDENTIFY rows: self-test results, AAM values, world wide name, volumes") {
    TTreeData_SMART r;
    IdentifyBuilder b;
    b.Model("M").Serial("S").Firmware("F");
    // Only the model, serial and firmware words are set. Every other IDENTIFY word is zero.
    r.IdentifyData = b.bytes;
    const SmartVolumeInfo none;
    struct Case {
        std::uint8_t byte363;
        std::wstring expected;
    };
    for (const Case& c :
         {Case{0x25, MESSAGE_SMARTTEST_ERRORTYPE_2}, Case{0xF0, L"In progress"},
          Case{0x80, MESSAGE_SMARTTEST_ERRORTYPE_0}, Case{0x70, MESSAGE_SMARTTEST_ERRORTYPE_7}}) {
        // Byte 363 of the READ DATA copy is the byte the self-test result row reads.
        r.SmartValues[363] = c.byte363;
        CHECK(RowNamed(IdentifyRows(r, none), L"Last self-test result")->Value == c.expected);
    }
    // Without volumes there is no volume group and no spacer for it.
    auto rows = IdentifyRows(r, none);
    // With no volumes, row 4 is an empty-captioned header that serves as the spacer before the
    // second group header at row 5.
    CHECK(rows[4].IsHeader);
    CHECK(rows[4].Caption.empty());
    CHECK(rows[5].Caption == MESSAGE_SMART_INFO_HEADER2);
    // The Current AAM row appears only once AAM_Supported is set.
    CHECK_FALSE(RowNamed(rows, L"Current AAM"));
    CHECK(RowNamed(rows, L"Supports AAM")->ImageIndex == 1);
    CHECK(RowNamed(rows, L"Enabled")->Value == MESSAGE_ASKER_NO);
    CHECK(RowNamed(rows, L"64-Bit World Wide ID")->Value == MESSAGE_IDENTIFY_NOTSUPPORTED);
    r.AAM_Supported = true;
    // The current AAM value prints as $ followed by two upper-case hex digits, so 5 becomes $05.
    for (auto [value, text] : {std::pair{0x80, L"$80"}, std::pair{0xFE, L"$FE"}, std::pair{0x05, L"$05"}}) {
        r.AAM_Current = static_cast<std::uint8_t>(value);
        CHECK(RowNamed(IdentifyRows(r, none), L"Current AAM")->Value == text);
    }
    // Byte 2*84+1 = 169 is the high byte of word 84, so its bit 0 is the word's bit 8. With it
    // set, the row shows the WWN text instead of not supported.
    r.IdentifyData[2 * 84 + 1] |= 1;  // word 84 bit 8
    r.WWN = L"50014EE2B1234567";
    CHECK(RowNamed(IdentifyRows(r, none), L"64-Bit World Wide ID")->Value == L"50014EE2B1234567");
    // A volume whose information cannot be read keeps an empty value.
    r.Partitions = L"Z";
    rows = IdentifyRows(r, none);
    REQUIRE(RowNamed(rows, L"Z:\\"));
    CHECK(RowNamed(rows, L"Z:\\")->Value.empty());
}

TEST_CASE("list and overview texts") {
    // The " ATA Device" and " SATA Disk Device" suffixes are removed but the space before them
    // stays. A name without either suffix is trimmed at both ends.
    for (auto [model, shown] : {std::pair{L"WDC WD5000AAKS ATA Device", L"WDC WD5000AAKS "},
                                std::pair{L"ST3500 SATA Disk Device", L"ST3500 "},
                                std::pair{L"  Samsung SSD 850  ", L"Samsung SSD 850"}})
        CHECK(ShortModelName(model) == shown);
    // The rating is probed at 25, 26, 40 and 55 degrees.
    for (auto [t, rating] : {std::pair{25, &MESSAGE_SMART_OVERVIEW_TEMPERATUR_VERYLOW},
                             std::pair{26, &MESSAGE_SMART_OVERVIEW_TEMPERATUR_LOW},
                             std::pair{40, &MESSAGE_SMART_OVERVIEW_TEMPERATUR_HIGH},
                             std::pair{55, &MESSAGE_SMART_OVERVIEW_TEMPERATUR_CRITICAL}})
        CHECK(TemperatureOverviewText(t).ends_with(L" -> " + *rating));
    // Fahrenheit is 35 * 9 / 5 + 32 = 95.
    CHECK(TemperatureOverviewText(35).starts_with(L"35 \u00B0C (95 \u00B0F)"));
    // A temperature of 0 is shown as no sensor.
    CHECK(TemperatureOverviewText(0) == L"(n/a - SSD/no sensor)");
    CHECK(GroupedNumber(-1234) == L"-1.234");
    // INT32_MIN must group correctly even though its magnitude does not fit in an int32.
    CHECK(GroupedNumber(INT32_MIN) == L"-2.147.483.648");
}
