/*
 * Feeds the pure text routines fixed facts and checks the texts they store under the page's
 * control names. Results are read back through SiTexts::Value, List, Charts, Shown and Checked.
 * Edge cases are pinned down here: all-zero facts, a page file with more available than its total,
 * no CPUID, a drive without media, a printer without a device mode, and WMI tables with broken or
 * "NULL" cells. Expected strings built from MESSAGE_ constants hold whatever those messages
 * contain.
 */
#include "analysis/si_texts.h"

#include <doctest/doctest.h>

#include "interface_kit/messages.h"

TEST_CASE("thousands point, memory snapping and the memory sheet") {
    struct Case {
        std::int64_t value;
        const wchar_t* text;
    };
    // The point goes only before the last three digits, so 1048576 gives "1048.576" and not
    // "1.048.576"; a negative value keeps its sign in front.
    for (const Case& c : {Case{999, L"999"}, Case{1000, L"1.000"}, Case{16384, L"16.384"},
                          Case{1048576, L"1048.576"}, Case{0, L"0"}, Case{-1234, L"-1.234"}})
        CHECK(InsertThousandsPoint(c.value) == c.text);

    SiCollectorFacts f;
    // Total is expected snapped up to 8192 MB and free kept at 2047 MB. Used is expected as 6144
    // MB and 76 %, so the two percentages add to 100 even though 6144 / 8192 alone is 75 %. The
    // RAM chart holds the same 6144 MiB in bytes.
    f.totalPhys = 8191ULL * 1048576;  // 8 GiB as reported: 8191 MiB
    f.availPhys = 2047ULL * 1048576;
    // The page file total is shown unsnapped. Its available figure is clamped to the total, so
    // used reads 0 MB (0 %) and the chart's free part is the whole 4097 MiB.
    f.totalPage = 4097ULL * 1048576;  // the page file is not snapped
    f.availPage = 5000ULL * 1048576;  // more available than total: clamped
    SiTexts t;
    AddCollectorTexts(f, L"%1", L"%1", t);
    CHECK(t.Value(L"Label_RAM_Phy_TOTAL") == L"8.192 MB");
    CHECK(t.Value(L"Label_RAM_Phy_FREE") == L"2.047 MB (24 %)");
    CHECK(t.Value(L"Label_RAM_Phy_USED") == L"6.144 MB (76 %)");
    CHECK(t.Value(L"Label_RAM_PageFile_TOTAL") == L"4.097 MB");
    CHECK(t.Value(L"Label_RAM_PageFile_USED") == L"0 MB (0 %)");
    CHECK(t.Charts.at(L"NChart_RAM").Used == static_cast<std::int64_t>(6144ULL * 1048576));
    CHECK(t.Charts.at(L"NChart_PageFile").Free == static_cast<std::int64_t>(4097ULL * 1048576));

    // With every figure zero the percentages come out as 0 % instead of failing, each "%1"
    // template gets 0, and a monitor with year and week 0 reads "(Unknown)".
    SiCollectorFacts empty;  // nothing read at all: no division by zero, texts still there
    SiTexts e;
    AddCollectorTexts(empty, L"%1 modes", L"%1 features", e);
    CHECK(e.Value(L"Label_RAM_Phy_FREE") == L"0 MB (0 %)");
    CHECK(e.Value(L"Label_GFX_Modes") == L"0 modes");
    CHECK(e.Value(L"Label_GFX_Monitor_ManufacturerDate") == L"(Unknown)");
}

