/*
 * Turns a stored command line into a file path. Environment references are expanded, the pure cuts
 * of command_line_rules strip wrappers, quotes and switches, and LocateInSearchFolders looks bare
 * names up in gSystemFolder, gWindowsFolder, the native System folder under WOW64 and
 * gPathFolders. Until LoadPathFolders has filled gPathFolders, the PATH part of the search finds
 * nothing.
 */
#include "core/command_line_path.h"

#include <windows.h>

#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/system_text.h"
#include "core/trim.h"
#include "core/wow64.h"

std::vector<std::wstring> gPathFolders;

namespace {
// The first folder in which folder + "\" + name is a file; the empty text when none.
std::wstring FirstExisting(const std::vector<std::wstring>& folders, const std::wstring& name) {
    for (const std::wstring& folder : folders) {
        std::wstring candidate = folder + L"\\" + name;
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

// Short (8.3) components made long, as the file system reports them; unchanged on failure.
std::wstring LongPathOf(const std::wstring& path) {
    return QuerySystemText(
               [&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(path.c_str(), buffer, size); })
        .value_or(path);
}
}  // namespace

void LoadPathFolders() {
    std::wstring path;
    GetEnvironmentValue(L"PATH", path, true);
    gPathFolders = ParsePathFolders(path);
}

bool ExpandEnvironmentInPlace(std::wstring& text) {
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    // ExpandEnvironmentStringsW counts the NUL in its result and returns a larger count when the
    // buffer was too short. Up to three tries follow an environment that grows in between, and a
    // zero count at any step means failure.
    for (int attempt = 0; attempt < 3 && needed > 0; ++attempt) {
        std::wstring expanded(needed, L'\0');
        DWORD got = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
        if (got == 0)
            return false;
        if (got <= needed) {
            expanded.resize(got - 1);  // the count includes the NUL
            text = std::move(expanded);
            return true;
        }
        needed = got;  // the environment grew in between
    }
    return false;
}

bool GetEnvironmentValue(const std::wstring& name, std::wstring& value, bool expand) {
    value.clear();
    auto read = QuerySystemText(
        [&](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(name.c_str(), buffer, size); });
    if (!read)
        return false;
    std::wstring text = std::move(*read);
    if (expand)
        ExpandEnvironmentInPlace(text);
    value = std::move(text);
    return true;
}

std::wstring LocateInSearchFolders(const std::wstring& name) {
    // Any name holding ":\" counts as a full path and comes back untouched, as does the empty
    // name.
    if (name.empty() || name.find(L":\\") != std::wstring::npos)
        return name;
    std::wstring found = FirstExisting({gSystemFolder, gWindowsFolder}, name);
    if (!found.empty())
        return found;
    // Under WOW64 the native System folder is searched while Wow64RedirectionOff lives. If nothing
    // is found there, the PATH is searched both inside this block and again below with redirection
    // restored.
    if (gIsWow64) {
        Wow64RedirectionOff native;
        found = FirstExisting({gSystemFolder}, name);
        if (found.empty())
            found = FirstExisting(gPathFolders, name);
    }
    if (found.empty())
        found = FirstExisting(gPathFolders, name);
    return found.empty() ? name : found;
}

std::wstring ExtractExeFromCommandLine(const std::wstring& line) {
    std::wstring text = line;
    if (text.find(L'%') != std::wstring::npos)
        ExpandEnvironmentInPlace(text);
    text = CutExecutableCommandLine(text);
    if (text.empty())
        return text;
    return FinishExecutableCut(LocateInSearchFolders(text));
}

std::wstring ExtractTargetFromCommandLine(const std::wstring& line) {
    std::wstring text = line;
    ExpandEnvironmentInPlace(text);
    text = CutTargetCommandLine(text);
    // A "~1" marks a short name, and only the text before the first blank is made long. So
    // "C:\PROGRA~1\x.exe arg" yields the long form of "C:\PROGRA~1\x.exe", or that text itself
    // when GetLongPathNameW fails.
    if (text.find(L"~1") != std::wstring::npos)
        text = LongPathOf(BeforeFirstBlank(text));
    text = CutAtFileExtension(text);
    if (text.empty())
        return text;
    return LocateInSearchFolders(text);
}
