// maintenance/drive_cleaner_categories.h — the drive cleaner's categories: the category file
// data\dc.ini read into the category tree, and each category's on/off choice stored as one DWORD per
// id under the options key's subkey dc-types.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/tree_list/tree_model.h"

// One category node of the category tree. The five entry arrays always have the same length; a
// hard-coded category has no entries.
struct TTreeData_DC_Type {
    std::wstring Display;  // the section name, or its translation
    int ID = 0;
    bool UseTranslation = false;
    int Group_Index_ComboBox = 0;  // 1-based position in the tree: the category's group index
    bool Hardcoded = false;
    std::vector<std::wstring> Dirs;  // macros unexpanded
    std::vector<std::wstring> Filters;
    std::vector<bool> Rekursiv;
    std::vector<bool> RemoveEmptySubDirs;
    std::vector<bool> DontAddTo_ManualScan_IgnoreThisFolders;

    size_t EntryCount() const { return Dirs.size(); }
};
using DCTypeTree = TreeModel<TTreeData_DC_Type>;

// The mask of an entry that runs the installer-files action instead of a folder walk.
inline constexpr wchar_t kInstallerFilesAction[] = L"ID21_HARDCODED_ACTION";

// What Load_Ini_into_Tree answers for a file that is damaged or older than version 10.
inline constexpr int kDcIniDamaged = -1;
// Shown by the caller when it gets kDcIniDamaged; the drive cleaner then stays switched off while
// the rest of the program runs on.
inline constexpr wchar_t kDcIniDamagedMessage[] =
    L"The drive cleaner's category file data\\dc.ini is damaged or too old (a [ThisINI] section with "
    L"MinVersion=10 or higher is needed). The drive cleaner is switched off until the file is repaired; "
    L"please reinstall the program.";

// Clears the tree and adds one checked top-level node per category of the file, unchecked where the
// on/off key holds 0 for its id. Returns the number of categories; 0 when the file is missing;
// kDcIniDamaged (tree empty) when [ThisINI] MinVersion is missing or below 10 or the file cannot be read.
int Load_Ini_into_Tree(DCTypeTree& tree,
                       const std::wstring& iniFile,
                       const std::wstring& regkeyOnOff,
                       HKEY root);

// Replaces the on/off key with one DWORD per category that is not hard-coded: 1 checked, 0 not.
void SaveTypesOnOff_From_Tree(const DCTypeTree& tree, HKEY root, const std::wstring& regkeyOnOff);

// The message-table key naming a translated category ("MESSAGE_DC_FILTER_ID_5_CX8"); empty for
// ids without one (their display name stays the section name).
std::wstring CategoryTranslationKey(int id);

// The categories' fixed order in the shipped file, which the page maps to its buttons and icons.
inline constexpr int kCategoryIdOrder[] = {1, 2, 3, 4, 5, 7, 8, 9, 20, 10, 11, 12, 21};
