/*
 * Finds a preference line by a case-insensitive substring match and cuts the value text out of it.
 */
#include "core/browser_prefs.h"

#include <cwctype>

#include "core/strings.h"
#include "core/trim.h"

bool FindPrefsValue(const std::vector<std::wstring>& lines,
                    std::wstring_view key,
                    std::wstring& value,
                    int& index) {
    value.clear();
    index = -1;
    const std::wstring wanted = UpperCase(key);
    // The test is a substring match, so a key that is part of a longer name also matches, and the
    // first such line wins.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (UpperCase(Trim(lines[i])).find(wanted) == std::wstring::npos)
            continue;
        const std::wstring& line = lines[i];
        const size_t comma = line.find(L',');
        if (comma == std::wstring::npos) {
            value = line;
        } else {
            // Blanks, ')' and ';' are dropped anywhere after the comma, so quoted text keeps its
            // quotes but loses inner spaces.
            for (wchar_t c : Trim(std::wstring_view(line).substr(comma + 1))) {
                if (c != L' ' && c != L')' && c != L';')
                    value += c;
            }
        }
        index = static_cast<int>(i);
        return true;
    }
    return false;
}
