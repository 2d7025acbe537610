#include "core/strings_win.h"

#include <windows.h>

#include "core/strings.h"

std::wstring ExpandEnvVars(const std::wstring& text) {
    try {
        std::wstring out(text.size() + 256, L'\0');
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD needed =
                ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
            if (needed == 0)
                return text;
            if (needed <= out.size()) {
                out.resize(needed - 1);  // the count includes the NUL
                return out;
            }
            out.resize(needed);  // a variable may change between the calls: try again
        }
        return text;
    } catch (...) {
        return text;
    }
}

void InitThousandsSeparator() {
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) > 0)
        gThousandsSeparator = separator;
}
