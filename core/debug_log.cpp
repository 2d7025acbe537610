#include "core/debug_log.h"

#include <windows.h>

#include <string>

void DebugLog(std::wstring_view text) noexcept {
    try {
        std::wstring line = L"CX2016: ";
        line.append(text);
        line.append(L"\n");
        ::OutputDebugStringW(line.c_str());
    } catch (...) {
        // Out of memory while logging: nothing sensible is left to do.
    }
}
