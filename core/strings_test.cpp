/*
 * Table-driven tests of the pure text routines; each row is checked the same way in a loop, and
 * CAPTURE adds the row's size to a failure report. The grouping case also swaps the global
 * separator and puts it back.
 */
#include "core/strings.h"

#include <doctest/doctest.h>

TEST_CASE("ASCII case: only a-z and A-Z change") {
    struct Case {
        const wchar_t* text;
        const wchar_t* upper;
        const wchar_t* lower;
    };
    // Each row's upper and lower forms must also compare equal to the text without case, in both
    // argument orders.
    const Case cases[] = {
        {L"", L"", L""},
        {L"Explorer.EXE", L"EXPLORER.EXE", L"explorer.exe"},
        {L"@[`{az AZ09", L"@[`{AZ AZ09", L"@[`{az az09"},  // the neighbours of the letter ranges
        {L"Größe Ärger", L"GRößE ÄRGER", L"größe Ärger"},  // umlauts and sharp s stay as they are
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text).size());
        CHECK(UpperAscii(c.text) == c.upper);
        CHECK(LowerAscii(c.text) == c.lower);
        CHECK(EqualsNoCaseAscii(c.text, c.upper));
        CHECK(EqualsNoCaseAscii(c.lower, c.text));
    }
    struct Pair {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    };
    // Each pair is checked both ways round, since the result must not depend on argument order.
    const Pair pairs[] = {
        {L"FILECOUNT", L"FileCount", true},
        {L"", L"", true},
        {L"a", L"", false},
        {L"abc", L"abcd", false},
        {L"@", L"`", false},
        {L"[", L"{", false},
        {L"ä", L"Ä", false},
        {L"x\\REG", L"X\\reg", true},
    };
    for (const Pair& p : pairs) {
        CAPTURE(std::wstring(p.a).size());
        CHECK(EqualsNoCaseAscii(p.a, p.b) == p.equal);
        CHECK(EqualsNoCaseAscii(p.b, p.a) == p.equal);
    }
}

TEST_CASE("the part after the last delimiter") {
    struct Case {
        const wchar_t* text;
        const wchar_t* delimiter;
        const wchar_t* after;
    };
    // One-character delimiters go through ExtractAfterLastChar, which never examines the last
    // character; the "::" rows take the multi-character path, where the delimiter may end at the
    // last character.
    const Case cases[] = {
        {L"C:\\dir\\file.txt", L"\\", L"file.txt"},
        {L"C:\\dir\\", L"\\", L"dir\\"},  // the last character is never examined
        {L"file\\", L"\\", L""},
        {L"x", L"\\", L""},
        {L"", L"\\", L""},
        {L"a::b::c", L"::", L"c"},
        {L"a::", L"::", L""},
        {L"::", L"::", L""},
        {L"a::b", L"::", L"b"},
        {L"aXYb", L"xy", L""},  // compared with case
        {L"abc", L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text).size());
        CHECK(ExtractAfterLast(c.text, c.delimiter) == c.after);
    }
    // One backslash followed by 100005 characters: the part after it is cut to kMaxExtract, 99999.
    CHECK(ExtractAfterLastChar(std::wstring(100005, L'a').insert(0, L"\\"), L'\\').size() == 99999);
}

TEST_CASE("parent paths") {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
    };
    // "C:\dir\" ignores its trailing backslash and yields "C:"; "file\" has no other backslash and
    // yields empty.
    const Case cases[] = {
        {L"C:\\dir\\file.txt", L"C:\\dir"},
        {L"C:\\dir\\", L"C:"},
        {L"file", L""},
        {L"file\\", L""},
        {L"\\\\server\\share", L"\\\\server"},
        {L"", L""},
    };
    for (const Case& c : cases)
        CHECK(ExtractParentPath(c.path) == c.parent);
}

TEST_CASE("padding and cutting") {
    CHECK(CopyLeft(L"abcdef", 3) == L"abc");
    CHECK(CopyLeft(L"ab", 5) == L"ab");
    CHECK(CopyLeft(L"ab", -1).empty());
    CHECK(RepeatChar(L'-', 4) == L"----");
    CHECK(RepeatChar(L'-', -4).empty());
    CHECK(PadLeftWith(L"7", L' ', 3) == L"  7");
    CHECK(PadLeftWith(L"1234", L' ', 3) == L"1234");
    CHECK(IntToZeroPadded(7, 3) == L"007");
    // 12345 is cut to its first three digits, not rounded.
    CHECK(IntToZeroPadded(12345, 3) == L"123");
    // Width 0 cuts "0" to nothing, and nothing needs no padding.
    CHECK(IntToZeroPadded(0, 0).empty());
}

TEST_CASE("shortening in the middle keeps the start and the end") {
    struct Case {
        const wchar_t* text;
        std::size_t maxChars;
        const wchar_t* shortened;
    };
    // The long path at 24: kept 21, head 7 gives "C:\Wind", tail 14 gives "vers\etc\hosts".
    const Case cases[] = {
        {L"C:\\short.dll", 20, L"C:\\short.dll"},  // fits
        {L"abcdefghij", 10, L"abcdefghij"},        // exactly fits
        {L"abcdefghijk", 10, L"ab...ghijk"},       // one too many: 2 + 3 + 5
        {L"C:\\Windows\\System32\\drivers\\etc\\hosts", 24,
         L"C:\\Wind...vers\\etc\\hosts"},     // file name kept
        {L"abcdefghijk", 4, L"abcdefghijk"},  // no room for a sensible cut
        {L"", 10, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text));
        const std::wstring out = ShortenMiddle(c.text, c.maxChars);
        CHECK(out == c.shortened);
        CHECK((out.size() <= c.maxChars || c.maxChars < 5));
    }
}

TEST_CASE("digit grouping") {
    struct Case {
        const wchar_t* text;
        const wchar_t* grouped;
    };
    // "-" alone is a single character, so it is not read as a sign.
    const Case cases[] = {
        {L"1234567", L"1.234.567"}, {L"-1234567", L"-1.234.567"}, {L"-123", L"-123"}, {L"123", L"123"},
        {L"1234", L"1.234"},        {L"123456", L"123.456"},      {L"-", L"-"},       {L"", L""},
    };
    for (const Case& c : cases)
        CHECK(GroupThousands(c.text, L".") == c.grouped);
    // Saved and restored, so later tests still see the separator they expect.
    const std::wstring saved = gThousandsSeparator;
    gThousandsSeparator = L"\u00A0";
    // Ten digits: the first group has (9 % 3) + 1 = 1 digit, "9", then three groups of three,
    // joined by no-break spaces.
    CHECK(IntToGrouped(-9876543210LL) == L"-9\u00A0876\u00A0543\u00A0210");
    gThousandsSeparator = saved;
}
