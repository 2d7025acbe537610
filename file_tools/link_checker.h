// file_tools/link_checker.h — TLinkChecker, the broken-shortcut finder's engine: it lists the *.lnk
// files of the start menus, desktops and quick launch bar, reads each through the shell-link object,
// judges its target (valid, invalid, skipped) into a result tree, and recycles the checked shortcuts.
// No windows.
//
// Reading a shortcut never asks the shell to resolve it, so the shell never searches for a moved
// target nor rewrites the shortcut; a target on a drive that is not to be tested (removable, network)
// is judged from the shortcut's own data without touching that drive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/operation_hooks.h"
#include "file_tools/link_checker_rules.h"
#include "platform/tree_list/tree_model.h"

using LNKTree = TreeModel<TTreeData_LNK>;

// What the shell-link object says of one shortcut.
struct ShellLinkInfo {
    bool loaded = false;  // false: the file could not be read as a shortcut
    std::wstring target;  // file-system path, or the display name of a shell item
    bool isShellItem = false;
};
// Reads the shortcut (COM must be initialised on the thread). The target is, first found: the stored
// path; the raw path with its environment variables expanded; the file name of the stored find data;
// the arguments; the display name of the stored item id list.
[[nodiscard]] ShellLinkInfo ResolveShellLink(const std::wstring& linkPath);

// One folder to scan (with its subfolders) and its location number.
struct LinkLocation {
    std::wstring folder;
    std::int32_t location = 0;
};
// The standard folders for the chosen locations (index 0 to 4 as in TTreeData_LNK::Location); a
// location whose folder the system does not know is left out.
[[nodiscard]] std::vector<LinkLocation> StandardLinkLocations(const bool chosen[5]);

struct LinkScanTotals {
    std::uint64_t links = 0;
    std::uint64_t invalid = 0;
    std::uint64_t skipped = 0;
    std::uint64_t unreadable = 0;  // shortcut files the shell-link object could not load (invalid too)
    bool stopped = false;
};

struct LinkRecycleTotals {
    std::uint64_t recycled = 0;
    std::uint64_t failed = 0;
    std::vector<std::wstring> notRecycled;
};

class TLinkChecker {
public:
    explicit TLinkChecker(LNKTree& results);
    TLinkChecker(const TLinkChecker&) = delete;
    TLinkChecker& operator=(const TLinkChecker&) = delete;

    // Clears the tree and adds one unchecked root row per shortcut below each location's folder.
    // hooks.Status gets every fourth row's name; stops when hooks.Continue() says so.
    LinkScanTotals Scan(const std::vector<LinkLocation>& locations, const OperationHooks& hooks);

    // Rows with Valid false, among the selected rows only when `selectedOnly`.
    std::size_t CountInvalid(bool selectedOnly) const;
    // Checks every invalid row (hidden ones too).
    void CheckInvalid();
    // Recycles the checked rows' shortcut files; a recycled row leaves the list, a refused one stays.
    LinkRecycleTotals RecycleChecked(const OperationHooks& hooks);

    // How targets are tested; the default: only local hard disks, this system's drives and WOW64.
    LinkTargetTests Tests;
    // Moves one file to the Recycle Bin. Default: the shell's file operation without confirmation that
    // warns the user before a file would be deleted for good.
    std::function<bool(const std::wstring& path)> Recycle;

private:
    LNKTree& results_;
};
