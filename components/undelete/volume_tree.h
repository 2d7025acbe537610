// components/undelete/volume_tree.h — links a reader's flat entries into the tree: each entry goes
// into the folder its first name points at; entries whose folder is missing, not a folder, reused
// since, or not reachable from the root (parent loops) go into one folder of deleted files below
// the root, so that every entry is listed exactly once and the tree has no cycle.
#pragma once

#include <cstdint>
#include <string_view>

#include "components/undelete/volume_types.h"

inline constexpr std::wstring_view kOrphanFolderName = L"{ALL DELETED FILES}";

// Sets every entry's parentIndex and the folders' children, and scan.root (kNoEntry, with nothing
// linked, when no folder entry has `rootRecord`).
void LinkVolumeTree(VolumeScan& scan, std::int64_t rootRecord);
