// Tests of the start page's window-free rules.
#include <doctest/doctest.h>

#include "shell/start_page_rules.h"

// Each case checks both the text and the unit. The boundaries sit one byte either side of each
// step: 10239/10240 and 10485759/10485760. 10485759 is 10239.999 KB, so it rounds up to "10240"
// and still stays in KB. 11776 is 11.5 KB and rounds up to 12, while 12800 is 12.5 KB and rounds
// down to 12, so rounding lands on the even neighbour in both directions.
TEST_CASE("byte figures: the unit steps at 10 KB and 10 MB, rounding ties to even") {
    struct Case {
        std::int64_t value;
        const wchar_t* number;
        ByteUnit unit;
    };
    // -5 shows that a negative value falls into the Bytes branch; only exactly 0 yields
    // ByteUnit::Byte.
    const Case cases[] = {
        {0, L"0", ByteUnit::Byte},          {1, L"1", ByteUnit::Bytes},
        {10239, L"10239", ByteUnit::Bytes}, {-5, L"-5", ByteUnit::Bytes},
        {10240, L"10", ByteUnit::KB},       {1572864, L"1536", ByteUnit::KB},
        {10485759, L"10240", ByteUnit::KB}, {10485760, L"10", ByteUnit::MB},
        {11264, L"11", ByteUnit::KB},       {11776, L"12", ByteUnit::KB},  // 11.5 KB → 12 (even)
        {12800, L"12", ByteUnit::KB},                                      // 12.5 KB → 12 (even)
    };
    for (const Case& c : cases) {
        // CAPTURE prints the value beside any failing CHECK, so a failure names its row.
        CAPTURE(c.value);
        const ByteCountParts parts = SplitByteCount(c.value);
        CHECK(parts.number == c.number);
        CHECK(parts.unit == c.unit);
    }
}

TEST_CASE("the system section: processor name, memory snapping and the summary") {
    // The marks are dropped in any letter case, including (c), and everything from " @" on is cut.
    // The ends are trimmed.
    CHECK(CleanProcessorName(L"Vendor(R) Chip(TM) X5 CPU @ 3.30GHz") == L"Vendor Chip X5 CPU");
    CHECK(CleanProcessorName(L"  Maker(tm)  Core(r) (c)Thing   ") == L"Maker Core Thing");
    // The doubled spaces are halved once and not collapsed repeatedly, which is why the two spaces
    // left around "Maker" in the case above end as one.
    CHECK(CleanProcessorName(L"A    B") == L"A  B");  // one pass: four spaces become two

    struct Mem {
        std::uint64_t mib;
        const wchar_t* line;
    };
    // Each row is turned into bytes plus 1000, so a part megabyte is dropped before snapping. 8191
    // and 8193 lie one off 8192 (32 × 256) and snap onto it, and 4095 snaps to 4096. 4094 is two
    // off and stays as it is.
    const Mem mems[] = {{8191, L"8192 MB RAM"},
                        {8193, L"8192 MB RAM"},
                        {4095, L"4096 MB RAM"},
                        {4094, L"4094 MB RAM"},
                        {100, L"100 MB RAM"}};
    for (const Mem& m : mems) {
        CAPTURE(m.mib);
        CHECK(MemoryLine(m.mib * 1048576 + 1000) == m.line);
    }
    // 4096ull << 20 is 4096 MB in bytes. The items are joined by <br>, and the processor name is
    // cleaned as by CleanProcessorName.
    CHECK(SystemSummary(4096ull << 20, L"X(R) CPU", L"Card", L"Board") ==
          L"4096 MB RAM<br>X CPU<br>Card<br>Board");
    // With an empty processor its line is left out, so only two <br> separate memory from the
    // empty graphics and mainboard lines.
    CHECK(SystemSummary(4096ull << 20, L"", L"", L"") == L"4096 MB RAM<br><br>");
}

