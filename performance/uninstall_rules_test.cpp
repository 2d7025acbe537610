/*
 * Runs each function on table cases with doctest. The date cases cover both slash orders, lengths,
 * impossible days and leap years. The size cases cover unit thresholds, rounding and a comma
 * separator, up to the largest 32-bit count. The %ProgramFiles% cases cover the active flag, an
 * empty replacement and text without the variable.
 */
#include "performance/uninstall_rules.h"

#include <doctest/doctest.h>

TEST_CASE("install dates as the Uninstall keys write them") {
    const double march1 = OleDateOf(2015, 3, 1);
    // Anchors the day numbering so every other date case can be written through OleDateOf.
    REQUIRE(march1 == 42064.0);
    const struct {
        std::wstring_view text;
        double date;
    } cases[] = {
        {L"20150301", march1},
        {L"03/01/15", march1},                  // month first
        {L"13/01/15", OleDateOf(2015, 1, 13)},  // not a month: day first
        {L"2015-3-1", 0.0},                     // another length
        {L"20150230", 0.0},                     // no such day
        {L"2015030x", 0.0},
        {L"03-01-15", 0.0},
        {L"", 0.0},
        {L"20000229", OleDateOf(2000, 2, 29)},
        {L"19000229", 0.0},
    };
    for (const auto& c : cases) {
        // The cases are ASCII, so narrowing each wchar_t to char gives a readable log line when a
        // check fails.
        CAPTURE(std::string(c.text.begin(), c.text.end()));
        CHECK(ParseInstallDate(c.text) == c.date);
    }
}

TEST_CASE("the size column") {
    const struct {
        std::uint32_t kb;
        std::wstring_view text;
    } cases[] = {
        {0, L""},
        {1, L"1 KB"},
        {10239, L"10239 KB"},
        {10240, L"10,00 MB"},
        {123456, L"120,60 MB"},  // 120.5625 to four digits
        {1048575, L"1024,00 MB"},
        {1048576, L"1,00 GB"},
        {4294967295u, L"4096,00 GB"},
    };
    // A comma separator proves the decimal point is replaced rather than hard-coded.
    for (const auto& c : cases)
        CHECK(FormatEstimatedSize(c.kb, L',') == c.text);
}

TEST_CASE("%ProgramFiles% of 64-bit programs") {
    // Both spellings are replaced and the leading '@' is dropped because a replacement happened.
    CHECK(FixProgramFilesPath(L"@%ProgramFiles%\\A\\u.exe %programfiles%\\x", L"C:\\Program Files", true) ==
          L"C:\\Program Files\\A\\u.exe C:\\Program Files\\x");
    CHECK(FixProgramFilesPath(L"%ProgramFiles%\\A\\u.exe", L"C:\\Program Files", false) ==
          L"%ProgramFiles%\\A\\u.exe");
    CHECK(FixProgramFilesPath(L"%ProgramFiles%\\A\\u.exe", L"", true) == L"%ProgramFiles%\\A\\u.exe");
    // Without the variable, the '@' survives even when the function is active.
    CHECK(FixProgramFilesPath(L"@C:\\u.exe", L"C:\\Program Files", true) == L"@C:\\u.exe");  // no variable
}
