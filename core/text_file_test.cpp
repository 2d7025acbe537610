/*
 * Checks the text-file routines against tables of inputs. It covers decoding for each mark,
 * including malformed UTF-8 and odd UTF-16 lengths, line splitting for each kind of break, and
 * section extraction with its stop conditions.
 */
#include "core/text_file.h"

#include <doctest/doctest.h>

namespace {
// Explicit-length string views are passed wherever an input holds zero bytes, since a bare literal
// would stop at the first one.
std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}
}  // namespace

TEST_CASE("text decoded by its byte-order mark") {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<std::wstring> text;
    };
    // Only the full three-byte UTF-8 mark counts, so half a mark gives nullopt, like no mark or no
    // bytes. A lone mark gives an empty string.
    const Case cases[] = {
        {"utf-8",
         Bytes("\xEF\xBB\xBF"
               "a\xC3\xA4\xE2\x82\xAC"),
         L"a\u00E4\u20AC"},
        {"utf-8 beyond the basic plane, as a surrogate pair", Bytes("\xEF\xBB\xBF\xF0\x9F\x98\x80"),
         std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}},
        {"broken utf-8",
         Bytes("\xEF\xBB\xBF"
               "a\xC3"
               "b\xFF"),
         L"a\uFFFDb\uFFFD"},
        {"overlong utf-8", Bytes("\xEF\xBB\xBF\xC0\xAF"), L"\uFFFD\uFFFD"},
        {"utf-16le",
         Bytes(std::string_view("\xFF\xFE"
                                "a\0b\0",
                                6)),
         L"ab"},
        {"utf-16le odd length",
         Bytes(std::string_view("\xFF\xFE"
                                "a\0b",
                                5)),
         L"a"},
        {"utf-16be", Bytes(std::string_view("\xFE\xFF\0a\0b", 6)), L"ab"},
        {"only a mark", Bytes("\xFF\xFE"), L""},
        {"no mark", Bytes("plain"), std::nullopt},
        {"half a mark", Bytes("\xEF\xBB"), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Comparing optionals checks presence as well as content, so a nullopt result cannot match
        // an empty string.
        CHECK(DecodeMarkedText(c.bytes) == c.text);
    }
}

TEST_CASE("lines split at every kind of line break") {
    CHECK(SplitLines(L"a\r\nb\nc\rd") == std::vector<std::wstring>{L"a", L"b", L"c", L"d"});
    CHECK(SplitLines(L"a\r\n") == std::vector<std::wstring>{L"a"});
    CHECK(SplitLines(L"a\n\nb") == std::vector<std::wstring>{L"a", L"", L"b"});
    CHECK(SplitLines(L"").empty());
}

TEST_CASE("raw section lines") {
    // The line "  " is blank after trimming, so it ends [First] before "after blank". [Empty] is
    // followed at once by [Last].
    const std::vector<std::wstring> file = {
        L"[First]",     L"a=1",     L"; comment", L"not a pair", L"  ",
        L"after blank", L"[Empty]", L"[Last]",    L"x=1",        L" y = 2 ",
    };
    struct Case {
        const wchar_t* section;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"first", {L"a=1", L"; comment", L"not a pair"}},
        {L"EMPTY", {}},                   // followed directly by another section
        {L"Last", {L"x=1", L" y = 2 "}},  // up to the end, untrimmed
        {L"Missing", {}},
    };
    for (const Case& c : cases) {
        // The preset entry shows that lines are appended after what out already holds rather than
        // replacing it.
        std::vector<std::wstring> out = {L"kept"};
        CHECK(AppendSectionLines(file, c.section, out) == static_cast<int>(c.lines.size()));
        std::vector<std::wstring> want = {L"kept"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        CHECK(out == want);
    }
    std::vector<std::wstring> out;
    CHECK(AppendSectionLines({L" [First]", L"a=1"}, L"First", out) == 0);  // no trimming of the header
    CHECK(AppendSectionLines({L"[First]"}, L"First", out) == 0);           // header is the last line
}
