// Deletion of the checked findings (for good or into the Recycle Bin) and the folder clean-up after it.
#include "maintenance/drive_cleaner.h"

#include <windows.h>

#include "core/environment.h"
#include "core/folder_removal.h"
#include "core/recycle_bin.h"
#include "core/strings.h"
#include "core/win_handles.h"
#include "core/wow64.h"
#include "maintenance/drive_cleaner_internal.h"
#include "maintenance/drive_cleaner_text.h"

namespace {
// The file or its folder no longer exists. Both codes mean the file went before deletion reached
// it.
bool IsVanished(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
}  // namespace

// Deletes one finding's file, into the Recycle Bin when FLAG_RECYCLEFILES is set and for good
// otherwise. It returns true only when this call removed the file. Every other outcome appends one
// entry to DeletionFailures, and only a vanished file gets Deleted set here.
bool TDriveCleaner::DeleteOne(DCFindingTree::Node& node) {
    TTreeData_DC_File& file = node.Data;
    // The files of one folder follow each other: a folder that passed needs no second look.
    const std::wstring_view path = file.FullPath;
    // The folder part keeps its trailing backslash, so C:\T\a.tmp gives C:\T\. A path with no
    // backslash makes rfind return npos, and npos + 1 wraps to 0, so the folder is empty and the
    // link check runs for that file.
    const std::wstring_view folder = path.substr(0, path.rfind(L'\\') + 1);
    // linkFreeFolder_ remembers the last folder that passed linkFreePaths_.Passes, so the next
    // file in the same folder skips the check.
    if (folder.empty() || folder != linkFreeFolder_) {
        if (!linkFreePaths_.Passes(file.FullPath)) {
            // After a refusal the remembered folder is dropped, so the next file is checked
            // afresh.
            linkFreeFolder_.clear();
            DeletionFailures.push_back({file.FullPath, DeletionProblem::BehindLink, 0});
            return false;
        }
        linkFreeFolder_.assign(folder);
    }
    if (FLAG_RECYCLEFILES) {
        // The attributes are read first so that a missing path or a folder is reported by its own
        // kind rather than as a plain failure of the recycling call.
        const DWORD attributes = GetFileAttributesW(file.FullPath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            DeletionFailures.push_back(
                {file.FullPath, IsVanished(error) ? DeletionProblem::Vanished : DeletionProblem::Failed,
                 error});
            // Only a vanished file is marked Deleted. It then drops out of the findings, but the
            // false return keeps it out of the deletion counters.
            file.Deleted = IsVanished(error);
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeletionFailures.push_back({file.FullPath, DeletionProblem::NotAFile, 0});
            return false;
        }
        if (!RecycleFileSilent(file.FullPath)) {
            // Only a boolean comes back from the recycling call, so this entry carries code 0.
            DeletionFailures.push_back({file.FullPath, DeletionProblem::Failed, 0});
            return false;
        }
        return true;
    }
    // For permanent deletion a plain delete is tried first. The attributes are read only when it
    // fails with access denied.
    if (DeleteFileW(file.FullPath.c_str()))
        return true;
    DWORD error = GetLastError();
    // Access denied can mean a read-only file or a folder at the path, and the attributes tell the
    // two apart.
    if (error == ERROR_ACCESS_DENIED) {
        // Read-only: the bit is cleared only now, and put back when the file still cannot go.
        const DWORD attributes = GetFileAttributesW(file.FullPath.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeletionFailures.push_back({file.FullPath, DeletionProblem::NotAFile, 0});
            return false;
        }
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            // For example, READONLY|ARCHIVE becomes ARCHIVE. READONLY alone becomes 0, which is
            // replaced by FILE_ATTRIBUTE_NORMAL.
            const DWORD cleared = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
            if (SetFileAttributesW(file.FullPath.c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL)) {
                if (DeleteFileW(file.FullPath.c_str()))
                    return true;
                // The second failure's code replaces ERROR_ACCESS_DENIED in the report, and the
                // file gets its old attributes back, read-only bit included.
                error = GetLastError();
                SetFileAttributesW(file.FullPath.c_str(), attributes);
            }
        }
    }
    // This is reached by the first delete's error, by an access denied the read-only retry did not
    // get past, or by the retry's own error.
    if (IsVanished(error)) {
        file.Deleted = true;  // gone already: no longer a finding, but not counted as deleted
        DeletionFailures.push_back({file.FullPath, DeletionProblem::Vanished, error});
        return false;
    }
    DeletionFailures.push_back({file.FullPath, DeletionProblem::Failed, error});
    return false;
}

