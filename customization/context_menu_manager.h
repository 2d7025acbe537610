// customization/context_menu_manager.h — the context-menu manager's engine: every shell extension
// handler Explorer loads into its context menus (Recycle Bin, all files, all file-system objects,
// folders, drives and every class key, in both registry views) and every namespace extension, one
// check-box row per registration (checked: active), with the server file's version facts. The
// changed rows are written back through the backup journal: kind 1 by renaming the handler key to
// "?" + CLSID, kind 2 by a "?" in front of the default value, kind 3 by a value in the Blocked list.
// Knows no windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "customization/classes_place.h"
#include "platform/tree_list/tree_model.h"

struct TTreeData_CM {
    std::wstring Display_Name;  // " (32Bit)" appended for 32-bit registrations
    std::wstring Server_File;   // InProcServer32 default value, as read
    std::wstring Key_Parent;    // below the classes place: the ContextMenuHandlers key, or "CLSID"
    std::wstring Key_Name;      // the handler key's name without "?"; the CLSID for kind 3
    std::wstring CLSID;         // in braces, without "?"
    std::wstring Company;
    std::wstring Description;
    std::int32_t Kind = 0;  // 1 key named by the CLSID, 2 key with the CLSID as value, 3 namespace
    CheckState Read_CheckState = CheckState::Unchecked;
};

struct ContextMenuPlaces {
    ClassesPlace classes;
    HKEY blockedRoot = HKEY_LOCAL_MACHINE;
    std::wstring blockedKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked";
    bool wow64 = false;  // also read the 32-bit registrations below "WOW6432Node"
};
// The places of this system: the classes root, the machine's Blocked list, WOW64 as the process runs.
[[nodiscard]] ContextMenuPlaces DefaultContextMenuPlaces();

// The type column's text for a parent key ("Papierkorb", a class name, "ShellFolder" and so on).
[[nodiscard]] std::wstring HandlerTypeText(const std::wstring& keyParent);
// Column order: 0 name, 1 company, 2 parent key, 3 description, 4 server file; a-z upper-cased.
[[nodiscard]] int CompareHandlers(const TTreeData_CM& a, const TTreeData_CM& b, int column);
// A server file as a path to read version facts from or to show properties of: trimmed, unquoted,
// variables expanded, short components made long.
[[nodiscard]] std::wstring ServerFilePath(const std::wstring& serverFile);

class TContextMenuManager {
public:
    using Model = TreeModel<TTreeData_CM>;
    using Node = Model::Node;

    explicit TContextMenuManager(Model& tree, ContextMenuPlaces places = DefaultContextMenuPlaces());
    TContextMenuManager(const TContextMenuManager&) = delete;
    TContextMenuManager& operator=(const TContextMenuManager&) = delete;

    // Clears the tree and reads every registration; every row unchanged; sorted by the sort column.
    void Read();
    // Adds the row of one handler key (or, with `isShellFolder`, one CLSID); null without a server file.
    Node* AddContextMenuHandler(const std::wstring& keyParent, const std::wstring& name, bool isShellFolder);

    // Every row visible, then Microsoft rows hidden unless `showSystem`, others unless `showOther`.
    void Filter(bool showSystem, bool showOther);
    [[nodiscard]] std::int32_t Count_Current_Changes() const;

    struct ApplyResult {
        std::int32_t changed = 0;  // changes made
        std::int32_t failed = 0;   // changed rows left as they were (backup, write or a moved key)
    };
    // Writes every changed row after recording its old state in `regFile`; nothing without a file.
    ApplyResult ApplyChanges(const std::wstring& regFile);

    void DefaultEvent_HeaderClick(int column);
    void SortTree();
    int SortColumn = 0;
    SortDirection SortOrder = SortDirection::Ascending;

    [[nodiscard]] const ContextMenuPlaces& Places() const { return places_; }

private:
    void AddHandlersOfKey(const ClassesReader& classes, const std::wstring& key);
    Node* AddHandler(const ClassesReader& classes,
                     const std::wstring& keyParent,
                     const std::wstring& name,
                     bool isShellFolder);
    void ReadVersionFacts(TTreeData_CM& row);
    bool ApplyRow(const TTreeData_CM& row, bool switchOn, const std::wstring& regFile);

    Model& tree_;
    ContextMenuPlaces places_;
    // Version facts per server path, read once per Read (many handlers share one file).
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> versions_;
};
