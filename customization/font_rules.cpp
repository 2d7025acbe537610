// customization/font_rules.cpp — the font manager's name rules.
#include "customization/font_rules.h"

#include "core/strings.h"
#include "core/trim.h"

// Finds "(TRUETYPE)" in an upper-cased copy and erases 10 characters at the same index of the
// original, which relies on UpperAscii keeping every character's position. Only the first
// occurrence goes, so "Tahoma (TrueType)" becomes "Tahoma " and then "Tahoma".
std::wstring FontDisplayName(std::wstring_view valueName) {
    std::wstring name(valueName);
    const std::wstring upper = UpperAscii(name);
    const std::size_t at = upper.find(L"(TRUETYPE)");
    if (at != std::wstring::npos)
        name.erase(at, 10);
    return Trim(name);
}

// Any ":\" anywhere in the text counts as a full path; a text without one, such as a UNC path or a
// bare file name, gets the folder and a backslash in front.
std::wstring FontFilePath(std::wstring_view valueText, std::wstring_view fontsFolder) {
    if (valueText.find(L":\\") != std::wstring_view::npos)
        return std::wstring(valueText);
    return std::wstring(fontsFolder) + L"\\" + std::wstring(valueText);
}

// Plain substring tests, so a name such as "Semibold" also counts as bold.
TFontStyles FontStyleFromName(std::wstring_view name) {
    const std::wstring upper = UpperAscii(std::wstring(name));
    auto has = [&](const wchar_t* part) { return upper.find(part) != std::wstring::npos; };
    return {has(L"BOLD") || has(L"FETT"), has(L"ITALIC") || has(L"KURSIV")};
}

// Only the part after the last dot counts: "a.b.ttf" gives "TTF" and "font." gives empty.
std::wstring FontFileExtension(std::wstring_view fileName) {
    const std::size_t dot = fileName.find_last_of(L'.');
    if (dot == std::wstring_view::npos)
        return {};
    return UpperAscii(std::wstring(fileName.substr(dot + 1)));
}

// Only a value name holding a backslash can match; a bare "TAHOMA_1.TTF" gives false, while the
// file name after the last backslash matches in any case.
bool IsSkippedFontValue(std::wstring_view valueName) {
    const std::size_t slash = valueName.find_last_of(L'\\');
    return slash != std::wstring_view::npos &&
           UpperAscii(std::wstring(valueName.substr(slash + 1))) == L"TAHOMA_1.TTF";
}

// Built once on the first call; the string_views point at string literals, so the returned entries
// and the pointers from FindProtectedFont stay valid for the program's life.
const std::vector<ProtectedFont>& ProtectedFonts() {
    static const std::vector<ProtectedFont> fonts = {
        {L"Tahoma", L"dialogs, menus and captions of Windows XP (MS Shell Dlg 2)"},
        {L"Segoe UI", L"captions, menus and dialogs from Windows Vista on"},
        {L"Segoe MDL2 Assets", L"the symbols of the Windows 10 user interface"},
        {L"Microsoft Sans Serif", L"the dialog font MS Shell Dlg stands for"},
        {L"MS Sans Serif", L"dialogs of older programs"},
        {L"MS Serif", L"older programs' serif text"},
        {L"Marlett", L"the caption buttons, check marks and scroll-bar arrows of every window"},
        {L"Arial", L"the substitute for Helvetica and many missing faces"},
        {L"Courier", L"the fixed-pitch substitute of programs and printers"},
        {L"Times New Roman", L"the substitute for Times and many missing serif faces"},
        {L"Symbol", L"mathematical and Greek characters of documents"},
        {L"Wingdings", L"bullets and symbols of documents and dialogs"},
        {L"Webdings", L"symbols of web pages and dialogs"},
        {L"Lucida Console", L"the console window's font"},
        {L"Consolas", L"the console window's font from Windows 10 on"},
        {L"Small Fonts", L"tool-window captions and small print"},
        {L"System", L"the system's own raster font"},
        {L"Fixedsys", L"the fixed-pitch system font"},
        {L"Terminal", L"the console's raster font"},
        {L"MS UI Gothic", L"the Japanese user interface"},
        {L"Meiryo UI", L"the Japanese user interface from Windows Vista on"},
        {L"Yu Gothic UI", L"the Japanese user interface from Windows 8.1 on"},
        {L"Malgun Gothic", L"the Korean user interface"},
        {L"Microsoft YaHei", L"the Simplified Chinese user interface"},
        {L"Microsoft JhengHei", L"the Traditional Chinese user interface"},
        {L"SimSun", L"the Simplified Chinese user interface of Windows XP"},
        {L"MingLiU", L"the Traditional Chinese user interface of Windows XP"},
        {L"Gulim", L"the Korean user interface of Windows XP"},
    };
    return fonts;
}

// Family names act as prefixes, and the next character must end the word: "Arial Black" and
// "Courier New" match Arial and Courier, while "Arialic" matches nothing. The first entry in list
// order wins, and a name shorter than a family never matches it because compare then sees unequal
// lengths.
const ProtectedFont* FindProtectedFont(std::wstring_view name) {
    const std::wstring upper = UpperAscii(Trim(std::wstring(name)));
    for (const ProtectedFont& font : ProtectedFonts()) {
        const std::wstring family = UpperAscii(std::wstring(font.family));
        if (upper.compare(0, family.size(), family) != 0)
            continue;
        if (upper.size() == family.size())
            return &font;
        const wchar_t next = upper[family.size()];
        if (next == L' ' || next == L'(' || next == L',')
            return &font;
    }
    return nullptr;
}

// Empty screen-font names are skipped because an empty string is contained in every name. The
// first hit in `screenFonts` order wins, so with "Arial" listed before "Arial Narrow", "Arial
// Narrow Bold" gets "Arial"; `name` is not trimmed.
std::wstring MatchScreenFont(std::wstring_view name, const std::vector<std::wstring>& screenFonts) {
    const std::wstring upper = UpperAscii(std::wstring(name));
    for (const std::wstring& font : screenFonts) {
        const std::wstring face = UpperAscii(font);
        if (!face.empty() && (face == upper || upper.find(face) != std::wstring::npos))
            return font;
    }
    return {};
}
