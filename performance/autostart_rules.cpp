/*
 * Text rules for autostart rows, each a free function on wide strings with no shared state: a
 * shortcut's shown name, the library a RUNDLL32 line loads, whether a command starts inside the
 * program's folder, the rating verdict, registry key path splitting, and case-folded ordering. All
 * case folding goes through UpperAscii, so only a-z fold.
 */
#include "performance/autostart_rules.h"

#include "core/strings.h"
#include "core/trim.h"

std::wstring ShortcutDisplayName(std::wstring_view shortcutPath) {
    const size_t slash = shortcutPath.find_last_of(L'\\');
    std::wstring_view name = slash == std::wstring_view::npos ? shortcutPath : shortcutPath.substr(slash + 1);
    // find, not rfind: the first dot ends the name, so "Tool.v2.lnk" gives "Tool" and ".lnk" gives
    // an empty name.
    const size_t dot = name.find(L'.');
    if (dot != std::wstring_view::npos)
        name = name.substr(0, dot);
    return std::wstring(name);
}

std::wstring RundllLibraryFromCommand(std::wstring_view upperCommand) {
    static constexpr std::wstring_view kRundll = L"RUNDLL32.EXE";
    const size_t at = upperCommand.find(kRundll);
    if (at == std::wstring_view::npos)
        return {};
    std::wstring_view rest = upperCommand.substr(at + kRundll.size());
    // For a quoted RUNDLL32 path the next character is its closing quote. Dropping it and then
    // every other quote turns `" "C:\MY APP\HOOK.DLL",Start` into ` C:\MY APP\HOOK.DLL,Start`.
    if (!rest.empty() && rest.front() == L'"')
        rest.remove_prefix(1);
    std::wstring library;
    for (wchar_t c : rest) {
        if (c != L'"')
            library += c;
    }
    const size_t entry = library.find(L".DLL,");
    if (entry != std::wstring::npos)
        library.resize(entry + 4);
    return Trim(library);
}

bool IsOwnAutostartCommand(std::wstring_view command, std::wstring_view programFolder) {
    if (programFolder.empty())
        return false;
    std::wstring upper = UpperAscii(command);
    if (!upper.empty() && upper.front() == L'"')
        upper.erase(0, 1);
    std::wstring folder = UpperAscii(programFolder);
    // The trailing backslash makes "C:\PROGRAM FILES\CX\" fail against "...\CXOLD\...", which a
    // bare prefix would match.
    if (folder.back() != L'\\')
        folder += L'\\';
    return upper.compare(0, folder.size(), folder) == 0;
}

bool IsUnneededRating(bool active, bool untouchable, bool exception, std::int32_t count, float average) {
    // Widening keeps the float's exact value: 1.60f is about 1.60000002 and fails, while 1.59f
    // passes.
    return active && !untouchable && !exception && count >= 3 && static_cast<double>(average) <= 1.6;
}

std::wstring LastKeyComponent(std::wstring_view key) {
    const size_t slash = key.find_last_of(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? key : key.substr(slash + 1));
}

std::wstring ParentKeyPath(std::wstring_view key) {
    const size_t slash = key.find_last_of(L'\\');
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(key.substr(0, slash));
}

int CompareUpperAscii(std::wstring_view a, std::wstring_view b) {
    const std::wstring ua = UpperAscii(a);
    const std::wstring ub = UpperAscii(b);
    // Folds compare()'s result to exactly -1, 0 or 1.
    return ua.compare(ub) < 0 ? -1 : (ua == ub ? 0 : 1);
}
