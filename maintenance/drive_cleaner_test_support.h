// maintenance/drive_cleaner_test_support.h — a drive cleaner over a temporary folder: its macros and
// profiles point into the folder, categories are built in code, and findings are read back by name.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/environment.h"
#include "maintenance/drive_cleaner.h"
#include "tests/support/fixtures.h"

// One category entry: a folder that may hold a macro, a mask, and flags. AddCategoryNode copies
// each field into its own parallel vector of the type, all at the same index.
struct TestEntry {
    std::wstring dir;
    std::wstring filter;
    bool recurse = false;
    bool removeEmptySubDirs = false;
    bool dontAddToIgnoreList = false;
};

// Appends a checked (or unchecked) category with the given entries; its group index is its position.
inline DCTypeTree::Node* AddCategoryNode(DCTypeTree& types,
                                         int id,
                                         const std::vector<TestEntry>& entries,
                                         bool checked = true) {
    TTreeData_DC_Type type;
    type.ID = id;
    type.Display = L"Category " + std::to_wstring(id);
    // With two categories already added, the next one gets index 3. This holds because every node
    // is added at the top level, so the total count is the number of categories.
    type.Group_Index_ComboBox = static_cast<int>(types.TotalCount()) + 1;
    for (const TestEntry& e : entries) {
        type.Dirs.push_back(e.dir);
        type.Filters.push_back(e.filter);
        type.Rekursiv.push_back(e.recurse);
        type.RemoveEmptySubDirs.push_back(e.removeEmptySubDirs);
        type.DontAddTo_ManualScan_IgnoreThisFolders.push_back(e.dontAddToIgnoreList);
    }
    DCTypeTree::Node* node = types.AddChild(nullptr, std::move(type));
    // The check type is set before the state, so the state is written into a check box.
    types.SetCheckType(node, CheckType::CheckBox);
    types.WriteCheckState(node, checked ? CheckState::Checked : CheckState::Unchecked);
    return node;
}

class CleanerFixture {
public:
    CleanerFixture() {
        // Every macro folder resolves inside the temporary folder.
        dc.Places = DriveCleanerPlaces{};
        dc.Places.macros.localAppData = temp.File(L"Users\\User1\\AppData\\Local");
        dc.Places.macros.appData = temp.File(L"Users\\User1\\AppData\\Roaming");
        dc.Places.macros.windows = temp.File(L"Windows");
        dc.Places.macros.system = temp.File(L"Windows\\system32");
        dc.Places.macros.windowsTemp = temp.File(L"Windows\\TEMP");
        dc.Places.macros.userTemp = temp.File(L"Users\\User1\\AppData\\Local\\Temp");
        dc.Places.programData = temp.File(L"ProgramData");
        // The vendor installer folder keeps its trailing backslash.
        dc.Places.vendorInstallerFolders = {temp.File(L"NVIDIA\\DisplayDriver\\")};
        dc.UndeleteLibrary = TestDistFolder() + L"\\undelete.dll";
        // By default, files in use are listed unless a case lowers the mode.
        dc.OPTION_MODUS_CheckInUse = 2;
        // Clearing the stop request keeps a stop from an earlier case from ending this case's
        // search.
        gStopRequested = 0;
    }
    ~CleanerFixture() {
        gStopRequested = 0;
        // The message hook is cleared so that no later case calls into a fixture that is gone.
        gProcessPendingMessages = nullptr;
    }

    DCTypeTree::Node* AddCategory(int id, const std::vector<TestEntry>& entries, bool checked = true) {
        return AddCategoryNode(types, id, entries, checked);
    }

    bool Write(const std::wstring& relative, const std::string& bytes = "x") {
        return WriteTestFile(temp.File(relative), bytes);
    }
    bool Exists(const std::wstring& relative) const {
        return GetFileAttributesW(temp.File(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Paths of the findings relative to the temporary folder, sorted.
    std::vector<std::wstring> Found() const {
        std::vector<std::wstring> out;
        findings.ForEach([&](DCFindingTree::Node& node) {
            std::wstring path = node.Data.FullPath;
            const std::wstring prefix = temp.Path() + L"\\";
            // Paths outside the temporary folder are kept whole.
            if (path.compare(0, prefix.size(), prefix) == 0)
                path = path.substr(prefix.size());
            out.push_back(path);
        });
        std::sort(out.begin(), out.end());
        return out;
    }
    DCFindingTree::Node* Node(const std::wstring& relative) const {
        return dc.FindFileNode(temp.File(relative));
    }

    // Declaration order matters here: findings is built before dc, which holds a reference to it,
    // and dc is destroyed first.
    TempFolder temp;
    DCFindingTree findings;
    DCTypeTree types;
    TDriveCleaner dc{findings};
};

// Holds a file open without sharing, as a running program holds its log.
class HeldOpen {
public:
    // A share mode of 0 makes every other open of the file fail while it is held.
    explicit HeldOpen(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(),
                              GENERIC_READ | GENERIC_WRITE,
                              0,
                              nullptr,
                              OPEN_EXISTING,
                              0,
                              nullptr)) {}
    // A failed CreateFileW gives INVALID_HANDLE_VALUE, not null, so that is the value checked
    // before closing.
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    // Copies are deleted so that one handle cannot be closed twice.
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};
