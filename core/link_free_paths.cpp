// core/link_free_paths.cpp — the link check before a cleaner deletes a file.
#include "core/link_free_paths.h"

#include <windows.h>

#include "core/strings.h"

namespace {

std::wstring WithSlash(std::wstring folder) {
    if (folder.empty() || folder.back() != L'\\')
        folder.push_back(L'\\');
    return folder;
}

// The path without its last part ("C:\a\b.txt" -> "C:\a"); empty when there is none.
std::wstring Parent(std::wstring_view path) {
    const auto slash = path.rfind(L'\\');
    return std::wstring(path.substr(0, slash == std::wstring_view::npos ? 0 : slash));
}

}  // namespace

void LinkFreePaths::AddWalkRoot(std::wstring_view folder) {
    walkRoots_.insert(WithSlash(UpperCase(folder)));
}

bool LinkFreePaths::Passes(std::wstring_view path) {
    std::wstring folder = Parent(path);
    while (!folder.empty()) {
        const std::wstring upper = WithSlash(UpperCase(folder));
        auto known = linkFree_.find(upper);
        bool linkFree;
        if (known != linkFree_.end()) {
            linkFree = known->second;
        } else {
            // Asked by its name without a trailing "\": with one, the system answers for a link's target.
            const std::wstring asked = folder.size() <= 2 ? folder + L"\\" : folder;
            const DWORD attributes = GetFileAttributesW(asked.c_str());
            linkFree = attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
            linkFree_.emplace(upper, linkFree);
        }
        if (!linkFree)
            return false;
        if (walkRoots_.count(upper) || upper.size() <= 3)
            return true;
        folder = Parent(folder);
    }
    return true;
}