TEST_CASE("the drive section: names, temperatures, health and the two layouts") {
    struct Name {
        const wchar_t* model;
        const wchar_t* shown;
    };
    // The shown names keep the space before the cut ending. The IDE row shows that trimming comes
    // first and that the ending matches in any case.
    const Name names[] = {
        {L"DISK01 ATA Device", L"DISK01 "},
        {L"DISK02 SATA Device", L"DISK02 "},
        {L"  Old IDE DEVICE  ", L"Old "},
        {L"Plain", L"Plain"},
    };
    for (const Name& n : names)
        CHECK(DriveDisplayName(n.model) == n.shown);

    struct Health {
        int failed, celsius;
        DriveStatus status;
    };
    // Any failed attribute gives red. Otherwise 55 °C gives yellow and 54 gives green, and -1,
    // meaning no reading, also gives green.
    const Health healths[] = {
        {1, 60, kDriveRed}, {0, 55, kDriveYellow}, {0, 54, kDriveGreen}, {0, -1, kDriveGreen}};
    for (const Health& h : healths)
        CHECK(DriveHealthStatus(h.failed, h.celsius) == h.status);
    CHECK(DriveTemperatureText(41) == L"41 \u00B0C");
    // 0 °C is treated as no reading and shows "  n/a" with two leading spaces.
    CHECK(DriveTemperatureText(0) == L"  n/a");
    // A size of 0 GB falls back to the MB figure, and -1 for both gives an empty text. A positive
    // GB value wins over the MB value (931 rather than 953869).
    CHECK(DriveSizeText(0, 512) == L"512 MB");
    CHECK(DriveSizeText(-1, -1).empty());
    CHECK(DriveSizeText(931, 953869) == L"931 GB");

    const DriveSectionTexts texts;
    // fitName is passed as nullptr here and in the three-drive case, so the layout for few drives
    // never calls it.
    CHECK(BuildDriveSection({}, texts, nullptr).html == L"(no drives found)");

    // Aggregate order: model, partitions, sizeGB, sizeMB, temperature, attributesFailed.
    DriveFacts a{L"A", L"CD", 931, 953869, 35, 0};
    DriveFacts b{L"B", L"", -1, -1, -1, 0};
    DriveSection three = BuildDriveSection({a, b, a}, texts, nullptr);
    CHECK(three.iconStep == 26);
    CHECK(three.icons.size() == 3);
    // The first drive's entry gives the name, the temperature indented to x=190, then the size and
    // the partition letters separated by commas.
    CHECK(three.html.find(L"A<IND x=\"190\">35 \u00B0C<br>Größe: 931 GB ; Partitionen: C,D<br>") == 0);
    // Drive b has no size and no partitions: the size text is empty and the partitions read as the
    // word for none.
    CHECK(three.html.find(L"Größe:  ; Partitionen: Keine<br>") != std::wstring::npos);

    // Eight drives switch to the compact layout. The icon step halves to 13, icons stop at six,
    // the size and partition lines go, and every name passes through fitName, which here appends
    // "~".
    std::vector<DriveFacts> eight(8, a);
    eight[7].attributesFailed = 3;
    DriveSection many = BuildDriveSection(eight, texts, [](const std::wstring& n) { return n + L"~"; });
    CHECK(many.iconStep == 13);
    CHECK(many.icons.size() == 6);  // no icon for the seventh and eighth drive
    CHECK(many.html.find(L"Größe") == std::wstring::npos);
    std::size_t lines = 0;
    for (std::size_t at = many.html.find(L"A~<IND"); at != std::wstring::npos;
         at = many.html.find(L"A~<IND", at + 1))
        ++lines;
    // All eight drives still get a name line, although only six get an icon.
    CHECK(lines == 8);
}

TEST_CASE("the overview state: the painter's rows in their order") {
    struct Case {
        const char* name;
        OverviewFlags flags;
        std::int64_t total;
        OverviewState state;
    };
    // The flags fill in declaration order: scanStarted, scanRunning, scanDone, optimizeStarted,
    // optimizeRunning, optimizeDone, optimizeLeftovers. Omitted flags stay false. With scanDone
    // set, a total of 0 gives ResultsNothing and 3 gives ResultsFound.
    const Case cases[] = {
        {"fresh page", {}, 0, OverviewState::NotSearched},
        {"scan running", {true, true, false}, 0, OverviewState::Searching},
        {"results, nothing", {false, false, true}, 0, OverviewState::ResultsNothing},
        {"results, found", {false, false, true}, 3, OverviewState::ResultsFound},
        {"optimizing", {false, false, true, true, true, false}, 3, OverviewState::Optimizing},
        {"optimized", {false, false, true, true, false, true}, 0, OverviewState::Optimized},
        {"optimized, leftovers",
         {false, false, true, true, false, true, true},
         2,
         OverviewState::OptimizedIncomplete},
        {"a failed backup resets the optimize flags: results again",
         {false, false, true},
         3,
         OverviewState::ResultsFound},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(PickOverviewState(c.flags, c.total) == c.state);
    }
}

TEST_CASE("suggestion keys, cleaner ids, the prefs.js rule and task names") {
    // "SM" and "ST" in any case take the name after an underscore, upper-cased. Any other id is
    // upper-cased on its own and the name is ignored.
    CHECK(SuggestionKey(L"SM", L"WSearch") == L"SM_WSEARCH");
    CHECK(SuggestionKey(L"st", L"x") == L"ST_X");
    CHECK(SuggestionKey(L"rc_3", L"ignored") == L"RC_3");
    CHECK(IsCleanerSuggestionId(L"dc_4"));
    CHECK_FALSE(IsCleanerSuggestionId(L"AutoShareWks"));

    // Missing, 6, "abc" and an empty value all need the change. 10 and 24 do not, because 10 is
    // the wanted value and higher values are kept.
    struct Prefs {
        bool found;
        const wchar_t* value;
        bool needsFix;
    };
    // One rule for the check and the fix: text that is no number is fixed, not reported forever.
    const Prefs prefs[] = {{false, L"", true},   {true, L"6", true},   {true, L"10", false},
                           {true, L"24", false}, {true, L"abc", true}, {true, L"", true}};
    for (const Prefs& p : prefs) {
        CAPTURE(p.value);
        CHECK(FirefoxConnectionsNeedFix(p.found, p.value) == p.needsFix);
    }
    CHECK(FirefoxConnectionsLine() ==
          L"user_pref(\"network.http.max-persistent-connections-per-server\", 10);");

    // Only the listed characters are removed. Colons and spaces stay and nothing is trimmed, so
    // "50% & more?" keeps both spaces around the ampersand and ". . ." leaves two spaces.
    CHECK(CleanTaskName(L"Defrag C: weekly.") == L"Defrag C: weekly");
    CHECK(CleanTaskName(L"50% & more?") == L"50  more");
    CHECK(CleanTaskName(L"a\\b/c$d\"e") == L"abcde");
    CHECK(CleanTaskName(L". . .") == L"  ");
}
