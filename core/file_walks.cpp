/*
 * Lists files with FindFirstFileExW. Walk is the shared recursion behind the tree listings: it
 * reports each file of a folder during that folder's search, collects the subfolders, and descends
 * into them only after the search handle is closed. As a result, a folder's files come before its
 * subfolders' files, and only one search handle is open at a time. CollectPaths turns the walk
 * into a path list, and ForEachFileRecursive into handler calls. Exceptions are caught so a
 * partial list survives.
 */
#include "core/file_walks.h"

#include <cwchar>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/win_handles.h"

namespace {
// Windows 7 and later: no short names and large directory fetches, the cheaper way to list.
UniqueFind FindFirst(const std::wstring& pattern, WIN32_FIND_DATAW& data) {
    // gIsWin7OrLater must already be set by the environment start-up; before that, the standard,
    // slower search is used.
    const bool basic = gIsWin7OrLater;
    return UniqueFind(FindFirstFileExW(pattern.c_str(), basic ? FindExInfoBasic : FindExInfoStandard, &data,
                                       FindExSearchNameMatch, nullptr,
                                       basic ? FIND_FIRST_EX_LARGE_FETCH : 0));
}

bool IsFolder(const WIN32_FIND_DATAW& data) {
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A subfolder the walks descend: a real folder, not a link, whose name does not begin with ".".
bool IsWalkedFolder(const WIN32_FIND_DATAW& data) {
    return IsFolder(data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           data.cFileName[0] != L'.';
}

// folder + name in one allocation: the walks append a path per file, so this is their hot spot.
void AppendPath(std::vector<std::wstring>& list, const std::wstring& folder, const wchar_t* name) {
    // Reserving folder + name exactly avoids regrowth. For example, "C:\A\" (5) plus "b.txt" (5)
    // needs 10 characters.
    const size_t nameLength = wcslen(name);
    std::wstring& path = list.emplace_back();
    path.reserve(folder.size() + nameLength);
    path.append(folder).append(name, nameLength);
}

bool MatchesAll(const std::wstring& mask) {
    return mask == L"*" || mask == L"*.*";
}

// Walks `folder` and its tree calling `onFile(folder, data)`; with hooks they are asked after every
// entry, and the walk returns false at their first no. With a mask that matches everything one
// search per folder serves files and subfolders alike.
template <class OnFile>
bool Walk(const std::wstring& folder, const std::wstring& mask, const OperationHooks* hooks, OnFile& onFile) {
    // A mask that matches everything also matches folder names, so one search finds both files and
    // subfolders. Any other mask needs a second search with "*" to find subfolders.
    const bool single = MatchesAll(mask);
    std::vector<std::wstring> subfolders;
    WIN32_FIND_DATAW data;
    if (UniqueFind find = FindFirst(folder + (single ? std::wstring(L"*") : mask), data)) {
        do {
            if (!IsFolder(data))
                onFile(folder, data);
            else if (single && IsWalkedFolder(data))
                subfolders.emplace_back(data.cFileName);
            // The hooks are asked after every entry, folders included. A no returns false, which
            // each outer level passes up, ending the whole walk.
            if (hooks && !hooks->Continue())
                return false;
        } while (FindNextFileW(find.Get(), &data));
    }
    if (!single) {
        if (UniqueFind find = FindFirst(folder + L"*", data)) {
            do {
                if (IsWalkedFolder(data))
                    subfolders.emplace_back(data.cFileName);
            } while (FindNextFileW(find.Get(), &data));
        }
    }
    std::wstring sub;
    for (const std::wstring& name : subfolders) {
        // One buffer is reused for every subfolder path. For example, "C:\A\" with "Sub" gives
        // "C:\A\Sub\".
        sub.assign(folder).append(name).push_back(L'\\');
        if (!Walk(sub, mask, hooks, onFile))
            return false;
    }
    return true;
}

void CollectPaths(const std::wstring& folder,
                  const std::wstring& mask,
                  const OperationHooks* hooks,
                  std::vector<std::wstring>& list) {
    // The hooks are asked once before the walk, so a stop at that point appends nothing.
    if (hooks && !hooks->Continue())
        return;
    try {
        auto append = [&list](const std::wstring& in, const WIN32_FIND_DATAW& data) {
            AppendPath(list, in, data.cFileName);
        };
        Walk(folder, mask, hooks, append);
    } catch (...) {
        DebugLog(L"file walk: out of memory; the list holds what was found so far");
    }
}

// Searches only this folder: there is no recursion and no hook check.
void AppendFiles(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& list) {
    WIN32_FIND_DATAW data;
    if (UniqueFind find = FindFirst(folder + mask, data)) {
        do {
            if (!IsFolder(data))
                AppendPath(list, folder, data.cFileName);
        } while (FindNextFileW(find.Get(), &data));
    }
}
}  // namespace

void ListSubfolders(const std::wstring& folder, std::vector<std::wstring>& list) {
    try {
        WIN32_FIND_DATAW data;
        if (UniqueFind find = FindFirst(folder + L"*", data)) {
            do {
                // Unlike the walks, this keeps reparse-point folders; only names starting with "."
                // are dropped.
                if (IsFolder(data) && data.cFileName[0] != L'.')
                    list.emplace_back(data.cFileName);
                // Messages are pumped after every entry through ProcessPendingMessages, which does
                // nothing while no hook is installed.
                ProcessPendingMessages();
            } while (FindNextFileW(find.Get(), &data));
        }
    } catch (...) {
        DebugLog(L"ListSubfolders: out of memory");
    }
}

void FindFiles(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& list) {
    try {
        AppendFiles(folder, mask, list);
    } catch (...) {
        DebugLog(L"FindFiles: out of memory");
    }
}

void FindFilesRecursive(const std::wstring& folder,
                        const std::wstring& mask,
                        std::vector<std::wstring>& list) {
    // With no hooks, this walk only stops early on an exception.
    CollectPaths(folder, mask, nullptr, list);
}

void FindFilesRecursiveStoppable(const std::wstring& folder,
                                 const std::wstring& mask,
                                 std::vector<std::wstring>& list,
                                 const OperationHooks& hooks) {
    CollectPaths(folder, mask, &hooks, list);
}

void ForEachFileRecursive(const TFileFoundHandler& handler,
                          const std::wstring& folder,
                          const std::wstring& mask,
                          const OperationHooks& hooks) {
    // An empty handler returns at once without asking the hooks; otherwise the hooks are asked
    // once before the walk.
    if (!handler.method || !hooks.Continue())
        return;
    try {
        auto call = [&handler](const std::wstring& in, const WIN32_FIND_DATAW& data) {
            handler.method(in, data, handler.context);
        };
        Walk(folder, mask, &hooks, call);
    } catch (...) {
        // An exception thrown by the handler ends here, and the files already handled stay
        // handled.
        DebugLog(L"ForEachFileRecursive: the handler failed; walk ended");
    }
}
