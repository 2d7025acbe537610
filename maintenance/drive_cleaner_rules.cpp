/*
 * Provides string rules for the drive cleaner: wildcard and mask-list matching of names and paths,
 * a quick test on a mask's ending that rules out a category mask before full matching, the fixed
 * mask tables of the whole-drive scan, exception tests, and expansion of path macros and profile
 * names. Most functions expect names, paths and masks already upper-cased and compare them
 * exactly; only the ASCII helpers fold case themselves, and only for a to z. Nothing keeps state
 * except the mask tables, each built once on first use.
 */
#include "maintenance/drive_cleaner_rules.h"

#include "core/strings.h"

namespace {
wchar_t AsciiUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Position of an ASCII token in the text without regard to case, npos when absent.
size_t FindAsciiNoCase(std::wstring_view text, std::wstring_view token, size_t from = 0) {
    // An empty token, or one longer than the text, is never found, so ReplaceAllAsciiNoCase
    // returns such text unchanged.
    if (token.empty() || text.size() < token.size())
        return std::wstring_view::npos;
    for (size_t i = from; i + token.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < token.size() && AsciiUpper(text[i + k]) == AsciiUpper(token[k]))
            ++k;
        if (k == token.size())
            return i;
    }
    return std::wstring_view::npos;
}
}  // namespace

