/*
 * Removes empty folders from the bottom up without entering or removing reparse points.
 * `RemoveTreeBottomUp` visits plain subfolders depth first, and each folder is offered to
 * `RemoveFolderIfEmpty` only after its children had their turn. That lets a parent emptied by its
 * children's removal go too. The public entry points check the starting folder for a reparse point
 * and catch any exception, so what was removed stays removed.
 */
#include "core/folder_removal.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "core/win_handles.h"

namespace {
constexpr DWORD kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool IsDotName(const wchar_t* name) {
    // A leading dot covers ".", ".." and names such as ".git".
    return name[0] == L'.';
}

// Subfolders to visit: real folders (no reparse points) whose names do not begin with ".".
std::vector<std::wstring> PlainSubfolders(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // `folder` must end in a backslash because the pattern is appended directly.
    UniqueFind find(FindFirstFileExW((folder + L"*").c_str(), FindExInfoStandard, &data,
                                     FindExSearchNameMatch, nullptr, 0));
    if (!find)
        return names;
    do {
        const DWORD a = data.dwFileAttributes;
        if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT) &&
            !IsDotName(data.cFileName))
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.Get(), &data));
    return names;
}

// `folder` has no trailing backslash. A failed search counts as not empty, so the folder is left
// alone.
bool IsEmptyFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find)
        return false;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            return false;
    } while (FindNextFileW(find.Get(), &data));
    return true;
}

std::wstring WithoutTrailingSlash(std::wstring folder) {
    // Keeps at least one character, so "\" is never emptied.
    while (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

bool IsReparsePoint(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Children go first. With kept\b\c empty, c is removed, then b is found empty and removed.
void RemoveTreeBottomUp(const std::wstring& folder, bool removeSelf) {
    for (const std::wstring& name : PlainSubfolders(folder))
        RemoveTreeBottomUp(folder + name + L"\\", true);
    if (removeSelf)
        RemoveFolderIfEmpty(WithoutTrailingSlash(folder));
}
}  // namespace

bool RemoveFolderIfEmpty(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // Missing paths, files, reparse points and non-empty folders are all refused before any
    // attribute changes.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsEmptyFolder(folder))
        return false;
    // True only when a blocking attribute was set and clearing it succeeded; only then are the
    // attributes put back on failure.
    const bool cleared = (attributes & kBlockingAttributes) &&
                         SetFileAttributesW(folder.c_str(), attributes & ~kBlockingAttributes);
    if (RemoveDirectoryW(folder.c_str()))
        return true;
    if (cleared)
        SetFileAttributesW(folder.c_str(), attributes);
    return false;
}

void RemoveEmptySubfolders(const std::wstring& folder, int depth) {
    try {
        // At depth 0 the folder itself is kept, and a reparse point given as the start is not
        // entered.
        if (depth == 0 && IsReparsePoint(WithoutTrailingSlash(folder)))
            return;
        RemoveTreeBottomUp(folder, depth != 0);
    } catch (...) {
        // Out of memory: what was removed stays removed; nothing else changed.
    }
}

void RemoveFolderTree(const std::wstring& folder) {
    try {
        if (folder.empty() || IsReparsePoint(WithoutTrailingSlash(folder)))
            return;
        // Without a trailing backslash, only this folder is tried, with no descent.
        if (folder.back() != L'\\') {
            RemoveFolderIfEmpty(folder);
            return;
        }
        RemoveTreeBottomUp(folder, true);
    } catch (...) {
    }
}
