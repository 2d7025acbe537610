#include "core/browser_prefs.h"

#include <cwctype>

#include "core/trim.h"

namespace {
std::wstring Upper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return upper;
}
}  // namespace

bool FindPrefsValue(const std::vector<std::wstring>& lines,
                    std::wstring_view key,
                    std::wstring& value,
                    int& index) {
    value.clear();
    index = -1;
    const std::wstring wanted = Upper(key);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Upper(Trim(lines[i])).find(wanted) == std::wstring::npos)
            continue;
        const std::wstring& line = lines[i];
        const size_t comma = line.find(L',');
        if (comma == std::wstring::npos) {
            value = line;
        } else {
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
