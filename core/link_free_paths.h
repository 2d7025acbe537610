// core/link_free_paths.h — whether a found file can still be deleted without being led through a link:
// no folder from the file's own up to the folder its walk started from may have become a junction,
// symbolic link or mount point since the walk (a link there would send the deletion elsewhere). The
// cleaners note their walks' roots while they search and ask before each deletion.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class LinkFreePaths {
public:
    // A folder a walk started from (with or without its trailing "\"): the check stops there.
    void AddWalkRoot(std::wstring_view folder);
    void ClearWalkRoots() { walkRoots_.clear(); }
    // Forgets the answers kept so far (each deletion asks the file system afresh).
    void ForgetAnswers() { linkFree_.clear(); }
    // True when no folder from the path's own up to its walk's root, or to the drive root when no walk
    // root lies above it, is a link now. A folder that no longer exists counts as no link.
    [[nodiscard]] bool Passes(std::wstring_view path);

private:
    std::unordered_set<std::wstring> walkRoots_;       // upper-cased, with trailing "\"
    std::unordered_map<std::wstring, bool> linkFree_;  // upper-cased folder with "\" -> no link
};
