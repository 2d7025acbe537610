// The whole-drive scan: every file of a drive whose name matches one of six mask groups becomes a
// finding, read through the volume reading engine undelete.dll when it is there, else by listing.
#include "maintenance/drive_cleaner.h"

#include <windows.h>

#include "components/undelete/undelete_api.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/win_handles.h"
#include "maintenance/drive_cleaner_internal.h"
#include "maintenance/drive_cleaner_text.h"

namespace {
// Folders no scan enters: the recycle bins and the system's restore data at the scanned root (also
// at any drive's root), and the engine's folder of deleted entries.
bool IsSkippedSystemFolder(const std::wstring& upperFolder, const std::wstring& upperRoot, bool volumeRoute) {
    // Each name ends in a backslash, so only a whole folder name matches.
    static const wchar_t* const kSkipped[] = {L"RECYCLER\\", L"RECYCLED\\", L"$RECYCLE.BIN\\",
                                              L"SYSTEM VOLUME INFORMATION\\"};
    for (const wchar_t* skipped : kSkipped) {
        const std::wstring name(skipped);
        // The first test finds a name directly under any drive's root ("X:\"). The second finds
        // one directly under the scanned root; for example, with root "D:\DATA\", the folder
        // "D:\DATA\$RECYCLE.BIN\" is skipped.
        if (upperFolder.find(L":\\" + name) != std::wstring::npos ||
            (upperFolder.size() >= upperRoot.size() + name.size() &&
             upperFolder.compare(0, upperRoot.size(), upperRoot) == 0 &&
             upperFolder.compare(upperRoot.size(), name.size(), name) == 0))
            return true;
    }
    // The engine's folder of deleted entries exists only on the volume route.
    return volumeRoute && upperFolder.find(L"{ALL DELETED") != std::wstring::npos;
}

}  // namespace

// The progress callback of UpdateSnapshot (its user data is the cleaner): a step of the running
// operation, answering Stop.
struct DriveScanCallback {
    static BOOL WINAPI Progress(int cmd, const wchar_t*, int, void* userData) {
        try {
            auto* cleaner = static_cast<TDriveCleaner*>(userData);
            switch (cmd) {
                case 0:
                    // A TRUE answer asks the engine to end, so this answer is the negation of
                    // Continue.
                    return cleaner->steps_.Continue() ? FALSE : TRUE;
                case 1:
                case 3:
                    return TRUE;
                case 2:
                    (void)cleaner->steps_.Continue();
                    return TRUE;
                default:
                    // Any other command is answered FALSE.
                    return FALSE;
            }
        } catch (...) {
            return TRUE;  // something went wrong on our side: ask the engine to end
        }
    }
};

// Walks one folder record of the engine's snapshot.
class DriveScanWalker {
public:
    explicit DriveScanWalker(TDriveCleaner& cleaner) : cleaner_(cleaner) {}

