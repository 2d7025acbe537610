#include "core/placeholder.h"

#include <doctest/doctest.h>

TEST_CASE("placeholders: every marker, a-z without case, the value never searched again") {
    struct Case {
        const wchar_t* text;
        const wchar_t* marker;
        const wchar_t* value;
        const wchar_t* filled;
    };
    const Case cases[] = {
        {L"Es wurden %1 Probleme gefunden.", L"%1", L"7", L"Es wurden 7 Probleme gefunden."},
        {L"%1 von %1", L"%1", L"3", L"3 von 3"},  // every occurrence, not the first only
        {L"<font color=%COL%>a</font><b %col%>", L"%col%", L"#000000",  // the case of the marker's letters
         L"<font color=#000000>a</font><b #000000>"},
        {L"ohne Marke", L"%1", L"9", L"ohne Marke"},  // missing marker: unchanged
        {L"", L"%1", L"9", L""},
        {L"Benutzer \"%1\"", L"%1", L"%1%1", L"Benutzer \"%1%1\""},  // a value holding the marker stays
        {L"%2 und %1", L"%1", L"%2", L"%2 und %2"},  // the value is not searched for the marker
        {L"%11", L"%1", L"x", L"x1"},                // "%1" is also the start of "%11"
        {L"%%%", L"%%", L"#", L"#%"},                // occurrences do not overlap
        {L"Größe %ä%", L"%Ä%", L"!", L"Größe %ä%"},  // only a-z/A-Z compare without case
        {L"Text %1", L"", L"x", L"Text %1"},         // an empty marker changes nothing
        {L"%1", L"%1", L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text).size());
        CAPTURE(std::wstring(c.marker).size());
        CHECK(FillPlaceholder(c.text, c.marker, c.value) == c.filled);
    }
}