TEST_CASE("processor count, cache, missing CPUID, Windows version and drivers") {
    struct Case {
        std::uint32_t packages, cores, threads;
        const wchar_t* name;
        std::wstring count;
    };
    // The count text is the package count, then physical and logical cores each multiplied by it:
    // 2 packages of 4 cores and 8 threads give 2 ; 8 , 16. A count of 0 is shown as 1 with the
    // plain name, while 2 puts "2 * " before the name.
    const std::wstring P = L" " + MESSAGE_SI_CPUS_PHYSICAL_COUNT + L" ; ",
                       C = L" " + MESSAGE_SI_CPUS_PHYSICAL_CORES + L" , ",
                       L = L" " + MESSAGE_SI_CPUS_LOGICAL_CORES;
    for (const Case& c : {Case{1, 4, 8, L"Core", L"1" + P + L"4" + C + L"8" + L},
                          Case{2, 4, 8, L"2 * Core", L"2" + P + L"8" + C + L"16" + L},
                          Case{0, 0, 0, L"Core", L"1" + P + L"0" + C + L"0" + L}}) {
        SiCollectorFacts f;
        f.cpuCount = c.packages;
        f.cpuCoresPhysical = c.cores;
        f.cpuCoresLogical = c.threads;
        f.cpuName = L"Core";
        SiTexts t;
        AddCollectorTexts(f, L"", L"", t);
        CHECK(t.Value(L"Label_CPU_Count") == c.count);
        CHECK(t.Value(L"Label_CPU_Name") == c.name);
    }
    // Without CPUID, the features label and the one-row feature list both show kNoCpuidText
    // instead of the filled template.
    SiCollectorFacts f;
    f.cpuL3 = 8192;
    f.cpuidSupported = false;
    f.major = 10;
    f.win10 = true;
    // The version is the first four characters after the last "." of the build lab ("1612" of
    // "161220-1747"), with the current build in brackets.
    f.buildLab = L"14393.rs1_release.161220-1747";
    f.currentBuild = L"14393";
    // Each driver row is the file name after the last backslash, then the path with its leading
    // backslash dropped; a bare name fills both cells.
    f.drivers = {L"\\SystemRoot\\system32\\ntoskrnl.exe", L"nodir.sys"};
    SiTexts t;
    AddCollectorTexts(f, L"", L"%1 Merkmale", t);
    CHECK(t.Value(L"Label_CPU_Cache") == L"8192KB Level3");
    CHECK(t.Value(L"HTMLabel_CPUFeatures") == kNoCpuidText);
    REQUIRE(t.List(L"ListBox_CPU_Features").size() == 1);
    CHECK(t.List(L"ListBox_CPU_Features")[0].Cells[0] == kNoCpuidText);
    CHECK(t.Value(L"Label_OS_Version") == L"1612 (Build 14393)");
    CHECK(t.Shown.at(L"GroupBox_Vista_CX10"));
    REQUIRE(t.List(L"ListView_Treiber").size() == 2);
    CHECK(t.List(L"ListView_Treiber")[0] ==
          SiRow{{L"ntoskrnl.exe", L"SystemRoot\\system32\\ntoskrnl.exe"}, {}});
    CHECK(t.List(L"ListView_Treiber")[1] == SiRow{{L"nodir.sys", L"nodir.sys"}, {}});
    // With no "." the first four characters of the whole text are taken, so "10240" gives "1024".
    f.buildLab = L"10240";  // nothing after a "." longer than four characters
    f.cpuL2 = 256;
    // Cleared so that nothing left from the first call can satisfy a check. With both cache sizes
    // set, level 2 comes first, joined by " ; ".
    t = {};
    AddCollectorTexts(f, L"", L"", t);
    CHECK(t.Value(L"Label_OS_Version") == L"1024 (Build 14393)");
    CHECK(t.Value(L"Label_CPU_Cache") == L"256KB Level2 ; 8192KB Level3");
}

TEST_CASE("drive sheet") {
    SiTexts t;
    // 1 GiB with 256 MiB free, where GB means 1024^3 bytes: used is 805306368 bytes, shown as 0.75
    // GB and 75 %. The chart holds the percentage 75, not bytes, and 262144 clusters are grouped
    // with ','.
    SiDriveFacts one{true, L"1234 - ABCD", 1073741824, 268435456, 512, 8, 65536, 262144};
    AddDriveTexts(one, L'.', L',', t);
    CHECK(t.Value(L"Label_DriveCapacity1") == L"1.00 GB (1073741824 Bytes)");
    CHECK(t.Value(L"Label_DriveBytesUsed1") == L"0.75 GB (805306368 Bytes)");
    CHECK(t.Value(L"Label_DrivePercent1") == L"75 %");
    CHECK(t.Value(L"Label_DriveTC1") == L"262,144");
    CHECK(t.Charts.at(L"NChart_Drive").Used == 75);
    // The same SiTexts is reused, so each call must overwrite what it owns. 2000398934016 / 1024^3
    // is 1863.0155, shown with ',' as decimal point and '.' between thousands.
    SiDriveFacts big{true, L"", 2000398934016, 1000000000000, 512, 8, 1, 1};
    AddDriveTexts(big, L',', L'.', t);
    CHECK(t.Value(L"Label_DriveCapacity1") == L"1.863,02 GB (2000398934016 Bytes)");
    // A default SiDriveFacts is not ready, so even the cluster figures become MESSAGE_NOMEDIA.
    SiDriveFacts none;
    AddDriveTexts(none, L'.', L',', t);
    CHECK(t.Value(L"Label_DriveCapacity1") == MESSAGE_NOMEDIA);
    CHECK(t.Value(L"Label_DriveTC1") == MESSAGE_NOMEDIA);
    CHECK(t.Charts.at(L"NChart_Drive").Used == 100);
    CHECK(t.Charts.at(L"NChart_Drive").Free == 0);
}

