/*
 * Joins full paths into one NUL-separated list and refuses the whole list at the first path that
 * fails a check.
 */
#include "core/shell_path_list.h"

std::optional<std::wstring> MakeShellPathList(const std::vector<std::wstring>& paths) {
    if (paths.empty())
        return std::nullopt;
    std::wstring list;
    for (const std::wstring& path : paths) {
        if (path.empty() || path.size() > kShellMaxPath || path.find_first_of(L"*?") != std::wstring::npos ||
            path.find(L'\0') != std::wstring::npos)
            return std::nullopt;
        list += path;
        list.push_back(L'\0');
    }
    // Each path already ends in a NUL, so this second one closes the list with two.
    list.push_back(L'\0');
    return list;
}
