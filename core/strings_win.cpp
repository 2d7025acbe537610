/*
 * Converts text between UTF-16 and the ANSI or UTF-8 code page, expands environment references and
 * reads the locale's thousands separator. Each conversion calls the system twice: once without a
 * buffer to learn the length, then into a buffer of exactly that size.
 */
#include "core/strings_win.h"

#include <windows.h>

#include "core/strings.h"

namespace {
std::wstring Decode(UINT codePage, std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    // A failed sizing call returns 0, which gives an empty result instead of a negative size.
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
    return text;
}

std::string Encode(UINT codePage, std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
}  // namespace

std::wstring AnsiToWide(std::string_view bytes) {
    return Decode(CP_ACP, bytes);
}

std::string WideToAnsi(std::wstring_view text) {
    return Encode(CP_ACP, text);
}

std::wstring Utf8ToWide(std::string_view bytes) {
    return Decode(CP_UTF8, bytes);
}

std::string WideToUtf8(std::wstring_view text) {
    return Encode(CP_UTF8, text);
}

std::wstring ExpandEnvVars(const std::wstring& text) {
    try {
        std::wstring out(text.size() + 256, L'\0');
        // The buffer starts at the text's size plus 256; when the system reports a larger need,
        // the buffer grows to that size and the call is repeated, at most four calls in all.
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
    // On failure the earlier separator stays; the assignment stops at the NUL the call writes.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) > 0)
        gThousandsSeparator = separator;
}
