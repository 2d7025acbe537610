// maintenance/rc_paths.cpp — the registry optimizer's path building blocks: cleaning a stored
// command line into the file it names, and the file and folder tests that only trust local
// fixed drives.
#include <windows.h>

#include <utility>
#include <vector>

#include "core/command_line_path.h"
#include "core/files.h"
#include "core/strings_win.h"
#include "core/win_handles.h"
#include "core/wow64.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

namespace {

// Each component holding "~" (and no wildcard) replaced by the name a directory search returns;
// components that cannot be found stay as they are.
std::wstring LongFormOfShortPath(const std::wstring& path) {
    // Builds the long form one component at a time. Each probe is the already resolved prefix plus
    // the current part, because cFileName holds only the last name. For example,
    // "C:\PROGRA~1\App.exe" keeps "C:", then probes "C:\PROGRA~1" and takes the found folder's
    // name, then keeps "App.exe".
    std::wstring result;
    size_t from = 0;
    // Using "<=" runs one more pass after a trailing "\", with an empty part, so that separator
    // survives; an empty path returns empty.
    while (from <= path.size()) {
        size_t slash = path.find(L'\\', from);
        const std::wstring part =
            path.substr(from, slash == std::wstring::npos ? std::wstring::npos : slash - from);
        std::wstring resolved = part;
        if (part.find(L'~') != std::wstring::npos && part.find_first_of(L"*?") == std::wstring::npos) {
            WIN32_FIND_DATAW data;
            const std::wstring probe = result + part;
            HANDLE find = FindFirstFileW(probe.c_str(), &data);
            if (find != INVALID_HANDLE_VALUE) {
                resolved = data.cFileName;
                FindClose(find);
            }
        }
        result += resolved;
        // The last component is appended without a separator.
        if (slash == std::wstring::npos)
            break;
        result += L'\\';
        from = slash + 1;
    }
    return result;
}

// A second search, made while a Wow64RedirectionOff object is alive. A directory of that name
// counts as not found.
bool FileFoundNative(const std::wstring& path) {
    Wow64RedirectionOff off;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Empty text gives empty. Otherwise the program is taken from the command line, short names are
// lengthened, and paths into a library or installer cache are dropped, so no finding is made for
// them.
std::wstring TRegistryCleaner::CleanFilePath(const std::wstring& text) const {
    if (text.empty())
        return {};
    std::wstring path = ExtractExeFromCommandLine(text);
    // Lengthening is tried only when "~1" appears somewhere in the path; each component holding
    // "~" is then resolved.
    if (path.find(L"~1") != std::wstring::npos)
        path = LongFormOfShortPath(path);
    if (IsPathThroughFile(path))
        return {};
    return path;
}

// "Present" is also the answer for anything that must not be reported as missing: a drive outside
// HDDS under FLAG_CHECK_ONLY_HDDS, or a wildcard path. The native view is asked only when
// use64BitView is set.
bool TRegistryCleaner::FileIsPresent(const std::wstring& path) const {
    if (path.empty())
        return false;
    if (FLAG_CHECK_ONLY_HDDS && HDDS.find(RcUpper(path.substr(0, 1))[0]) == std::wstring::npos)
        return true;
    // Wildcards would make a directory search match other files.
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return true;
    if (FileExists(path))
        return true;
    return system_.use64BitView && FileFoundNative(path);
}

// Only drive paths can be missing. While fileTestsDepth_ is non-zero, each result is kept in
// fileTests_, so the same path is tested on disk once; at zero every call tests again.
bool TRegistryCleaner::IsMissingFile(const std::wstring& path) const {
    if (!HasDrivePathForm(path))
        return false;
    if (fileTestsDepth_ == 0)
        return !FileIsPresent(path);
    auto found = fileTests_.find(path);
    if (found == fileTests_.end())
        found = fileTests_.emplace(path, FileIsPresent(path)).first;
    return !found->second;
}

// The path is expanded and given a trailing "\", so "%WINDIR%\Temp" is tested as its expanded
// folder. An empty path becomes "\" and counts as present.
bool TRegistryCleaner::FolderIsPresent(const std::wstring& path) const {
    std::wstring folder = ExpandEnvVars(path);
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    if (folder == L"\\")
        return true;
    if (FLAG_CHECK_ONLY_HDDS && HDDS.find(RcUpper(folder.substr(0, 1))[0]) == std::wstring::npos)
        return true;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only "not there" counts as missing; any other failure (access, device) as present.
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
               error != ERROR_INVALID_NAME && error != ERROR_BAD_NETPATH && error != ERROR_INVALID_DRIVE;
    }
    // A file with the folder's name is not a folder.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Works only in the 64-bit view on Windows major version 6 or later; otherwise the text returns
// unchanged.
std::wstring TRegistryCleaner::ReplaceProgramFiles64(const std::wstring& text) const {
    if (!system_.use64BitView || system_.windowsMajor < 6)
        return text;
    // Each text is searched without case in the original; replacements never overlap.
    std::vector<std::pair<std::wstring, std::wstring>> swaps;
    // Patterns are upper-cased to match the upper copy. Empty pairs are skipped because an empty
    // pattern would match at `from` every time and never advance.
    auto swap = [&](const std::wstring& from, const std::wstring& to) {
        if (!from.empty() && !to.empty())
            swaps.emplace_back(RcUpper(from), to);
    };
    swap(L"%PROGRAMFILES%", ProgramDir_W6432);
    swap(L"%COMMONPROGRAMFILES%", system_.commonProgramW6432);
    if (!system_.nativeSystemFolder.empty()) {
        const std::wstring native = system_.nativeSystemFolder + L"\\";
        swap(L"%SYSTEMROOT%\\SYSTEM32\\", native);
        swap(L"%WINDIR%\\SYSTEM32\\", native);
        if (!system_.systemFolder.empty())
            swap(system_.systemFolder + L"\\", native);
    }
    // RcUpper keeps one character per character, so positions found in `upper` index `text`
    // directly.
    const std::wstring upper = RcUpper(text);
    std::wstring result;
    size_t from = 0;
    bool replaced = false;
    while (true) {
        size_t at = std::wstring::npos;
        const std::pair<std::wstring, std::wstring>* found = nullptr;
        for (const auto& candidate : swaps) {
            const size_t position = upper.find(candidate.first, from);
            // The strict "<" picks the earliest match; at the same position, the pattern added
            // first wins.
            if (position < at) {
                at = position;
                found = &candidate;
            }
        }
        if (!found)
            break;
        // The unmatched stretch is copied from the original, so its case is kept.
        result.append(text, from, at - from).append(found->second);
        from = at + found->first.size();
        replaced = true;
    }
    if (!replaced)
        return text;
    result.append(text, from, std::wstring::npos);
    // A leading "@" is dropped only after some replacement. Unchanged text keeps it, because it
    // returned above.
    if (!result.empty() && result[0] == L'@')
        result.erase(0, 1);
    return result;
}
