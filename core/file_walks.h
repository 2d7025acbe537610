// core/file_walks.h — the four ways of listing files. Folders passed in end in "\". Subfolders
// whose names begin with "." are skipped, and junctions, directory links and other reparse
// points are never descended (a link loop or a link out of the tree would be walked otherwise).
// Files of a folder come before the files of its subfolders. The stoppable walks end when
// gStopRequested is set and let the window breathe through ProcessPendingMessages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Appends the names (not paths) of the folder's subfolders; pumps messages after every entry.
void ListSubfolders(const std::wstring& folder, std::vector<std::wstring>& list);
// Appends folder + name of every file (not folder) matching the mask.
void FindFiles(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& list);
// As FindFiles, for the folder and its whole tree.
void FindFilesRecursive(const std::wstring& folder,
                        const std::wstring& mask,
                        std::vector<std::wstring>& list);
// As FindFilesRecursive; appends nothing when gStopRequested is already set, stops when it is set
// during the walk, and pumps messages after every third entry.
void FindFilesRecursiveStoppable(const std::wstring& folder,
                                 const std::wstring& mask,
                                 std::vector<std::wstring>& list);

// What ForEachFileRecursive calls per file: the folder (with "\") it was found in, its find
// data and the context value.
struct TFileFoundHandler {
    std::function<void(const std::wstring& folder, const WIN32_FIND_DATAW& found, std::uintptr_t context)>
        method;
    std::uintptr_t context = 0;
};
// Calls the handler for every matching file of the tree; stoppable, pumps messages after every
// fifth entry. An exception from the handler ends the walk and is not passed on.
void ForEachFileRecursive(const TFileFoundHandler& handler,
                          const std::wstring& folder,
                          const std::wstring& mask);