    void Walk(const TFILE_RECORD* record, const std::wstring& folder) {
        // The walk ends when a stop was asked or the record has no items.
        if (!cleaner_.steps_.Continue() || !record || !record->DirItems || record->NumDirItems <= 0)
            return;
        const std::wstring upperFolder = UpperCased(folder);
        if (IsSkippedSystemFolder(upperFolder, cleaner_.scanRootUpper_, true) ||
            cleaner_.neverScannedUpper_.count(upperFolder))
            return;
        // The ignore list is consulted only for folders longer than a bare root such as "C:\",
        // which has 3 characters.
        if ((folder.size() >= 4 && cleaner_.IsOnManualScanIgnoreList(upperFolder)) ||
            !cleaner_.Exceptions.IsFolderAllowedUpper(upperFolder))
            return;
        for (std::int32_t i = 0; i < record->NumDirItems && !cleaner_.steps_.Stopped(); ++i) {
            const TDIR_ITEM& item = record->DirItems[i];
            const TFILE_RECORD* entry = item.aRecord;
            // Deleted records and entries without a name are passed over.
            if (!entry || (entry->Attr & kFileRecordDeleted) || !item.FileName || !item.FileName->Name)
                continue;
            const std::wstring name(item.FileName->Name);
            if (!entry->IsDir) {
                // The size comes from the first stream, and is 0 when there is none.
                const std::int64_t size = entry->Streams ? entry->Streams->Size : 0;
                // An attribute value of 0 is passed on as FILE_ATTRIBUTE_NORMAL.
                cleaner_.CheckFileMasks(name, folder + name, size,
                                        entry->Attr ? entry->Attr : FILE_ATTRIBUTE_NORMAL);
            } else if (!(entry->Attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
                ++cleaner_.Stat_Scanned_Folders;
                Walk(entry, folder + name + L"\\");
            }
        }
    }

private:
    TDriveCleaner& cleaner_;
};

DriveScanReport TDriveCleaner::ScanWholeDrive(const std::wstring& drive,
                                              const ManualScanChoice& choice,
                                              int startIndexInComboBox,
                                              bool dontUseUndeleteDll,
                                              const OperationHooks& hooks) {
    // The scope ties the hooks to steps_ until this method returns.
    const OperationSteps::Scope scope(steps_, hooks);
    DriveScanReport report;
    MANUALSCAN_StartIndexInComboBox = startIndexInComboBox;
    // A group that was not chosen becomes empty and matches nothing.
    auto group = [](bool on, const std::vector<std::wstring>& masks) {
        return on ? masks : std::vector<std::wstring>{};
    };
    MANUALSCAN_Filters_TMP = group(choice.tmp, ManualScanMaskTables::Tmp());
    MANUALSCAN_Filters_BACKUP = group(choice.backup, ManualScanMaskTables::Backup());
    MANUALSCAN_Filters_BACKUP2 = group(choice.backup2, ManualScanMaskTables::Backup2());
    MANUALSCAN_Filters_THUMBSDB = group(choice.thumbsDb, ManualScanMaskTables::ThumbsDb());
    MANUALSCAN_Filters_USELESS = group(choice.useless, ManualScanMaskTables::Useless());
    MANUALSCAN_Filters_UserDefinedFilters.clear();
    for (const std::wstring& mask : choice.userFilters) {
        // Too-broad masks are reported and logged; the rest are stored upper-cased.
        if (IsTooBroadUserMask(mask)) {
            report.refusedMasks.push_back(mask);
            DebugLog(L"Drive cleaner: own filter refused, it would take every file: " + mask);
        } else {
            MANUALSCAN_Filters_UserDefinedFilters.push_back(UpperCased(mask));
        }
    }
    // Findings of the search stay; the set knows them again (the page may have removed some).
    foundUpperPaths_.clear();
    // The set is rebuilt from the tree as it stands now.
    findings_.ForEach(
        [&](DCFindingTree::Node& node) { foundUpperPaths_.insert(UpperCased(node.Data.FullPath)); });
    Exceptions.Rebuild_UpperCased_Ausnahmen();
    std::wstring root = drive;
    // An empty drive returns before anything is scanned.
    if (root.empty())
        return report;
    // A drive given as "D:" becomes "D:\".
    if (root.back() != L'\\')
        root.push_back(L'\\');
    scanRootUpper_ = UpperCased(root);
    linkFreePaths_.AddWalkRoot(scanRootUpper_);
    // Masks like *.bak or *.old match files the system and programs need: their folders are left
    // out whatever the category search walked before.
    neverScannedUpper_.clear();
    // The folder is taken by value so that the backslash can be appended to the copy.
    auto neverScan = [&](std::wstring folder) {
        if (folder.empty())
            return;
        if (folder.back() != L'\\')
            folder.push_back(L'\\');
        neverScannedUpper_.insert(UpperCased(folder));
    };
    neverScan(Places.macros.windows);
    for (const std::wstring& folder : Places.programFolders)
        neverScan(folder);

    if (!dontUseUndeleteDll) {
        // UniqueModule keeps the library loaded until ScanVolumeMasks has returned.
        UniqueModule library(LoadLibraryW(UndeleteLibrary.c_str()));
        auto entry = library ? reinterpret_cast<TUndelExportTable>(
                                   reinterpret_cast<void*>(GetProcAddress(library.Get(), kUndeleteEntryName)))
                             : nullptr;
        if (entry) {
            report.route = DriveScanRoute::VolumeLibrary;
            report.volumeRead = ScanVolumeMasks(root, entry);
            return report;
        }
    }
    // Without the library or its entry point, the scan falls back to listing folders.
    report.route = DriveScanRoute::Listing;
    ScanFolderMasks(root);
    return report;
}

// The engine's entry is called afresh before every table call, as its interface asks.
bool TDriveCleaner::ScanVolumeMasks(const std::wstring& drive, TUndelExportTable entry) {
    if (!entry())
        return false;
    void* volume = entry()->NewVolume();
    if (!volume)
        return false;
    bool read = false;
    // The volume is closed and freed below even when opening it failed; the snapshot is freed
    // before that.
    if (entry()->OpenVolume(volume, drive.c_str())) {
        if (void* snapshot = entry()->NewSnapshot(volume)) {
            PFILE_RECORD root = nullptr;
            entry()->UpdateSnapshot(snapshot, 1, &root, DriveScanCallback::Progress, this);
            // The read counts as done when the engine returned a root, even if the walk then
            // stopped.
            read = root != nullptr;
            try {
                DriveScanWalker(*this).Walk(root, drive);
            } catch (...) {
                DebugLog(L"Drive cleaner: whole-drive scan ended early (out of memory)");
            }
            entry()->FreeSnapshot(snapshot);
        }
    }
    entry()->CloseVolume(volume);
    entry()->FreeVolume(volume);
    return read;
}

void TDriveCleaner::ScanFolderMasks(const std::wstring& folder) {
    const std::wstring upperFolder = UpperCased(folder);
    if ((folder.size() >= 4 && IsOnManualScanIgnoreList(upperFolder)) ||
        !Exceptions.IsFolderAllowedUpper(upperFolder))
        return;
    if (IsSkippedSystemFolder(upperFolder, scanRootUpper_, false) || neverScannedUpper_.count(upperFolder))
        return;
    // The folder is counted before the stop check, so a folder where the scan stops is still
    // counted.
    ++Stat_Scanned_Folders;
    if (!steps_.Continue())
        return;
    std::vector<std::wstring> subfolders;
    auto onFile = [&](const WIN32_FIND_DATAW& data) {
        CheckFileMasks(data.cFileName, folder + data.cFileName, EntrySize(data), EntryAttributes(data));
    };
    // When listing fails, none of the subfolders are scanned.
    if (!ListFolderOnce(folder, true, subfolders, onFile, [this] { return steps_.Continue(); }))
        return;
    for (const std::wstring& name : subfolders) {
        // A stop is checked between subfolders, so the recursion unwinds without entering more of
        // them.
        if (steps_.Stopped())
            return;
        ScanFolderMasks(folder + name + L"\\");
    }
}

void TDriveCleaner::CheckFileMasks(const std::wstring& name,
                                   const std::wstring& fullPath,
                                   std::int64_t size,
                                   std::uint32_t attributes) {
    // A name without a dot is turned away before any upper-casing; "README", for example, matches
    // no group.
    if (name.find(L'.') == std::wstring::npos)
        return;
    const std::wstring upperName = UpperCased(name);
    const std::wstring upperPath = UpperCased(fullPath);
    const std::vector<std::wstring>* groups[] = {
        &MANUALSCAN_Filters_TMP,      &MANUALSCAN_Filters_BACKUP,  &MANUALSCAN_Filters_BACKUP2,
        &MANUALSCAN_Filters_THUMBSDB, &MANUALSCAN_Filters_USELESS, &MANUALSCAN_Filters_UserDefinedFilters};
    // The six groups are tried in a fixed order: the five mask tables, then the user's own masks.
    for (size_t i = 0; i < std::size(groups); ++i) {
        if (MatchMaskList(upperName, upperPath, *groups[i]) < 0)
            continue;
        // Only the user-defined group, at index 5, is shifted up by one. With a start index of 3,
        // a tmp match gets 3 and a user match gets 4.
        const int groupIndex = MANUALSCAN_StartIndexInComboBox + (i == 5 ? 1 : 0);
        // The first group that takes the file owns it; the others would only find it listed.
        AddFileToTree(-1, groupIndex, name, fullPath, size, attributes);
        return;
    }
}
