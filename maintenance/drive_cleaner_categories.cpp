#include "maintenance/drive_cleaner_categories.h"

#include <string>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/registry.h"
#include "core/trim.h"

namespace {
bool FlagIsOne(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    return IniReadInteger(file, section, key) == 1;
}

void ReadEntries(const std::wstring& file, const std::wstring& section, TTreeData_DC_Type& record) {
    for (int n = 1;; ++n) {
        const std::wstring number = std::to_wstring(n);
        std::wstring dir = IniReadString(file, section, L"Dir" + number);
        std::wstring filter = IniReadString(file, section, L"Filter" + number);
        if (dir.empty() || filter.empty())
            return;
        record.Dirs.push_back(std::move(dir));
        record.Filters.push_back(std::move(filter));
        record.Rekursiv.push_back(FlagIsOne(file, section, L"Recurse" + number));
        record.RemoveEmptySubDirs.push_back(FlagIsOne(file, section, L"RemoveEmptySubDirs" + number));
        record.DontAddTo_ManualScan_IgnoreThisFolders.push_back(
            FlagIsOne(file, section, L"DontAddTo_ManualScan_IgnoreThisFolders" + number));
    }
}
}  // namespace

int Load_Ini_into_Tree(DCTypeTree& tree,
                       const std::wstring& iniFile,
                       const std::wstring& regkeyOnOff,
                       HKEY root) {
    try {
        tree.Clear();
        if (GetFileAttributesW(iniFile.c_str()) == INVALID_FILE_ATTRIBUTES)
            return 0;
        if (IniReadInteger(iniFile, L"ThisINI", L"MinVersion") < 10) {
            DebugLog(L"Wrong DC.INI: " + iniFile);
            return kDcIniDamaged;
        }
        TreeUpdateBracket bracket(tree);
        int count = 0;
        for (const std::wstring& section : IniReadSections(iniFile)) {
            const int id = IniReadInteger(iniFile, section, L"ID");
            if (Trim(section).empty() || id <= 0)
                continue;
            TTreeData_DC_Type record;
            record.Display = section;
            record.ID = id;
            record.UseTranslation = FlagIsOne(iniFile, section, L"Translate");
            record.Group_Index_ComboBox = static_cast<int>(tree.TotalCount()) + 1;
            record.Hardcoded = FlagIsOne(iniFile, section, L"Hardcoded");
            if (!record.Hardcoded)
                ReadEntries(iniFile, section, record);
            DCTypeTree::Node* node = tree.AddChild(nullptr, std::move(record));
            tree.SetCheckType(node, CheckType::CheckBox);
            const std::wstring valueName = std::to_wstring(id);
            const bool off = RegValueExists(root, regkeyOnOff, valueName) &&
                             RegReadInteger(root, regkeyOnOff, valueName) == 0;
            tree.WriteCheckState(node, off ? CheckState::Unchecked : CheckState::Checked);
            ++count;
        }
        return count;
    } catch (...) {
        DebugLog(L"Load_Ini_into_Tree: out of memory");
        tree.Clear();
        return kDcIniDamaged;
    }
}

void SaveTypesOnOff_From_Tree(const DCTypeTree& tree, HKEY root, const std::wstring& regkeyOnOff) {
    RegDeleteKey(root, regkeyOnOff);
    tree.ForEach([&](DCTypeTree::Node& node) {
        if (!node.Data.Hardcoded)
            RegWriteInteger(root, regkeyOnOff, std::to_wstring(node.Data.ID), node.IsChecked() ? 1 : 0);
    });
}

std::wstring CategoryTranslationKey(int id) {
    switch (id) {
        case 5:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 20:
            return L"MESSAGE_DC_FILTER_ID_" + std::to_wstring(id) + L"_CX8";
        case 21:
            return L"MESSAGE_DC_FILTER_ID_21_CX10";
        default:
            return {};
    }
}