// Deletes every wanted finding in tree order, reporting progress and honouring a stop. Each
// success updates the counters, marks the node Deleted and removes its upper-cased path from
// foundUpperPaths_. With onlyVisible, hidden nodes are skipped. Empty folders are cleared
// afterwards unless the run was stopped.
void TDriveCleaner::DeleteFiles(const DCTypeTree& types, bool onlyVisible, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    Status_Search = false;
    Status_Delete = true;
    Stat_DeletedTreeObjects_forWartungsScan = 0;
    DeletionFailures.clear();
    // Earlier answers are dropped, so a folder replaced by a junction since a previous run is
    // checked again.
    linkFreePaths_.ForgetAnswers();
    linkFreeFolder_.clear();
    // A node that is already Deleted, from an earlier run or because it vanished, is never
    // attempted twice.
    auto wanted = [onlyVisible](const DCFindingTree::Node& node) {
        return node.IsChecked() && !node.Data.Deleted && (!onlyVisible || node.IsVisible());
    };
    std::int64_t total = 0, attempts = 0;
    // The total is counted before the loop so that progress runs as attempts out of total. With 4
    // wanted findings it goes 1/4 up to 4/4.
    findings_.ForEach([&](const DCFindingTree::Node& node) { total += wanted(node) ? 1 : 0; });
    steps_.Progress(0, total);
    for (DCFindingTree::Node* node = findings_.GetFirst(); node && !steps_.Stopped();
         node = findings_.GetNext(node)) {
        if (!wanted(*node))
            continue;
        {
            // Redirection is switched off only for this one file and comes back before progress is
            // reported.
            const RedirectionOffForSystemPath redirection(node->Data.FullPath);
            if (DeleteOne(*node)) {
                ++Stat_DeletedFiles;
                Stat_DeletedBytes += node->Data.Size;
                ++Stat_DeletedTreeObjects_forWartungsScan;
                node->Data.Deleted = true;
                // upperPath_ is one buffer reused for every deleted path, upper-cased to match the
                // keys of foundUpperPaths_.
                upperPath_.assign(node->Data.FullPath);
                UpperCaseInPlace(upperPath_);
                foundUpperPaths_.erase(upperPath_);
            }
        }
        steps_.Progress(++attempts, total);
        // Progress is reported before Continue is asked, so a stop still counts the file just
        // attempted.
        if (!steps_.Continue())
            break;
    }
    // The tree is told about the changes once, after the whole loop.
    findings_.ContentChanged();
    // A stopped run leaves the folders as they are.
    if (!steps_.Stopped())
        RemoveEmptyFolders(types);
    Status_Search = false;
    Status_Delete = false;
}

// For each checked category entry marked RemoveEmptySubDirs, removes the empty subfolders of that
// entry's folder but never the folder itself. For the installer-files action it also empties and
// removes the detected installer cache folders and, where they qualify, their vendor parents.
void TDriveCleaner::RemoveEmptyFolders(const DCTypeTree& types) {
    types.ForEach([&](DCTypeTree::Node& node) {
        if (!node.IsChecked())
            return;
        const TTreeData_DC_Type& type = node.Data;
        for (size_t entry = 0; entry < type.EntryCount(); ++entry) {
            if (type.RemoveEmptySubDirs[entry]) {
                std::wstring folder = ExpandPathMacros(type.Dirs[entry]);
                // Never below a drive's root, whatever an entry says.
                if (folder.size() > 3) {
                    if (folder.back() != L'\\')
                        folder.push_back(L'\\');
                    const RedirectionOffForSystemPath redirection(folder);
                    // The entry folder's own attributes are read, so a category folder that is a
                    // junction is not walked at all.
                    const DWORD attributes = OwnAttributes(folder);
                    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                        RemoveAllowedEmptySubfolders(folder, folder);
                }
            }
            if (UpperCased(type.Filters[entry]) == kInstallerFilesAction) {
                for (const std::wstring& found : ID21_InstallerCache_Detected_Folders)
                    RemoveFolderWhenEmptied(found);
                // A vendor's own folder (C:\NVIDIA\ for C:\NVIDIA\DisplayDriver\) goes too when nothing is
                // left.
                for (const std::wstring& vendor : Places.vendorInstallerFolders) {
                    // The vendor's parent is tried only when the vendor folder was itself among
                    // the detected folders, compared ignoring case.
                    if (DriveCleanerExceptions::IndexOfIgnoreCase(vendor,
                                                                  ID21_InstallerCache_Detected_Folders) >= 0)
                        RemoveFolderWhenEmptied(ExtractParentPath(vendor) + L"\\");
                }
            }
        }
    });
}

// Removes the allowed empty subfolders of `folder` (which ends in "\") and then the folder itself
// when it is empty and not excepted. Each folder removed adds one to Stat_DeletedFolders.
void TDriveCleaner::RemoveFolderWhenEmptied(const std::wstring& folder) {
    if (folder.size() <= 3)
        return;
    const DWORD attributes = OwnAttributes(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return;
    RemoveAllowedEmptySubfolders(folder, folder);
    // The folder is checked against the exceptions with its backslash and removed without it.
    if (Exceptions.IsFolderAllowed(folder) && RemoveFolderIfEmpty(folder.substr(0, folder.size() - 1)))
        ++Stat_DeletedFolders;
}

// Works depth first, so a chain x\y\z holding only folders empties from the bottom: z, then y,
// then x. `top` is passed unchanged so that the starting folder itself is never removed.
void TDriveCleaner::RemoveAllowedEmptySubfolders(const std::wstring& folder, const std::wstring& top) {
    std::vector<std::wstring> subfolders;
    WIN32_FIND_DATAW data;
    // The names are gathered and the find handle is closed before descending, so only one listing
    // is open at a time.
    if (UniqueFind find(FindFirstFileW((folder + L"*").c_str(), &data)); find) {
        do {
            // Junctions, links and every name beginning with '.' are neither entered nor removed.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && data.cFileName[0] != L'.')
                subfolders.emplace_back(data.cFileName);
        } while (FindNextFileW(find.Get(), &data));
    }
    for (const std::wstring& name : subfolders)
        RemoveAllowedEmptySubfolders(folder + name + L"\\", top);
    // Each subfolder is tested against the folder exceptions on its own, so an excepted folder
    // survives while its allowed children can still go.
    if (folder != top && Exceptions.IsFolderAllowed(folder) &&
        RemoveFolderIfEmpty(folder.substr(0, folder.size() - 1)))
        ++Stat_DeletedFolders;
}
