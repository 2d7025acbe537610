// file_tools/link_checker_rules.h — the link checker's rules that need no system: a shortcut row, the
// verdict on its target, the row's name, the filter, and the sort order. Window-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One row of the result list: one shortcut file.
struct TTreeData_LNK {
    std::wstring Name;          // the file name without folder and without ".lnk"
    std::wstring LinkPath;      // full path of the .lnk file
    std::wstring Target;        // the resolved target (or the shell item's display name)
    std::int32_t Location = 0;  // 0 all users' start menu, 1 user's start menu, 2 all users' desktop,
                                // 3 user's desktop, 4 user's quick launch bar
    bool IsShellItem = false;   // points at a shell item without a file-system path
    bool Valid = true;          // false: the target was found missing
    bool Skipped = false;       // the target was not tested (Valid stays true)
};

// The row's name: the text after the last "\", without a final ".lnk" in any case.
[[nodiscard]] std::wstring LinkRowName(std::wstring_view linkPath);

// How targets are tested. `exists` answers for a file or folder; `existsUnredirected` the same with
// WOW64 file-system redirection off (only asked when `wow64`).
struct LinkTargetTests {
    bool onlyLocalHardDisks = true;  // targets elsewhere are skipped, never touched
    std::wstring localDrives;        // upper-case letters of the local hard disks ("CD")
    bool wow64 = false;
    std::function<bool(const std::wstring&)> exists;
    std::function<bool(const std::wstring&)> existsUnredirected;
};
struct LinkVerdict {
    bool valid = true;
    bool skipped = false;
    bool operator==(const LinkVerdict&) const = default;
};
// First match wins: a shell item is valid; an empty target invalid; with onlyLocalHardDisks a target
// on a drive letter that is not a local hard disk, or on a network path ("\\server\share"), is
// skipped untouched; on WOW64 a "\Program Files (x86)\" target also counts when found under
// "\Program Files\", and the test is repeated without redirection; else it exists or not.
[[nodiscard]] LinkVerdict JudgeLinkTarget(const std::wstring& target,
                                          bool isShellItem,
                                          const LinkTargetTests& tests);

// The filter box: 0 all, 1 invalid, 2 valid (skipped included), 3 skipped; then, with a text, only rows
// whose upper-cased name or target contains the upper-cased text.
[[nodiscard]] bool LinkRowShown(const TTreeData_LNK& row, int filterIndex, std::wstring_view text);

// Sort order by column: 0 status (invalid first, then valid, then skipped), 1 name (ordinal, with
// case), 2 target (without case), 3 location. Equal keys compare 0, so a stable sort keeps their order.
[[nodiscard]] int CompareLinkRows(const TTreeData_LNK& a, const TTreeData_LNK& b, int column);
