/*
 * Collects the files found by a drive scan into a checkable findings tree, and keeps that tree in
 * step with exceptions, group choices and deletion results. AddFileToTree upper-cases the name and
 * path into member buffers, which AdmitFile and its exception test then read, so AdmitFile relies
 * on being reached through it. A file is admitted once per upper-cased path after the desktop.ini,
 * exception, read-only and in-use tests, and its size is added to the shared gDCFoundBytes. Later
 * the tree is pruned by deletion state, unchecked by group or by changed exceptions, and the
 * deletion counters go to the statistics.
 */
#include "maintenance/drive_cleaner.h"

#include <windows.h>

#include "core/environment.h"
#include "core/files.h"
#include "core/statistics.h"
#include "maintenance/drive_cleaner_internal.h"
#include "maintenance/drive_cleaner_text.h"

// Running byte total of every admitted file across all cleaners. AdmitFile adds to it; nothing
// here resets it.
std::int64_t gDCFoundBytes = 0;

// Places are read from the system at construction. The tree is held by reference, so it must
// outlive the cleaner.
TDriveCleaner::TDriveCleaner(DCFindingTree& findings)
    : Places(DriveCleanerPlaces::FromSystem()),
      UndeleteLibrary(gProgramFolder + L"\\undelete.dll"),
      findings_(findings) {}

bool TDriveCleaner::NeedsInUseTest(int typeId) const {
    // Mode 0 tests every file, mode 1 only type ids 5, 9 and 12, and any other mode none.
    switch (OPTION_MODUS_CheckInUse) {
        case 0:
            return true;
        case 1:
            return typeId == 5 || typeId == 9 || typeId == 12;
        default:
            return false;
    }
}

bool TDriveCleaner::AddFileToTree(int typeId,
                                  int groupIndex,
                                  const std::wstring& fileName,
                                  const std::wstring& fullPath,
                                  std::int64_t size,
                                  std::uint32_t attributes) {
    // Empty names or paths and a stopped run are refused before the scanned-file counter is
    // raised.
    if (fileName.empty() || fullPath.empty() || steps_.Stopped())
        return false;
    ++Stat_Scanned_Files;
    // Assigning into the members reuses their storage for each file; AdmitFile reads these
    // upper-cased copies.
    upperName_.assign(fileName);
    UpperCaseInPlace(upperName_);
    upperPath_.assign(fullPath);
    UpperCaseInPlace(upperPath_);
    return AdmitFile(typeId, groupIndex, fileName, fullPath, size, attributes);
}

bool TDriveCleaner::AdmitFile(int typeId,
                              int groupIndex,
                              std::wstring_view fileName,
                              const std::wstring& fullPath,
                              std::int64_t size,
                              std::uint32_t attributes) {
    // For type ids 5 and 7 a desktop.ini file is never listed.
    if ((typeId == 5 || typeId == 7) && upperName_ == L"DESKTOP.INI")
        return false;
    if (Exceptions.IsFileExceptedUpper(upperName_, upperPath_))
        return false;
    // A size of 0 with no attributes is taken as unknown, and both are read from the file system.
    // A path that is gone or is a folder is dropped.
    if (size == 0 && attributes == 0) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(fullPath.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        // The high and low words are joined: high 1 and low 0 give 4294967296 bytes.
        size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        attributes = data.dwFileAttributes;
    }
    // Read-only files are listed untouched; deletion clears the bit just before it deletes one.
    if ((attributes & FILE_ATTRIBUTE_READONLY) && FLAG_IGNOREWRITEPROTECTED)
        return false;
    // One finding per file, whichever category or drive group reached it first, counted once.
    if (!foundUpperPaths_.insert(upperPath_))
        return false;
    // A file in use is taken out of the seen set again, so a later scan step may still admit it.
    if (NeedsInUseTest(typeId) && IsFileInUse(fullPath)) {
        foundUpperPaths_.erase(upperPath_);
        return false;
    }
    // The size is counted only once the file is certain to be listed.
    gDCFoundBytes += size;

    TTreeData_DC_File record;
    record.FullPath = fullPath;
    record.FileName.assign(fileName);
    record.Folder = FolderOfPath(fullPath);
    record.Extension = ExtensionOfName(fileName);
    record.Size = size;
    record.TypeID = typeId;
    record.GroupIndex = groupIndex;
    // Each finding is added at the top level as a checkbox, checked by default.
    DCFindingTree::Node* node = findings_.AddChild(nullptr, std::move(record));
    findings_.SetCheckType(node, CheckType::CheckBox);
    findings_.WriteCheckState(node, CheckState::Checked);
    return true;
}

