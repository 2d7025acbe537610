// core/folder_removal.h — removing empty folder trees bottom-up. Only a folder that is empty at its
// turn is touched: its read-only, hidden and system attributes are cleared just before it is
// removed and put back when the removal fails; folders that stay keep their attributes. Junctions
// and other reparse points are never entered (their targets lie elsewhere) nor removed.
#pragma once

#include <string>

// Removes, deepest first, every subfolder of `folder` (which ends in "\") that is empty at its
// turn; `folder` itself stays. Callers pass depth 0.
void RemoveEmptySubfolders(const std::wstring& folder, int depth = 0);

// With a trailing "\": removes the folder and its subfolders bottom-up where they are empty.
// Without it: removes only the folder itself, when empty. Errors are ignored.
void RemoveFolderTree(const std::wstring& folder);

// Removes one folder (no trailing "\") when it is empty; true when it is gone.
bool RemoveFolderIfEmpty(const std::wstring& folder);
