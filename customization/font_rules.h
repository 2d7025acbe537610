// customization/font_rules.h — the font manager's rules on the names of the Fonts key: the shown name,
// the file a value names, the style a name implies, the fonts that must never be deleted and the screen
// font a font without a readable full name is drawn with. Window-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "customization/font_info.h"

// The value name without its first "(TrueType)" (any case), trimmed: "Arial Bold (TrueType)" -> "Arial Bold".
std::wstring FontDisplayName(std::wstring_view valueName);
// The value's text as a full path: a text with ":\" stays, anything else lies in `fontsFolder`.
std::wstring FontFilePath(std::wstring_view valueText, std::wstring_view fontsFolder);
// Bold for "BOLD" or "FETT", italic for "ITALIC" or "KURSIV" in the upper-cased name.
TFontStyles FontStyleFromName(std::wstring_view name);
// The upper-cased extension after the last "." ("TTF"), empty without one.
std::wstring FontFileExtension(std::wstring_view fileName);
// True for the value that names Tahoma's duplicate registration (a path ending in \TAHOMA_1.TTF).
bool IsSkippedFontValue(std::wstring_view valueName);

// A font the system's own user interface draws with, and why it is kept.
struct ProtectedFont {
    std::wstring_view family;
    std::wstring_view reason;
};
const std::vector<ProtectedFont>& ProtectedFonts();
// The entry protecting a font with this shown name (the family itself, or the family followed by a
// blank, "(" or ","), or null.
const ProtectedFont* FindProtectedFont(std::wstring_view name);

// The first screen font whose upper-cased name equals the upper-cased `name` or is contained in it
// ("Arial Bold" -> "Arial"); empty when none.
std::wstring MatchScreenFont(std::wstring_view name, const std::vector<std::wstring>& screenFonts);