DCFindingTree::Node* TDriveCleaner::FindFileNode(const std::wstring& path) const {
    const std::wstring upper = UpperCased(path);
    // Walks the whole tree comparing paths without regard to case. The length test first spares
    // upper-casing most paths. Returns null when no node matches.
    for (DCFindingTree::Node* node = findings_.GetFirst(); node; node = findings_.GetNext(node)) {
        if (node->Data.FullPath.size() == path.size() && UpperCased(node->Data.FullPath) == upper)
            return node;
    }
    return nullptr;
}

// Expects the folder already upper-cased; the set is filled only by AddToManualScanIgnoreList.
bool TDriveCleaner::IsOnManualScanIgnoreList(const std::wstring& upperFolder) const {
    return ignoreUpper_.count(upperFolder) != 0;
}

void TDriveCleaner::AddToManualScanIgnoreList(const std::wstring& folder) {
    // A folder enters the visible list only the first time its upper-cased form is seen, so the
    // same folder in different case is added once.
    if (ignoreUpper_.insert(UpperCased(folder)).second)
        ManualScan_IgnoreThisFolders.push_back(folder);
}

std::size_t TDriveCleaner::RemoveDeletedFilesFromTree() {
    // Returns how many nodes DeleteIf removed.
    return findings_.DeleteIf([](DCFindingTree::Node& node) { return node.Data.Deleted; });
}

std::size_t TDriveCleaner::RemoveNONDeletedFilesFromTree() {
    return findings_.DeleteIf([](DCFindingTree::Node& node) { return !node.Data.Deleted; });
}

int TDriveCleaner::Count_FilesInThisGroup(int groupIndex) const {
    int count = 0;
    findings_.ForEach([&](DCFindingTree::Node& node) { count += node.Data.GroupIndex == groupIndex; });
    return count;
}

void TDriveCleaner::UnCheck_allItems_of_ComboBoxIndex(int groupIndex) {
    if (findings_.Empty())
        return;
    // The bracket groups the check-state changes into one tree update; an empty tree returns
    // before it is opened.
    TreeUpdateBracket bracket(findings_);
    findings_.ForEach([&](DCFindingTree::Node& node) {
        if (node.Data.GroupIndex == groupIndex)
            findings_.WriteCheckState(&node, CheckState::Unchecked);
    });
}

void TDriveCleaner::Update_Ausnahmen_in_Tree() {
    // The upper-cased exception lists are rebuilt even for an empty tree, since AdmitFile reads
    // them during later scans.
    Exceptions.Rebuild_UpperCased_Ausnahmen();
    if (findings_.Empty())
        return;
    TreeUpdateBracket bracket(findings_);
    findings_.ForEach([&](DCFindingTree::Node& node) {
        // Only checked nodes are tested, so an exception can uncheck a file but never checks one
        // again.
        if (!node.IsChecked())
            return;
        const TTreeData_DC_File& file = node.Data;
        const std::wstring upperFolder = UpperCased(file.Folder);
        // The folder is tested both without and with a trailing backslash, and failing either test
        // unchecks the file.
        if (Exceptions.IsFileExceptedUpper(UpperCased(file.FileName), UpperCased(file.FullPath)) ||
            !Exceptions.IsFolderAllowedUpper(upperFolder) ||
            !Exceptions.IsFolderAllowedUpper(upperFolder + L"\\"))
            findings_.WriteCheckState(&node, CheckState::Unchecked);
    });
}

void CountDeletionInStatistics(const TDriveCleaner& cleaner) {
    // Adds this cleaner's three deletion counts under fixed counter names.
    StatsAddToCounter(L"Files_deleted", cleaner.Stat_DeletedFiles);
    StatsAddToCounter(L"Folders_deleted", cleaner.Stat_DeletedFolders);
    StatsAddToCounter(L"Deleted_Bytes", cleaner.Stat_DeletedBytes);
}
