/*
 * Helpers to upper-case and compare names the way CharUpperBuffW folds them, and to read and write
 * the exception list files. UpperCaseInPlace folds ASCII letters itself and passes the whole text
 * to CharUpperBuffW only when some character is above 0x7F. CompareUpperCased folds only the
 * characters that differ. ReadListFile decodes a file by its byte-order mark and otherwise as
 * ANSI. WriteListFile writes ANSI when every character maps exactly and UTF-8 otherwise, through a
 * ".new" file that is then moved over the target.
 */
#include "maintenance/drive_cleaner_text.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/strings_win.h"
#include "core/text_file.h"
#include "core/win_handles.h"

std::wstring UpperCased(std::wstring_view text) {
    std::wstring out(text);
    UpperCaseInPlace(out);
    return out;
}

void UpperCaseInPlace(std::wstring& text) {
    bool ascii = true;
    // Letters already upper-cased here come out of CharUpperBuffW unchanged, so the second pass
    // only affects the non-ASCII characters.
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c > 0x7F)
            ascii = false;
    }
    if (!ascii && !text.empty())
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
}

namespace {
// One character upper-cased as CharUpperBuff does it in a whole text (character by character).
wchar_t UpperChar(wchar_t c) {
    if (c < 0x80)
        return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    CharUpperBuffW(&c, 1);
    return c;
}
}  // namespace

int CompareUpperCased(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    // Equal characters are skipped without being folded. For "abc" against "ABD", a/A and b/B fold
    // the same, and C against D gives -1.
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        const wchar_t x = UpperChar(a[i]), y = UpperChar(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter comes first: "AB" sorts before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {
bool ReadAllBytes(const std::wstring& file, std::string& bytes) {
    UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return false;
    LARGE_INTEGER size;
    // Files over 64 MiB (67,108,864 bytes) are refused.
    if (!GetFileSizeEx(handle.Get(), &size) || size.QuadPart > (64 << 20))
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file counts as read without calling ReadFile.
    return bytes.empty() ||
           (ReadFile(handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
            got == bytes.size());
}

// The text in the ANSI code page; false when a character has no exact form there.
bool ToAnsiExactly(const std::wstring& text, std::string& out) {
    out.clear();
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    // The first call only measures. WC_NO_BEST_FIT_CHARS stops look-alike substitutions, so a
    // missing character sets usedDefault.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(),
                        n, nullptr, &usedDefault);
    return !usedDefault;
}

}  // namespace

bool ReadListFile(const std::wstring& file, std::vector<std::wstring>& lines) {
    lines.clear();
    std::string bytes;
    if (!ReadAllBytes(file, bytes))
        return false;
    std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::optional<std::wstring> text = DecodeMarkedText(raw);
    // Text without a byte-order mark is read as ANSI.
    lines = SplitLines(text ? *text : AnsiToWide(bytes));
    return true;
}

bool WriteListFile(const std::wstring& file, const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text.append(line).append(L"\r\n");
    std::string bytes;
    if (!ToAnsiExactly(text, bytes))
        bytes = "\xEF\xBB\xBF" + WideToUtf8(text);
    const std::wstring temporary = file + L".new";
    {
        UniqueFileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle)
            return false;
        DWORD written = 0;
        if (!bytes.empty() &&
            (!WriteFile(handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
             written != bytes.size())) {
            // The handle is closed before the delete because the file was opened without sharing.
            handle.Reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only list is still replaced
    // If the move fails, the old list file remains in place.
    if (!MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
