/*
 * Checks TypeAhead and FindPrefixMatch against six fixed rows, giving each keystroke an explicit
 * time so the pause rule is tested without a clock. Each table case replays its keys and carries a
 * successful result forward as the current row, as a control would. Only the last result of each
 * case is compared.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/forms/type_ahead.h"

namespace {

// Two rows start with a and three with b, in mixed case, which the cases below rely on.
const std::vector<std::wstring> kRows = {L"Apple",     L"apricot",    L"Banana",
                                         L"Blueberry", L"blackberry", L"Cherry"};

std::wstring RowText(int i) {
    return kRows[static_cast<std::size_t>(i)];
}

struct Keystroke {
    wchar_t ch;
    // Milliseconds, compared against TypeAhead::kResetMs.
    std::uint64_t at;
};

}  // namespace

TEST_CASE("type-ahead: typed letters select the next matching row") {
    struct Case {
        const char* name;
        int current;
        std::vector<Keystroke> keys;
        int expected;
    };
    // Sample traces. Typing b, l, a from no selection goes Banana (2), Blueberry (3), blackberry
    // (4). Typing b three times gives 2 first; then "bb" matches nothing and falls back to b from
    // row 3, giving 3, and the third b gives 4. After b, a c at 900 ms makes "bc" (no match, -1),
    // while a c at 1500 ms starts fresh and finds Cherry (5).
    const Case cases[] = {
        {"first letter from no selection", -1, {{L'b', 0}}, 2},
        {"first letter moves past the current row", 2, {{L'b', 0}}, 3},
        {"first letter wraps around", 4, {{L'a', 0}}, 0},
        {"case does not matter", -1, {{L'C', 0}}, 5},
        {"a longer prefix keeps a current row that still fits", 0, {{L'a', 0}, {L'p', 100}, {L'r', 200}}, 1},
        {"a longer prefix narrows to its row", -1, {{L'b', 0}, {L'l', 100}, {L'a', 200}}, 4},
        {"the prefix is forgotten after a pause", 3, {{L'b', 0}, {L'c', 1500}}, 5},
        {"the prefix is kept within the pause", 3, {{L'b', 0}, {L'c', 900}}, -1},
        {"the same letter again cycles", -1, {{L'b', 0}, {L'b', 100}, {L'b', 200}}, 4},
        {"no row matches", 1, {{L'z', 0}}, -1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TypeAhead typeAhead;
        int current = c.current;
        int result = -1;
        for (const Keystroke& k : c.keys) {
            result = typeAhead.Type(k.ch, k.at, current, static_cast<int>(kRows.size()), RowText);
            // A failed match leaves the current row as it was.
            if (result >= 0)
                current = result;
        }
        CHECK(result == c.expected);
    }
}

TEST_CASE("type-ahead: which characters belong to the search") {
    TypeAhead typeAhead;
    CHECK(typeAhead.Accepts(L'a', 0));
    CHECK(typeAhead.Accepts(L'\u00e4', 0));
    CHECK_FALSE(typeAhead.Accepts(L'\r', 0));
    CHECK_FALSE(typeAhead.Accepts(L'\x1b', 0));
    CHECK_FALSE(typeAhead.Accepts(L' ', 0));  // a first space toggles, it does not search
    (void)typeAhead.Type(L'p', 1000, -1, 0, RowText);
    CHECK(typeAhead.Accepts(L' ', 1500));        // "program files"
    CHECK_FALSE(typeAhead.Accepts(L' ', 2500));  // after the pause it is a first space again
}

TEST_CASE("type-ahead: empty lists and the prefix match helper") {
    TypeAhead typeAhead;
    CHECK(typeAhead.Type(L'a', 0, -1, 0, RowText) == -1);
    CHECK(typeAhead.Prefix() == L"a");
    typeAhead.Reset();
    CHECK(typeAhead.Prefix().empty());
    const int n = static_cast<int>(kRows.size());
    CHECK(FindPrefixMatch(L"", 0, n, RowText) == -1);
    CHECK(FindPrefixMatch(L"BLUE", 0, n, RowText) == 3);
    // The start row itself is checked first.
    CHECK(FindPrefixMatch(L"b", 3, n, RowText) == 3);
    CHECK(FindPrefixMatch(L"a", 99, n, RowText) == 0);  // a start past the end is clamped
    // A prefix longer than every row matches nothing.
    CHECK(FindPrefixMatch(L"Cherry pie", 0, n, RowText) == -1);
}
