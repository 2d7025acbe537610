// file_tools/split_format_test.cpp — piece names, the `.partX` index text and hostile indexes.
#include <doctest/doctest.h>

#include "file_tools/split_format.h"

TEST_CASE("pieces take at least five upper-case hex digits") {
    struct Case {
        std::uint64_t n;
        std::wstring_view name;
    };
    // The cases sit on the five-digit boundary: 0xFFFFF fills exactly five digits, and 0x100000
    // needs six, which are kept whole.
    const Case cases[] = {
        {0, L"C:\\d\\report.pdf.part00000"},
        {10, L"C:\\d\\report.pdf.part0000A"},
        {0xFFFFF, L"C:\\d\\report.pdf.partFFFFF"},
        {0x100000, L"C:\\d\\report.pdf.part100000"},
    };
    for (const Case& c : cases)
        CHECK(SplitPieceName(L"C:\\d\\report.pdf", c.n) == c.name);
    CHECK(SplitIndexName(L"C:\\d\\report.pdf") == L"C:\\d\\report.pdf.partX");
}

TEST_CASE("the index text, byte for byte, and read back") {
    // 3000000000 exceeds the 32-bit signed range, so this checks that 64-bit sizes survive both
    // writing and reading.
    std::wstring text = BuildSplitIndex({L"a.bin.part00000", L"a.bin.part00001"}, 3000000000LL);
    CHECK(text ==
          L"[Parts]\r\na.bin.part00000\r\na.bin.part00001\r\n\r\n[Split]\r\nPartCount=2\r\nOrgSize="
          L"3000000000\r\n");
    SplitIndex index = ParseSplitIndex(text);
    CHECK(index.parts == std::vector<std::wstring>{L"a.bin.part00000", L"a.bin.part00001"});
    CHECK(index.partCount == 2);
    CHECK(index.orgSize == 3000000000LL);
}

TEST_CASE("hostile or foreign index texts read as -1 where a value is unusable") {
    struct Case {
        std::wstring_view text;
        std::int64_t partCount, orgSize;
    };
    // Covered in order: lower-case names and blanks, a count above 32 bits, text and a 20-digit
    // number, an empty value, keys under another section, and empty text.
    const Case cases[] = {
        {L"[split]\npartcount = 3 \norgsize=12\n", 3, 12},
        {L"[Split]\r\nPartCount=4000000000\r\nOrgSize=1\r\n", 4000000000LL, 1},
        {L"[Split]\r\nPartCount=abc\r\nOrgSize=99999999999999999999\r\n", -1, -1},
        {L"[Split]\r\nPartCount=\r\n", -1, -1},
        {L"[Other]\r\nPartCount=3\r\nOrgSize=5\r\n", -1, -1},
        {L"", -1, -1},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text));
        SplitIndex index = ParseSplitIndex(c.text);
        CHECK(index.partCount == c.partCount);
        CHECK(index.orgSize == c.orgSize);
    }
}

TEST_CASE("the source named by a chosen piece") {
    struct Case {
        std::wstring_view chosen, source;
    };
    // The folder "a.part" shows that only the last lower-case ".part" is cut. The ".partX" index
    // names the same source as its pieces.
    const Case cases[] = {
        {L"C:\\d\\report.pdf.part00002", L"C:\\d\\report.pdf"},
        {L"C:\\d\\report.pdf.partX", L"C:\\d\\report.pdf"},
        {L"C:\\d\\a.part\\b.bin.part100000", L"C:\\d\\a.part\\b.bin"},
        {L"C:\\d\\b.bin.PART00002", L"C:\\d\\b.bin.PART"},  // upper case only: the last 5 characters go
        {L"C:\\d\\x.part", L"C:\\d\\x"},                    // ".part" ending the path does not count
        {L"C:\\d\\notes.txt", L""},
    };
    for (const Case& c : cases)
        CHECK(SourceOfPiece(std::wstring(c.chosen)) == c.source);
}
