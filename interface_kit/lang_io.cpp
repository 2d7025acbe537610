// TLang's file side: reading a language or index file whatever its encoding, and replacing both
// files safely on export.
#include "interface_kit/lang.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/files.h"
#include "core/strings_win.h"
#include "core/text_file.h"
#include "core/win_handles.h"

namespace {

// No language file of ours comes near this; a larger one is refused rather than read.
constexpr LONGLONG kMaxLanguageFileBytes = 64LL << 20;

// The file's text, decoded by its byte-order mark or else from the ANSI code page.
std::optional<std::wstring> ReadLanguageText(const std::wstring& path) {
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        DebugLog(L"language file cannot be opened (error " + std::to_wstring(GetLastError()) + L"): " + path);
        return std::nullopt;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxLanguageFileBytes) {
        DebugLog(L"language file too large or of unknown size: " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
         got != bytes.size())) {
        DebugLog(L"language file cannot be read (error " + std::to_wstring(GetLastError()) + L"): " + path);
        return std::nullopt;
    }
    if (std::optional<std::wstring> text = DecodeMarkedText(bytes))
        return text;
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Replaces `path` whole with `bytes`: written beside it under a temporary name first, so a
// failed write never leaves a truncated file in place of the old one.
bool ReplaceFileWith(const std::wstring& path, const void* data, size_t size) {
    const std::wstring temporary = path + L".tmp";
    {
        UniqueFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            DebugLog(L"cannot create " + temporary + L" (error " + std::to_wstring(GetLastError()) + L")");
            return false;
        }
        DWORD written = 0;
        if (size > 0 &&
            (!WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) || written != size)) {
            DebugLog(L"cannot write " + temporary + L" (error " + std::to_wstring(GetLastError()) + L")");
            file.Reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DebugLog(L"cannot replace " + path + L" (error " + std::to_wstring(GetLastError()) + L")");
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool LoadList(const std::wstring& path, LangList& list) {
    if (!FileExists(path))
        return true;
    std::optional<std::wstring> text = ReadLanguageText(path);
    if (!text)
        return false;
    list.Assign(*text);
    return true;
}

}  // namespace

bool TLang::Load_Translation(const std::wstring& translationFile, const std::wstring& indexFile) {
    const bool translationRead = LoadList(translationFile, Translation);
    const bool indexRead = LoadList(indexFile, Index);
    DebugLog(L"TranslationCount=" + std::to_wstring(Translation.Count()));
    return translationRead && indexRead;
}

bool TLang::Save_Translation(const std::wstring& translationFile, const std::wstring& indexFile) const {
    const std::wstring indexText = Index.Text();
    const std::string ansi = WideToAnsi(indexText);
    const bool indexWritten = ReplaceFileWith(indexFile, ansi.data(), ansi.size());
    const std::vector<std::uint8_t> bytes = TranslationFileBytes(Translation);
    const bool translationWritten = ReplaceFileWith(translationFile, bytes.data(), bytes.size());
    return indexWritten && translationWritten;
}