TEST_CASE("frameworks, environment and codec texts") {
    // "1.8.0_281-b09" splits into the version after the leading "1.", the update after "_" and the
    // build after "-b".
    CHECK(FormatJavaVersion(L"1.8.0_281-b09") == L"Version 8.0 ; Update 281 ; Build 09");
    CHECK(FormatJavaVersion(L"1.8.0") == L"");
    CHECK(FormatJavaVersion(L"") == L"");
    // Only the first two version parts are kept. " SP<n>" is added only when the SP value exists
    // and is nonzero, so an SP of 3 flagged absent is ignored.
    CHECK(DotNetVersionText(L"4.8.04084", true, 0) == L"v4.8");
    CHECK(DotNetVersionText(L"3.5.30729.4926", true, 1) == L"v3.5 SP1");
    CHECK(DotNetVersionText(L"", false, 0) == L"");
    CHECK(DotNetVersionText(L"2", false, 3) == L"v2");

    // Each string splits at its first "=": "=C:=C:\Windows" gives an empty name, and "EMPTY="
    // gives an empty value. The string starting with a line break ends the block, so "X=2" is
    // never read.
    auto rows = EnvironmentRows({L"=C:=C:\\Windows", L"PATH=C:\\a;C:\\b", L"EMPTY=", L"\nBROKEN=1", L"X=2"});
    REQUIRE(rows.size() == 3);
    CHECK(rows[0] == SiRow{{L"", L"C:=C:\\Windows"}, {}});
    CHECK(rows[1] == SiRow{{L"PATH", L"C:\\a;C:\\b"}, {}});
    CHECK(rows[2] == SiRow{{L"EMPTY", L""}, {}});
    // A leading string without "=" ends the block at once; the 10000 long entries show there is no
    // row limit.
    CHECK(EnvironmentRows({L"NOEQUALS", L"A=1"}).empty());
    std::vector<std::wstring> many;
    for (int i = 0; i < 10000; ++i)
        many.push_back(L"VAR" + std::to_wstring(i) + L"=" + std::wstring(100, L'x'));
    CHECK(EnvironmentRows(many).size() == 10000);

    // Bits 24..31 give the major, bits 16..23 the minor padded to two digits, and the low 16 bits
    // the build: 0x040A1234 is 4, 0x0A = 10 and 0x1234 = 4660.
    CHECK(AudioCodecVersionText(0x01020003) == L"1.02.3");
    CHECK(AudioCodecVersionText(0x040A1234) == L"4.10.4660");
    // The carriage return and the line feed each become their own blank.
    CHECK(OneLine(L"a\r\nb") == L"a  b");
}

TEST_CASE("routes: the adapter's address as gateway of on-link routes, loopback when unknown") {
    WmiTable adapters = WmiTable::FromRows({L"InterfaceIndex", L"Description", L"IPAddress"},
                                           {{L"11", L"Intel Ethernet", L"192.168.1.20|fe80::1"},
                                            {L"x", L"Broken", L"1.1.1.1"},
                                            {L"12", L"", L"2.2.2.2"},
                                            {L"13", L"No address", L"NULL"}});
    WmiTable routes = WmiTable::FromRows({L"Destination", L"Mask", L"InterfaceIndex", L"NextHop", L"Metric1"},
                                         {{L"0.0.0.0", L"0.0.0.0", L"11", L"192.168.1.1 ", L"25"},
                                          {L"192.168.1.0", L"255.255.255.0", L"11", L"0.0.0.0", L"281"},
                                          {L"127.0.0.0", L"255.0.0.0", L"1", L"", L"306"},
                                          {L"10.0.0.0", L"255.0.0.0", L"13", L"10.0.0.1", L"1"}});
    auto rows = RouteRows(adapters, routes);
    REQUIRE(rows.size() == 4);
    // Rows follow the route table's order: destination, mask, gateway with its trailing blank
    // trimmed, metric, then the adapter's first address and description joined by " - ".
    CHECK(rows[0] ==
          SiRow{{L"0.0.0.0", L"0.0.0.0", L"192.168.1.1", L"25", L"192.168.1.20 - Intel Ethernet"}, {}});
    CHECK(rows[1].Cells[2] == L"192.168.1.20");
    CHECK(rows[2] ==
          SiRow{{L"127.0.0.0", L"255.0.0.0", L"127.0.0.1", L"306", L"127.0.0.1 - Loopback Interface"}, {}});
    CHECK(rows[3].Cells[4] == L"No address");
    // WMI answering nothing, garbage or "NULL" everywhere: no rows, no crash.
    CHECK(RouteRows(WmiTable(), WmiTable()).empty());
    // A table with the needed columns but only "NULL" cells still yields one row.
    WmiTable garbage = WmiTable::FromRows({L"Destination", L"Mask", L"InterfaceIndex", L"NextHop"},
                                          {{L"NULL", L"NULL", L"NULL", L"NULL"}});
    CHECK(RouteRows(garbage, garbage).size() == 1);
}

