/*
 * Checks the text rules the font page builds its rows from: display names and styles taken from
 * Fonts value names, file paths and extensions, which values are skipped, which families are
 * protected from deletion, and which screen font draws a font whose file has no full name.
 */
#include "customization/font_rules.h"

#include <doctest/doctest.h>

TEST_CASE("Font names, files and styles from the Fonts key") {
    struct Case {
        const wchar_t* valueName;
        const wchar_t* name;
        bool bold, italic;
    };
    // The second case shows that "(TrueType)" is matched without regard to case and only its first
    // occurrence is removed, while the outer blanks are trimmed and inner ones stay. "Fett" and
    // "Kursiv" count as bold and italic, and a name without the suffix comes back unchanged.
    const Case cases[] = {
        {L"Arial Bold (TrueType)", L"Arial Bold", true, false},
        {L"  Verdana (truetype) (TrueType) ", L"Verdana  (TrueType)", false, false},  // only the first goes
        {L"Courier New Fett Kursiv (TrueType)", L"Courier New Fett Kursiv", true, true},
        {L"Georgia Italic", L"Georgia Italic", false, true},
        {L"MS Sans Serif 8,10,12,14,18,24", L"MS Sans Serif 8,10,12,14,18,24", false, false},
    };
    for (const Case& c : cases) {
        // Records the length of the failing case's value name, which is enough to tell the cases
        // apart.
        CAPTURE(std::wstring(c.valueName).size());
        CHECK(FontDisplayName(c.valueName) == c.name);
        CHECK(FontStyleFromName(c.name) == TFontStyles{c.bold, c.italic});
    }
    // A bare file name is joined to the fonts folder with one backslash, while a value that is
    // already a full path is kept as it stands.
    CHECK(FontFilePath(L"arial.ttf", L"C:\\Windows\\Fonts") == L"C:\\Windows\\Fonts\\arial.ttf");
    CHECK(FontFilePath(L"D:\\My Fonts\\x.ttf", L"C:\\Windows\\Fonts") == L"D:\\My Fonts\\x.ttf");
    // Only the last path component is searched for the dot, so the dot in "a.b" does not count.
    // The result is upper case, and a name with no dot gives an empty extension.
    CHECK(FontFileExtension(L"C:\\a.b\\SSERIFE.FON") == L"FON");
    CHECK(FontFileExtension(L"C:\\Fonts\\x.ttf") == L"TTF");
    CHECK(FontFileExtension(L"noext") == L"");
    CHECK(IsSkippedFontValue(L"C:\\Windows\\Fonts\\tahoma_1.ttf"));
    CHECK_FALSE(IsSkippedFontValue(L"TAHOMA_1.TTF"));  // a name without a backslash is never skipped
}

TEST_CASE("The user interface's fonts are protected, others are not") {
    struct Case {
        const wchar_t* name;
        const wchar_t* family;  // null: deletable
    };
    // Matching ignores case and needs the protected family to end at a word: "Arial Narrow" is
    // protected under Arial, but "Arialic Hollow" is not.
    const Case cases[] = {
        {L"Arial Narrow", L"Arial"},
        {L"Courier New", L"Courier"},
        {L"MS Sans Serif 8,10,12,14,18,24", L"MS Sans Serif"},
        {L"Tahoma", L"Tahoma"},
        {L"Segoe UI Semibold", L"Segoe UI"},
        {L"segoe ui symbol", L"Segoe UI"},
        {L"Marlett", L"Marlett"},
        {L"Microsoft Sans Serif", L"Microsoft Sans Serif"},
        {L"Lucida Console", L"Lucida Console"},
        {L"Verdana", nullptr},
        {L"Arialic Hollow", nullptr},  // a family that merely begins with the letters
        {L"Systematic", nullptr},
        {L"Georgia Bold", nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.name).size());
        const ProtectedFont* found = FindProtectedFont(c.name);
        if (!c.family) {
            CHECK(found == nullptr);
        } else {
            REQUIRE(found != nullptr);
            CHECK(found->family == c.family);
            // Every protected entry carries a reason as well as its family.
            CHECK_FALSE(found->reason.empty());
        }
    }
}

TEST_CASE("A font without a full name is drawn with the first matching screen font") {
    // The list's order decides ties: "arial black" matches "Arial" because that entry comes before
    // "Arial Black", and the comparison ignores case.
    const std::vector<std::wstring> screen = {L"Fixedsys", L"Arial", L"Arial Black", L"Small Fonts"};
    CHECK(MatchScreenFont(L"Arial Bold", screen) == L"Arial");
    CHECK(MatchScreenFont(L"arial black", screen) == L"Arial");  // the first match wins
    CHECK(MatchScreenFont(L"Small Fonts", screen) == L"Small Fonts");
    CHECK(MatchScreenFont(L"Verdana", screen) == L"");
}
