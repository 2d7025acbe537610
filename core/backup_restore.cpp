/*
 * Restores one backup. RestoreBackup resolves the .reg path and checks its place and its .ini
 * descriptor, reads the descriptor's saved files and validates the .reg text. Only after that does
 * it copy each saved file back and run reg.exe import. Every check that can fail runs before
 * anything is written, so a failed check changes nothing. Failures after that point, such as a
 * copy that does not succeed or a nonzero reg.exe exit, are reported but earlier steps stay done.
 * Errors come back as sentences for the user, and any exception becomes an out-of-memory message.
 */
#include "core/backup_restore.h"

#include <windows.h>

#include <vector>

#include "core/backup_names.h"
#include "core/backup_reg_text.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/reg_exe.h"
#include "core/system_text.h"

namespace {
// A copy beside the backup and the full path it goes back to.
struct SavedFile {
    std::wstring copy;
    std::wstring target;
};

std::wstring FullPath(const std::wstring& path) {
    std::wstring full = QuerySystemText([&](wchar_t* buffer, DWORD size) {
                            return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
                        }).value_or(L"");
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// Needs more than four characters, so a bare ".reg" is refused; case is ignored.
bool EndsWithRegExtension(const std::wstring& path) {
    return path.size() > 4 && SameText(path.substr(path.size() - 4), L".reg");
}

// The descriptor's saved files, each copy present and each target a full path; the error
// otherwise.
std::expected<std::vector<SavedFile>, std::wstring> ReadSavedFiles(const std::wstring& regFile,
                                                                   const std::wstring& descriptor) {
    std::vector<SavedFile> files;
    // A FileCount below 1 returns an empty list without reading the section's entries.
    const std::int32_t count = IniReadInteger(descriptor, L"Files", L"FileCount");
    if (count < 1)
        return files;
    // Lines without '=' and the FileCount line are skipped. Each other key names a copy beside the
    // .reg file (its sibling with that key as extension), and its value names the target.
    for (const std::wstring& line : IniReadSectionValues(descriptor, L"Files")) {
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = line.substr(0, equals);
        if (SameText(key, L"FileCount"))
            continue;
        SavedFile file{BackupSiblingName(regFile, key), line.substr(equals + 1)};
        // A target must start with a drive letter, a colon and a backslash, as in C:\x.
        if (!IsValidSavedFileKey(key) || file.target.size() < 3 || file.target[1] != L':' ||
            file.target[2] != L'\\')
            return std::unexpected(L"The backup descriptor lists an unusable saved file (" + key + L").");
        if (!FileExists(file.copy))
            return std::unexpected(L"The saved copy " + file.copy + L" is missing.");
        files.push_back(std::move(file));
    }
    // A descriptor whose FileCount says 3 while listing only 2 usable entries is refused.
    if (files.size() != static_cast<size_t>(count))
        return std::unexpected(std::wstring(L"The backup descriptor is incomplete: it lists ") +
                               std::to_wstring(files.size()) + L" of " + std::to_wstring(count) +
                               L" saved files.");
    return files;
}

// Copies `copy` to a temporary file beside `target`, then moves it over the target: a failed copy
// (full disk, locked folder) leaves the file at the target as it was.
bool ReplaceWithCopy(const std::wstring& copy, const std::wstring& target) {
    const std::wstring temporary = target + L".cxrestore";
    // Any leftover temporary is made writable and deleted first, so a read-only one from an
    // earlier run cannot block the copy.
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
    if (!CopyFileW(copy.c_str(), temporary.c_str(), FALSE)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    // The target's attributes are kept and cleared so a read-only target can be replaced; they are
    // put back only when the move fails.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(target.c_str(), attributes);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
}  // namespace

std::expected<BackupRestoreResult, std::wstring> RestoreBackup(const std::wstring& regFile,
                                                               const std::wstring& backupFolder) {
    try {
        // Both paths are resolved so relative forms and trailing backslashes compare equal; the
        // backup must sit directly in the folder, not in a subfolder.
        const std::wstring file = FullPath(regFile);
        const std::wstring folder = FullPath(backupFolder);
        const size_t slash = file.find_last_of(L'\\');
        if (file.empty() || folder.empty() || slash == std::wstring::npos ||
            !SameText(file.substr(0, slash), folder))
            return std::unexpected(L"The backup " + regFile + L" does not lie in the backup folder " +
                                   backupFolder + L".");
        if (!EndsWithRegExtension(file))
            return std::unexpected(L"The backup " + regFile + L" is no .reg file.");
        const std::wstring descriptor = BackupSiblingName(file, L"ini");
        if (!FileExists(descriptor))
            return std::unexpected(L"The backup descriptor " + descriptor + L" is missing.");
        // Only the presence of these four entries is checked; their values are not read here.
        for (const wchar_t* key : {L"Modul", L"User", L"SavedKeys", L"SavedValues"}) {
            if (!IniValueExists(descriptor, L"Backup", key))
                return std::unexpected(L"The backup descriptor " + descriptor + L" is incomplete (no " + key +
                                       L").");
        }
        auto savedFiles = ReadSavedFiles(file, descriptor);
        if (!savedFiles)
            return std::unexpected(savedFiles.error());

        // A backup without its .reg file is accepted when it lists saved files, and then restores
        // files only.
        const bool hasRegistryPart = FileExists(file);
        if (hasRegistryPart) {
            auto content = ReadFileBytes(file);
            if (!content)
                return std::unexpected(L"The registry backup " + file + L" cannot be read.");
            if (auto fault = CheckRegFile(*content))
                return std::unexpected(*fault);
        } else if (savedFiles->empty()) {
            return std::unexpected(L"The backup " + regFile + L" holds nothing to restore.");
        }

        BackupRestoreResult result;
        // A copy that fails does not stop the others. The count is compared only after the import,
        // so failed copies are reported even when the import succeeds.
        for (const SavedFile& saved : *savedFiles) {
            if (ReplaceWithCopy(saved.copy, saved.target))
                ++result.filesRestored;
        }
        if (hasRegistryPart) {
            const int exitCode = RunRegExe(L"import " + QuoteArgument(file), folder);
            // A nonzero exit returns before the copy count is compared, so this error hides any
            // failed copies.
            if (exitCode != 0)
                return std::unexpected(L"reg.exe could not import " + file + L" (exit code " +
                                       std::to_wstring(exitCode) + L").");
            result.registryImported = true;
        }
        if (result.filesRestored != static_cast<int>(savedFiles->size()))
            return std::unexpected(L"Only " + std::to_wstring(result.filesRestored) + L" of " +
                                   std::to_wstring(savedFiles->size()) +
                                   L" saved files could be copied back.");
        return result;
    } catch (...) {
        return std::unexpected(std::wstring(L"Restoring the backup ran out of memory."));
    }
}