bool MatchesWildcard(std::wstring_view name, std::wstring_view mask) {
    // Lazy stars: on a mismatch go back to the last star and let it take one more character.
    size_t n = 0, m = 0;
    size_t starMask = std::wstring_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == L'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == L'?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (starMask != std::wstring_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "ABC" fits "ABC*".
    while (m < mask.size() && mask[m] == L'*')
        ++m;
    return m == mask.size();
}

int MatchMaskList(std::wstring_view upperName,
                  std::wstring_view upperPath,
                  const std::vector<std::wstring>& masks) {
    for (size_t i = 0; i < masks.size(); ++i) {
        const std::wstring& mask = masks[i];
        // An empty mask ends the search at once with -1, even if a later mask would match.
        if (mask.empty())
            return -1;
        // Only masks starting with a star are wildcards. Any other mask must equal the name or the
        // full path, with '?' taken literally.
        if (mask[0] == L'*' && MatchesWildcard(upperName, mask))
            return static_cast<int>(i);
        if (upperName == mask || upperPath == mask)
            return static_cast<int>(i);
    }
    return -1;
}

bool MatchesCategoryMask(std::wstring_view upperName, std::wstring_view upperMask) {
    // "*" and "*.*" match any name, including one without a dot, which the wildcard matcher would
    // reject for "*.*".
    if (upperMask == L"*" || upperMask == L"*.*")
        return true;
    return MatchesWildcard(upperName, upperMask);
}

bool MayMatchCategoryMask(std::wstring_view name, std::wstring_view upperMask) {
    size_t tail = upperMask.size();  // where the characters after the last star begin
    while (tail > 0 && upperMask[tail - 1] != L'*')
        --tail;
    // A mask without a star cannot be ruled out here, so it passes on to the full match.
    if (tail == 0)
        return true;
    const size_t length = upperMask.size() - tail;
    // Upper-casing keeps a name's length, so the ending must fit.
    if (name.size() < length)
        return false;
    const wchar_t* ending = name.data() + (name.size() - length);
    const wchar_t* wanted = upperMask.data() + tail;
    // From the last character back: endings that differ mostly differ there.
    for (size_t i = length; i-- > 0;) {
        const wchar_t c = ending[i];
        // Beyond ASCII the system's folding decides (it may even give an ASCII letter); an ASCII
        // letter is upper-cased as ASCII, whatever else the name holds.
        if (c <= 0x7F && wanted[i] != L'?' && AsciiUpper(c) != wanted[i])
            return false;
    }
    return true;
}

// Also returns true for an empty mask.
bool IsTooBroadUserMask(std::wstring_view mask) {
    for (wchar_t c : mask) {
        if (c != L'*' && c != L'?' && c != L'.' && c != L' ' && c != L'\t')
            return false;
    }
    return true;
}

// Built once on the first call and returned by reference; the entries are upper-case like the
// names they are matched against.
const std::vector<std::wstring>& ManualScanMaskTables::Tmp() {
    static const std::vector<std::wstring> masks = {L"*.TMP", L"*._MP", L"*.~MP"};
    return masks;
}
const std::vector<std::wstring>& ManualScanMaskTables::Backup() {
    static const std::vector<std::wstring> masks = {L"*.OLD", L"*.1ST", L"*.BAK", L"*.WBK"};
    return masks;
}
const std::vector<std::wstring>& ManualScanMaskTables::Backup2() {
    static const std::vector<std::wstring> masks = {L"*.??~", L"*.~*", L"*~.*"};
    return masks;
}
const std::vector<std::wstring>& ManualScanMaskTables::ThumbsDb() {
    static const std::vector<std::wstring> masks = {L"THUMBS.DB"};
    return masks;
}
const std::vector<std::wstring>& ManualScanMaskTables::Useless() {
    static const std::vector<std::wstring> masks = {L"MSCREATE.DIR", L"*.$$$"};
    return masks;
}

std::wstring ExtensionOfName(std::wstring_view fileName) {
    const size_t firstPoint = fileName.find(L'.');
    // A name without a dot, or one starting with a dot such as ".profile", has no extension.
    if (firstPoint == std::wstring_view::npos || firstPoint == 0)
        return {};
    return ExtractAfterLastChar(fileName, L'.');
}

bool IsFolderAllowedUpper(std::wstring_view upperPath,
                          const std::vector<std::wstring>& upperFolderExceptions) {
    for (const std::wstring& exception : upperFolderExceptions) {
        // Substring test, so an exception found anywhere in the path excludes it. Empty entries
        // are skipped so they do not exclude everything.
        if (!exception.empty() && upperPath.find(exception) != std::wstring_view::npos)
            return false;
    }
    return true;
}

bool IsFileExceptedUpper(std::wstring_view upperName,
                         std::wstring_view upperPath,
                         const std::vector<std::wstring>& upperFileExceptions) {
    for (const std::wstring& exception : upperFileExceptions) {
        // Exact match only, on the bare name or the full path.
        if (exception == upperName || exception == upperPath)
            return true;
    }
    return false;
}

bool ContainsAsciiNoCase(std::wstring_view text, std::wstring_view token) {
    return FindAsciiNoCase(text, token) != std::wstring_view::npos;
}

std::wstring ReplaceAllAsciiNoCase(std::wstring_view text, std::wstring_view token, std::wstring_view value) {
    std::wstring out;
    size_t from = 0;
    for (size_t at = FindAsciiNoCase(text, token); at != std::wstring_view::npos;
         at = FindAsciiNoCase(text, token, from)) {
        // Searching resumes in the original text after each hit, so an inserted value is never
        // searched again.
        out.append(text.substr(from, at - from)).append(value);
        from = at + token.size();
    }
    out.append(text.substr(from));
    return out;
}

std::wstring ReplacePathMacros(std::wstring_view text, const PathMacroValues& values) {
    const std::wstring rootDrive =
        values.windows.empty() ? std::wstring() : std::wstring(1, values.windows[0]) + L":";
    struct Macro {
        std::wstring_view name;
        const std::wstring& value;
        size_t shortest;  // values of this length or less make the entry unusable
    };
    const Macro macros[] = {
        {L"%LOCALAPPDATA%", values.localAppData, 3},
        {L"%APPDATA%", values.appData, 3},
        {L"%WINDIR%", values.windows, 3},
        {L"%SYSDIR%", values.system, 3},
        {L"%ROOTDRIVE%", rootDrive, 1},
        {L"%TEMPDIR_ALL%", values.windowsTemp, 3},
        {L"%TEMPDIR_USER%", values.userTemp, 3},
    };
    std::wstring result(text);
    for (const Macro& macro : macros) {
        if (!ContainsAsciiNoCase(result, macro.name))
            continue;
        // A macro whose value is too short, e.g. %WINDIR% with "C:\" (three characters), makes the
        // whole entry empty; macros absent from the text are not checked. Replacement runs in
        // order on the result, so a value containing a later macro's name is expanded as well.
        if (macro.value.size() <= macro.shortest)
            return {};
        result = ReplaceAllAsciiNoCase(result, macro.name, macro.value);
    }
    return result;
}

ProfileParts SplitLocalAppDataFolder(std::wstring_view localAppData) {
    std::wstring_view path = localAppData;
    // Trailing backslashes are removed first so they do not count as folder levels.
    while (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    // Drop "Local" and "AppData" (or "Application Data" and "Local Settings" on older systems).
    for (int i = 0; i < 2; ++i) {
        const size_t slash = path.rfind(L'\\');
        if (slash == std::wstring_view::npos)
            return {};
        path = path.substr(0, slash);
    }
    // Example: "C:\Users\name\AppData\Local" gives user "name" and profiles folder "C:\Users". Too
    // few levels give empty parts.
    ProfileParts parts;
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring_view::npos)
        return parts;
    parts.currentUser = std::wstring(path.substr(slash + 1));
    parts.profilesFolder = std::wstring(path.substr(0, slash));
    return parts;
}

std::wstring ReplaceProfileName(std::wstring_view path, std::wstring_view from, std::wstring_view to) {
    const std::wstring needle = L"\\" + std::wstring(from) + L"\\";
    const size_t at = path.find(needle);
    // Only the first occurrence bounded by backslashes on both sides is replaced, so the name
    // inside a longer folder name is left alone.
    if (from.empty() || at == std::wstring_view::npos)
        return std::wstring(path);
    std::wstring out(path.substr(0, at));
    out.append(L"\\").append(to).append(L"\\").append(path.substr(at + needle.size()));
    return out;
}

bool IsBracedFolderName(std::wstring_view name) {
    // Two characters suffice, so "{}" counts as braced.
    return name.size() >= 2 && name.front() == L'{' && name.back() == L'}';
}
