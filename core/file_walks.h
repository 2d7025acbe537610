// core/file_walks.h — the four ways of listing files. Folders passed in end in "\". Subfolders
// whose names begin with "." are skipped, and junctions, directory links and other reparse
// points are never descended (a link loop or a link out of the tree would be walked otherwise).
// Files of a folder come before the files of its subfolders. The stoppable walks ask their hooks
// before they begin and after every entry whether to go on, and end at the first no; without hooks
// they take DefaultOperationHooks (the message pump and the Stop flag).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/operation_pump.h"

// Appends the names (not paths) of the folder's subfolders; pumps messages after every entry.
void ListSubfolders(const std::wstring& folder, std::vector<std::wstring>& list);
// Appends folder + name of every file (not folder) matching the mask.
void FindFiles(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& list);
// As FindFiles, for the folder and its whole tree.
void FindFilesRecursive(const std::wstring& folder,
                        const std::wstring& mask,
                        std::vector<std::wstring>& list);
// As FindFilesRecursive; appends nothing when the hooks say stop before the walk, stops when they
// say so after an entry.
void FindFilesRecursiveStoppable(const std::wstring& folder,
                                 const std::wstring& mask,
                                 std::vector<std::wstring>& list,
                                 const OperationHooks& hooks = DefaultOperationHooks());

// What ForEachFileRecursive calls per file: the folder (with "\") it was found in, its find
// data and the context value.
struct TFileFoundHandler {
    std::function<void(const std::wstring& folder, const WIN32_FIND_DATAW& found, std::uintptr_t context)>
        method;
    std::uintptr_t context = 0;
};
// Calls the handler for every matching file of the tree; stoppable as FindFilesRecursiveStoppable.
// An exception from the handler ends the walk and is not passed on.
void ForEachFileRecursive(const TFileFoundHandler& handler,
                          const std::wstring& folder,
                          const std::wstring& mask,
                          const OperationHooks& hooks = DefaultOperationHooks());
