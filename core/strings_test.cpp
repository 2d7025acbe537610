#include "core/strings.h"

#include <doctest/doctest.h>

TEST_CASE("the part after the last delimiter") {
    struct Case {
        const wchar_t* text;
        const wchar_t* delimiter;
        const wchar_t* after;
    };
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
    CHECK(ExtractAfterLastChar(std::wstring(100005, L'a').insert(0, L"\\"), L'\\').size() == 99999);
}

TEST_CASE("parent paths") {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
    };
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
    CHECK(IntToZeroPadded(12345, 3) == L"123");
    CHECK(IntToZeroPadded(0, 0).empty());
}

TEST_CASE("digit grouping") {
    struct Case {
        const wchar_t* text;
        const wchar_t* grouped;
    };
    const Case cases[] = {
        {L"1234567", L"1.234.567"}, {L"-1234567", L"-1.234.567"}, {L"-123", L"-123"}, {L"123", L"123"},
        {L"1234", L"1.234"},        {L"123456", L"123.456"},      {L"-", L"-"},       {L"", L""},
    };
    for (const Case& c : cases)
        CHECK(GroupThousands(c.text, L".") == c.grouped);
    const std::wstring saved = gThousandsSeparator;
    gThousandsSeparator = L"\u00A0";
    CHECK(IntToGrouped(-9876543210LL) == L"-9\u00A0876\u00A0543\u00A0210");
    gThousandsSeparator = saved;
}
