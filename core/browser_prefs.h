// core/browser_prefs.h — looking a setting up in the lines of a Firefox preference file
// (prefs.js): user_pref("name", value);. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The first line whose trimmed form contains `key` (both compared in upper case): `value` is the
// part after its first "," with blanks, ")" and ";" removed (a line without "," whole), `index`
// its position. False, the empty text and -1 when no line contains the key.
bool FindPrefsValue(const std::vector<std::wstring>& lines,
                    std::wstring_view key,
                    std::wstring& value,
                    int& index);
