// customization/file_associator.h — the file associator's engine: every extension registered in the
// classes root as one row (type description, the command that opens it, its icon), rows whose
// registration looks broken marked, the values as read kept beside the edited ones, one row written
// back (command, icon, or the whole extension key removed) and all changed rows applied after their
// keys were recorded in the backup journal. Also the type-ahead search over the extensions, whose
// typed text is forgotten by a short-lived thread one second after the last key. Knows no windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "customization/classes_place.h"
#include "platform/tree_list/tree_model.h"

struct TTreeData_FA {
    std::wstring Display_Endung;     // the extension without its "." (column 0)
    std::wstring Display_Format;     // the type description (column 1)
    std::wstring Key_Endung;         // the extension key's name, with its "."
    std::wstring Key_Format;         // the class key, empty when none was found
    std::wstring Key_ToCommandLine;  // the command key read (class\shell\verb\command), empty when none
    std::wstring Command;            // as edited (column 2)
    std::wstring Command_ForIcon;    // the program of the command, empty for "%1" commands
    std::wstring IconFile_File;
    std::int32_t IconFile_Index = -1;
    std::wstring IconFile_FullString;  // "file,index", as edited
    bool defekt = false;
    bool RemoveThis = false;
    std::wstring Orginal_Command;
    std::wstring Orginal_IconFile_File;
    std::int32_t Orginal_IconFile_Index = -1;
    std::wstring Orginal_IconFile_FullString;
};

// The extensions never listed (upper-cased comparison): programs, drivers, links and the like.
[[nodiscard]] bool IsProtectedExtension(std::wstring_view extension);
// The broken rule: no command, description and icon file at all, or a command whose program (a
// drive path ending in ".EXE" outside a "\SYSTEM32\" folder) does not exist.
[[nodiscard]] bool IsBrokenRegistration(const TTreeData_FA& row);
// Column order: 0 extension, 1 type description, 2 command; ASCII upper-cased; -1, 0 or 1.
[[nodiscard]] int CompareFileTypes(const TTreeData_FA& a, const TTreeData_FA& b, int column);

class FaKeySearchThread;

class TFileAssociator {
public:
    using Model = TreeModel<TTreeData_FA>;
    using Node = Model::Node;

    explicit TFileAssociator(Model& tree, ClassesPlace place = {});
    // Ends a pending type-ahead thread and waits for it: nothing of the engine is touched afterwards.
    ~TFileAssociator();
    TFileAssociator(const TFileAssociator&) = delete;
    TFileAssociator& operator=(const TFileAssociator&) = delete;

    // Clears the tree and reads every extension of the classes place; sorted by the sort column.
    void Read();
    // Adds the row of one extension; null for a protected one.
    Node* ReadFileType(const std::wstring& extension);

    [[nodiscard]] static bool is_Changed(const TTreeData_FA& data);
    // IconFile_File and IconFile_Index from IconFile_FullString, Command_ForIcon from Command.
    static void Update_IconInfos(TTreeData_FA& data);
    // Writes one row: removal, command, icon. True when every part that ran succeeded. Writes only;
    // ApplyChanges records the old state first.
    bool Write(TTreeData_FA& data);
    // The class a command or icon of an extension without a class key is written to: the extension
    // without its "." and "file", with "_CX" appended when that key exists.
    [[nodiscard]] std::wstring NewClassName(const TTreeData_FA& data) const;

    struct ApplyResult {
        std::uint32_t written = 0;
        std::uint32_t failed = 0;
    };
    // Every changed row in tree order: its keys recorded in `regFile` (the extension key, the class
    // key and its DefaultIcon key, or the class key about to be made), then written. A row whose
    // backup failed is not written and counts as failed.
    ApplyResult ApplyChanges(const std::wstring& regFile);

    // Shows only the rows whose extension is in the comma-separated list (spaces and case ignored);
    // an empty list shows every row.
    void Filter(const std::wstring& extensionsToShow);

    void DefaultEvent_HeaderClick(int column);
    void SortTree();

    // Type-ahead: `ch` extends the typed text (forgotten one second after the last key) and the
    // first visible row whose extension starts with it is selected alone and focused; that row, or
    // null when nothing matched or the key is not part of a search.
    Node* DefaultEvent_KeyPress(wchar_t ch);
    // Ends the pending type-ahead thread (if any) and waits for it; the typed text stays.
    void EndKeySearch();
    [[nodiscard]] bool KeySearchPending() const;
    [[nodiscard]] const std::wstring& SearchText() const { return TREE_CURRENT_SEARCHSTRING; }
    // How long the typed text lives (tests shorten it).
    unsigned KeySearchMs = 1000;

    [[nodiscard]] const ClassesPlace& Place() const { return place_; }

    std::uint32_t Defekt = 0;   // broken rows of the last Read
    std::uint32_t Changed = 0;  // rows changed now (the page keeps it up to date)
    int SortColumn = 0;
    SortDirection SortOrder = SortDirection::Ascending;

private:
    Node* ReadFileTypeWith(const ClassesReader& classes, const std::wstring& extension);

    Model& tree_;
    ClassesPlace place_;
    std::wstring TREE_CURRENT_SEARCHSTRING;
    std::unique_ptr<FaKeySearchThread> KeySearch_Thread;
};