TEST_CASE("printer and user details") {
    SiPrinterFacts a4;
    a4.name = L"Laser";
    // Paper sizes are in tenths of a millimetre (2970 and 2100 give "297 * 210 mm"), and times are
    // minutes after midnight (60 and 1025 give 01:00 and 17:05).
    a4.attributes = 0x8;
    a4.formName = L"A4";
    a4.hasDevMode = true;
    a4.paperLength = 2970;
    a4.paperWidth = 2100;
    // Orientation 2 reads as landscape, and colour 1 reads as Mono, with the quality used for both
    // dpi figures.
    a4.orientation = 2;
    a4.quality = 600;
    a4.color = 1;
    a4.startTime = 60;
    a4.untilTime = 17 * 60 + 5;
    // Status bits 0x1 and 0x10 are listed as "out of paper, paused, " after the status prefix.
    // Attribute 0x8 makes the share name the printer's name.
    a4.status = 0x1 | 0x10;
    SiTexts t;
    AddPrinterTexts(a4, t);
    CHECK(t.Value(L"Label_Printer_Paper_Size") == L"A4 , 297 * 210 mm");
    CHECK(t.Value(L"Label_Printer_ShareName") == L"Laser");
    CHECK(t.Value(L"Label_Printer_Available") == L"(GMT) 01:00 - 17:05");
    CHECK(t.Value(L"Label_Printer_Paper_Quality") == L"600 * 600 dpi Mono");
    CHECK(t.Value(L"Label_Printer_Paper_Orientation") == MESSAGE_SI_PRINTERS_LANDSCAPE);
    CHECK(t.Value(L"Label_Printer_Status_Status") ==
          MESSAGE_SI_PRINTERS_STATUS_OFF + L" out of paper, paused, ");
    // The same texts are overwritten by a printer without a device mode, and without attribute 0x8
    // it shows the not-shared message.
    SiPrinterFacts bare;  // vanished mid-read: no device mode
    AddPrinterTexts(bare, t);
    CHECK(t.Value(L"Label_Printer_Paper_Size") == L"");
    CHECK(t.Value(L"Label_Printer_ShareName") == MESSAGE_SI_PRINTERS_NOTSHARED);
    CHECK(t.Value(L"Label_Printer_Paper_Orientation") == L"Unknown");

    // An empty full name falls back to the user name, an empty comment to MESSAGE_SI_USERS_EMPTY
    // and an empty SID to "Unknown?". Privilege 2 is the administrator level. Flag 0x20 clears the
    // password-required box and 0x10000 ticks the never-expires box.
    SiUserFacts u{L"anna", L"", L"", L"", 2, 0x20 | 0x10000, 7};
    AddUserTexts(u, t);
    CHECK(t.Value(L"Label_Users_FullName") == L"anna");
    CHECK(t.Value(L"Label_Users_Comment") == MESSAGE_SI_USERS_EMPTY);
    CHECK(t.Value(L"Label_Users_SID") == L"Unknown?");
    CHECK(t.Value(L"Label_Users_Priv") == MESSAGE_PRIV_ADMIN);
    CHECK_FALSE(t.Checked.at(L"CheckBox_Users_Flags_PassReq"));
    CHECK(t.Checked.at(L"CheckBox_Users_Flags_PassDontExpire"));
}
