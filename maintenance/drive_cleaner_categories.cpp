/*
 * Reads the category file into a tree of category records and keeps each category's on/off choice
 * in the registry. CategoryFile parses the whole file once into per-section maps.
 * Load_Ini_into_Tree rejects a file whose [ThisINI] MinVersion is below 10, then turns each
 * section with a positive ID into one top-level node, whose entries ReadEntries fills.
 * SaveTypesOnOff_From_Tree writes the checks back.
 */
#include "maintenance/drive_cleaner_categories.h"

#include <map>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "maintenance/drive_cleaner_text.h"

namespace {
// The category file read once: a file of thousands of categories must not be read again for every
// key. Sections keep their file order (repeated names too, as the system's section list gives them);
// a key is looked up in the first section of its name, and its first line, ignoring case.
class CategoryFile {
public:
    explicit CategoryFile(const std::wstring& file) {
        std::vector<std::wstring> lines;
        ReadListFile(file, lines);
        std::map<std::wstring, std::wstring>* current = nullptr;
        for (const std::wstring& raw : lines) {
            const std::wstring line = Trim(raw);
            if (line.empty() || line[0] == L';')
                continue;
            // A header with no "]" takes the rest of the line as its name, and spaces inside the
            // brackets stay part of the name.
            if (line.front() == L'[') {
                const std::size_t close = line.find(L']');
                const std::wstring name =
                    line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
                sections_.push_back(name);
                // Every header goes into sections_, but only the first section of an upper-cased
                // name gets a map. For a repeat, current becomes null, so its keys are skipped
                // until the next header.
                auto [it, added] = values_.try_emplace(UpperCase(name));
                current = added ? &it->second : nullptr;
                continue;
            }
            const std::size_t equals = line.find(L'=');
            // A key line needs an "=" and a current section, so lines before the first header are
            // dropped.
            if (!current || equals == std::wstring::npos)
                continue;
            std::wstring value = Trim(line.substr(equals + 1));
            // One pair of matching quotes is stripped, so Dir1="C:\X" gives C:\X. A lone or
            // mismatched quote stays.
            if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            current->try_emplace(UpperCase(Trim(line.substr(0, equals))), std::move(value));
        }
    }
    const std::vector<std::wstring>& Sections() const { return sections_; }
    std::wstring Text(const std::wstring& section, const std::wstring& key) const {
        const auto s = values_.find(UpperCase(section));
        if (s == values_.end())
            return {};
        const auto v = s->second.find(UpperCase(key));
        return v == s->second.end() ? std::wstring() : v->second;
    }
    // -1 when missing or not a number (as IniReadInteger).
    int Integer(const std::wstring& section, const std::wstring& key) const {
        const std::wstring text = Text(section, key);
        if (text.empty())
            return -1;
        try {
            std::size_t used = 0;
            // std::stoi reads a leading number and ignores the rest, so "10abc" gives 10. "ten" or
            // a value outside int's range throws and gives -1.
            const int value = std::stoi(text, &used);
            return used == 0 ? -1 : value;
        } catch (...) {
            return -1;
        }
    }
    bool FlagIsOne(const std::wstring& section, const std::wstring& key) const {
        return Integer(section, key) == 1;
    }

private:
    std::vector<std::wstring> sections_;
    std::map<std::wstring, std::map<std::wstring, std::wstring>> values_;
};

void ReadEntries(const CategoryFile& file, const std::wstring& section, TTreeData_DC_Type& record) {
    // Entries end at the first number that lacks a non-empty Dir or Filter, so Dir1, Dir2 and Dir4
    // yield two entries. Each round pushes to all five arrays, which keeps their lengths equal.
    for (int n = 1;; ++n) {
        const std::wstring number = std::to_wstring(n);
        std::wstring dir = file.Text(section, L"Dir" + number);
        std::wstring filter = file.Text(section, L"Filter" + number);
        if (dir.empty() || filter.empty())
            return;
        record.Dirs.push_back(std::move(dir));
        record.Filters.push_back(std::move(filter));
        record.Rekursiv.push_back(file.FlagIsOne(section, L"Recurse" + number));
        record.RemoveEmptySubDirs.push_back(file.FlagIsOne(section, L"RemoveEmptySubDirs" + number));
        record.DontAddTo_ManualScan_IgnoreThisFolders.push_back(
            file.FlagIsOne(section, L"DontAddTo_ManualScan_IgnoreThisFolders" + number));
    }
}
}  // namespace

int Load_Ini_into_Tree(DCTypeTree& tree,
                       const std::wstring& iniFile,
                       const std::wstring& regkeyOnOff,
                       HKEY root) {
    try {
        // The tree is cleared before the file is checked, so a missing file returns 0 with an
        // empty tree.
        tree.Clear();
        if (GetFileAttributesW(iniFile.c_str()) == INVALID_FILE_ATTRIBUTES)
            return 0;
        const CategoryFile file(iniFile);
        // A missing section or key reads as -1, so a file without [ThisINI] fails here too.
        if (file.Integer(L"ThisINI", L"MinVersion") < 10) {
            DebugLog(L"Wrong DC.INI: " + iniFile);
            return kDcIniDamaged;
        }
        TreeUpdateBracket bracket(tree);
        int count = 0;
        for (const std::wstring& section : file.Sections()) {
            const int id = file.Integer(section, L"ID");
            // Sections without a positive ID, [ThisINI] among them, add no node and take no group
            // index.
            if (Trim(section).empty() || id <= 0)
                continue;
            TTreeData_DC_Type record;
            record.Display = section;
            record.ID = id;
            record.UseTranslation = file.FlagIsOne(section, L"Translate");
            // Only top-level nodes are added, so TotalCount()+1 is the 1-based position: the third
            // category added gets 3.
            record.Group_Index_ComboBox = static_cast<int>(tree.TotalCount()) + 1;
            record.Hardcoded = file.FlagIsOne(section, L"Hardcoded");
            if (!record.Hardcoded)
                ReadEntries(file, section, record);
            DCTypeTree::Node* node = tree.AddChild(nullptr, std::move(record));
            tree.SetCheckType(node, CheckType::CheckBox);
            const std::wstring valueName = std::to_wstring(id);
            // Only a stored 0 unchecks. A missing value leaves the category checked, and that is
            // how hard-coded ids always load.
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
    // Deleting the key first drops values for ids no longer in the tree.
    RegDeleteKey(root, regkeyOnOff);
    tree.ForEach([&](DCTypeTree::Node& node) {
        if (!node.Data.Hardcoded)
            RegWriteInteger(root, regkeyOnOff, std::to_wstring(node.Data.ID), node.IsChecked() ? 1 : 0);
    });
}

std::wstring CategoryTranslationKey(int id) {
    // Ids 5, 7 to 12 and 20 share the _CX8 suffix (9 gives "MESSAGE_DC_FILTER_ID_9_CX8"), 21 uses
    // _CX10, and any other id gets an empty key.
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
