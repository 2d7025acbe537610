/*
 * Records registry state into a backup .reg file before it is changed, and keeps an ini descriptor
 * with the same base name beside it. MakeBackupFileName picks a time-stamped file name and checks
 * that the file can be created. The Backup* setters and deleters read the current state, put a
 * record of it in front of the .reg file, and write only after that record succeeds. The counters
 * gBackupSavedKeys and gBackupSavedValues are zeroed by MakeBackupFileName and raised once per
 * recorded key or value. BackupWriteInfo and BackupFinishInfo write them to the descriptor, add
 * them to the statistics and zero them again. Every public function runs its body through Guarded
 * with a failure result.
 */
#include "core/backup_journal.h"

#include <shlobj.h>

#include <cstring>
#include <optional>
#include <vector>

#include "core/backup_names.h"
#include "core/backup_reg_text.h"
#include "core/debug_log.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/guarded.h"
#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/reg_exe.h"
#include "core/reg_key.h"
#include "core/reg_value_text.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "core/system_routines.h"
#include "core/win_handles.h"

// Shared by all backups in the process; BackupWriteInfo and BackupFinishInfo are the only readers
// here, and both reset the counters afterwards.
std::int32_t gBackupSavedKeys = 0;
std::int32_t gBackupSavedValues = 0;

namespace {
// Strips only one leading backslash, so "\\Software" becomes "Software".
std::wstring WithoutLeadingBackslash(const std::wstring& key) {
    return !key.empty() && key[0] == L'\\' ? key.substr(1) : key;
}

// A path with no backslash gives an empty folder.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The old bytes of the backup file (none when it does not exist yet); nullopt when it exists
// but cannot be read, so nothing may replace it.
std::optional<std::vector<std::uint8_t>> EarlierContent(const std::wstring& regFile) {
    auto bytes = ReadFileBytes(regFile);
    if (bytes)
        return std::move(*bytes);
    // A missing file and a missing folder both count as a backup that is still empty.
    if (bytes.error() == ERROR_FILE_NOT_FOUND || bytes.error() == ERROR_PATH_NOT_FOUND)
        return std::vector<std::uint8_t>();
    return std::nullopt;
}

// New records go before the old bytes, so the newest record comes first. When the old file cannot
// be read, nothing is written, and the file is never cut down to the new record alone.
bool PutInFront(std::span<const std::uint8_t> front, const std::wstring& regFile) {
    auto earlier = EarlierContent(regFile);
    if (!earlier)
        return false;
    return ReplaceFileBytes(regFile, PrependRegContent(front, *earlier));
}

// The value as it is: nullopt when it (or its key) does not exist; the status when its state
// cannot be read (then nothing may be recorded or changed).
std::expected<std::optional<RegValueData>, LSTATUS> ReadValueState(HKEY root,
                                                                   const std::wstring& key,
                                                                   const std::wstring& name) {
    auto opened = OpenKey(root, key, RegAccessRead());
    // A missing key is treated like a missing value: the answer is "not there", not an error.
    if (!opened && opened.error() == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (!opened)
        return std::unexpected(opened.error());
    auto value = QueryValue(*opened, name);
    if (!value && value.error() == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (!value)
        return std::unexpected(value.error());
    return std::move(*value);
}

// Whether the key exists; the status when that cannot be told.
std::expected<bool, LSTATUS> KeyExists(HKEY root, const std::wstring& key) {
    // Only ERROR_FILE_NOT_FOUND means "no key"; any other open failure is passed on, so callers
    // neither record nor delete.
    auto opened = OpenKey(root, key, RegAccessRead());
    if (!opened && opened.error() != ERROR_FILE_NOT_FOUND)
        return std::unexpected(opened.error());
    return opened.has_value();
}

// Exports through reg.exe into a temporary sibling, for example C:\B\x.reg.export.reg next to
// C:\B\x.reg. The file is read and then removed on every path. A nonzero exit code, a failed read
// or a failed CheckRegFile means no record.
bool ExportKey(HKEY root, const std::wstring& key, const std::wstring& regFile) {
    const std::wstring exportFile = regFile + L".export.reg";
    DeleteFileW(exportFile.c_str());  // reg.exe would ask before overwriting
    const std::wstring arguments =
        L"export " + QuoteArgument(RegRootKeyName(root) + L"\\" + key) + L" " + QuoteArgument(exportFile);
    // reg.exe runs with the backup's folder as its working folder.
    const int exitCode = RunRegExe(arguments, FolderOf(regFile));
    auto exported = ReadFileBytes(exportFile);
    DeleteFileW(exportFile.c_str());
    if (exitCode != 0 || !exported) {
        DebugLog(L"Backup: reg.exe export failed with " + std::to_wstring(exitCode));
        return false;
    }
    if (auto fault = CheckRegFile(*exported)) {  // what cannot be imported is no backup
        DebugLog(L"Backup: unusable export: " + *fault);
        return false;
    }
    return PutInFront(*exported, regFile);
}

std::int32_t StoredCount(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    // A missing or negative stored count reads as 0, so the sums in BackupFinishInfo never start
    // below zero.
    const std::int32_t stored = IniReadInteger(file, section, key);
    return stored > 0 ? stored : 0;
}

void AddCountersToStatistics() {
    StatsAddToCounter(L"Backups_SavedKeys", gBackupSavedKeys);
    StatsAddToCounter(L"Backups_SavedValues", gBackupSavedValues);
}

void ZeroCounters() {
    gBackupSavedKeys = 0;
    gBackupSavedValues = 0;
}

// A new descriptor starts with a UTF-16 byte-order mark, so the profile functions keep every
// character of display texts and file paths.
bool CreateDescriptor(const std::wstring& descriptor) {
    static const std::uint8_t kMark[] = {0xFF, 0xFE};
    // The new descriptor holds only these two bytes until the Ini* calls add sections.
    return ReplaceFileBytes(descriptor, kMark);
}

// The setters' common road: nothing changes unless the old state is read and recorded first; a
// value that already holds what is wanted needs neither record nor write.
template <class IsWanted, class Write>
bool BackupThenSet(const std::wstring& regFile,
                   HKEY root,
                   const std::wstring& key,
                   const std::wstring& name,
                   IsWanted isWanted,
                   Write write) {
    if (regFile.empty())
        return false;  // no record, no change
    return Guarded(false, [&] {
        auto current = ReadValueState(root, key, name);
        if (!current)
            return false;
        // The value already holds the wanted data, so this counts as success, and nothing is
        // recorded or counted. A missing value (an empty optional) is recorded as absent and then
        // written.
        if (*current && isWanted(**current))
            return true;
        return BackupRegistryValue(root, key, name, regFile) && write();
    });
}
}  // namespace

std::wstring MakeBackupFileName(const std::wstring& folder, const std::wstring& module) {
    // The counters are reset even when no usable name comes back.
    ZeroCounters();
    return Guarded(std::wstring(), [&] {
        const int created = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        // An existing folder is accepted; only a real failure to create it gives the empty name.
        if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS && created != ERROR_FILE_EXISTS)
            return std::wstring();
        SYSTEMTIME now = {};
        GetLocalTime(&now);
        std::wstring name = BackupFileNameAt(
            folder, module,
            {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
        // The backup must be possible before any change is made: a file is created there and
        // removed again.
        UniqueFileHandle probe(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        // CREATE_NEW fails when the name already exists, so a clash also gives the empty name.
        // FILE_FLAG_DELETE_ON_CLOSE removes the probe file when the handle closes.
        return probe ? name : std::wstring();
    });
}

bool BackupAppendText(const std::wstring& entry, const std::wstring& regFile) {
    // An empty regFile means that no backup is kept, and this reports success, unlike the setters,
    // which refuse to change anything then.
    if (regFile.empty())
        return true;
    return Guarded(false, [&] { return PutInFront(RegFileBytes(entry), regFile); });
}

bool BackupRegistryKey(HKEY root, const std::wstring& key, const std::wstring& regFile) {
    if (regFile.empty())
        return true;
    return Guarded(false, [&] {
        const std::wstring path = WithoutLeadingBackslash(key);
        if (RegRootKeyName(root).empty() || path.empty())
            return false;  // never a whole hive
        auto exists = KeyExists(root, path);
        if (!exists)
            return false;
        // An existing key is saved as a whole export. A missing key is saved as a MissingKeyEntry
        // line, so it can be told apart from an empty key. The counter rises only when the record
        // is actually written.
        const bool recorded = *exists
                                  ? ExportKey(root, path, regFile)
                                  : BackupAppendText(MissingKeyEntry(RegRootKeyName(root), path), regFile);
        if (recorded)
            ++gBackupSavedKeys;
        return recorded;
    });
}

bool BackupRegistryValue(HKEY root,
                         const std::wstring& key,
                         const std::wstring& name,
                         const std::wstring& regFile) {
    if (regFile.empty())
        return true;
    return Guarded(false, [&] {
        const std::wstring path = WithoutLeadingBackslash(key);
        if (RegRootKeyName(root).empty())
            return false;
        auto state = ReadValueState(root, path, name);
        if (!state)
            return false;
        std::optional<RecordedValue> old;
        // The old bytes are moved out of the state, because the state is not used again.
        if (*state)
            old = RecordedValue{(*state)->type, std::move((*state)->bytes)};
        auto entry = ValueEntry(RegRootKeyName(root), path, name, old);
        // When ValueEntry gives no entry, nothing is appended and the counter stays the same.
        if (!entry || !BackupAppendText(*entry, regFile))
            return false;
        ++gBackupSavedValues;
        return true;
    });
}

bool BackupWriteInfo(const std::wstring& regFile,
                     const std::wstring& module,
                     const std::wstring& action,
                     bool withDate,
                     const std::wstring& display) {
    if (regFile.empty())
        return false;
    return Guarded(false, [&] {
        const std::wstring descriptor = BackupSiblingName(regFile, L"ini");
        // Because `&& ok` comes after each call, every write is still tried after a failure, and
        // ok ends false if any of them failed. An existing descriptor is reused, not created
        // again.
        bool ok = FileExists(descriptor) || CreateDescriptor(descriptor);
        if (withDate)
            ok = IniWriteDateTime(descriptor, L"Backup", L"DateTime", LocalNowAsDateTime()) && ok;
        ok = IniWriteString(descriptor, L"Backup", L"Modul", module) && ok;
        if (!action.empty())
            ok = IniWriteString(descriptor, L"Backup", L"Action", action) && ok;
        ok = IniWriteString(descriptor, L"Backup", L"Display", display) && ok;
        ok = IniWriteString(descriptor, L"Backup", L"User", BackupUserName()) && ok;
        ok = IniWriteInteger(descriptor, L"Backup", L"SavedKeys", gBackupSavedKeys) && ok;
        ok = IniWriteInteger(descriptor, L"Backup", L"SavedValues", gBackupSavedValues) && ok;
        // The counters reach the statistics once and are then zeroed, so a later BackupFinishInfo
        // adds only what was recorded after this call.
        AddCountersToStatistics();
        StatsAddToCounter(L"Backups_Created", 1);
        ZeroCounters();
        return ok;
    });
}

// Adds the counts made since the last reset to the descriptor's stored totals. It removes the
// descriptor when there is neither a .reg file nor any saved file. When regFile is empty or the
// descriptor is missing, it returns early and the counters are not reset.
void BackupFinishInfo(const std::wstring& regFile) {
    Guarded(0, [&] {
        const std::wstring descriptor = BackupSiblingName(regFile, L"ini");
        if (regFile.empty() || !FileExists(descriptor))
            return 0;
        IniWriteInteger(descriptor, L"Backup", L"SavedKeys",
                        StoredCount(descriptor, L"Backup", L"SavedKeys") + gBackupSavedKeys);
        IniWriteInteger(descriptor, L"Backup", L"SavedValues",
                        StoredCount(descriptor, L"Backup", L"SavedValues") + gBackupSavedValues);
        AddCountersToStatistics();
        // A FileCount that is missing or 0 counts as "no saved files".
        if (!FileExists(regFile) && IniReadInteger(descriptor, L"Files", L"FileCount") < 1)
            DeleteFileW(descriptor.c_str());
        ZeroCounters();
        return 0;
    });
}

// Needs an existing descriptor, so it only works after BackupWriteInfo. The copy goes next to
// regFile under the name BackupSiblingName builds from `key`, and CopyFileW's FALSE lets it
// overwrite. FileCount is raised first, and then the source path is stored under `key`.
bool BackupAddFile(const std::wstring& regFile, const std::wstring& file, const std::wstring& key) {
    DebugLog(L"BackupAddFile: " + regFile);
    return Guarded(false, [&] {
        const std::wstring descriptor = BackupSiblingName(regFile, L"ini");
        if (regFile.empty() || !FileExists(file) || !FileExists(descriptor) || !IsValidSavedFileKey(key))
            return false;
        if (!CopyFileW(file.c_str(), BackupSiblingName(regFile, key).c_str(), FALSE))
            return false;
        return IniWriteInteger(descriptor, L"Files", L"FileCount",
                               StoredCount(descriptor, L"Files", L"FileCount") + 1) &&
               IniWriteString(descriptor, L"Files", key, file);
    });
}

std::wstring BackupUserName() {
    return BackupUserNameFrom(GetWindowsUserName());
}

bool BackupSetDWord(const std::wstring& regFile,
                    HKEY root,
                    const std::wstring& key,
                    DWORD value,
                    const std::wstring& name) {
    return BackupThenSet(
        regFile, root, key, name,
        [&](const RegValueData& old) {
            // Compares the four bytes in memory order; a REG_DWORD of another size never counts as
            // wanted.
            return old.type == REG_DWORD && old.bytes.size() == 4 &&
                   std::memcmp(old.bytes.data(), &value, 4) == 0;
        },
        [&] { return RegWriteInteger(root, key, name, static_cast<std::int32_t>(value)); });
}

bool BackupSetString(const std::wstring& regFile,
                     HKEY root,
                     const std::wstring& key,
                     const std::wstring& text,
                     const std::wstring& name) {
    return BackupThenSet(
        regFile, root, key, name,
        [&](const RegValueData& old) {
            // Any string type whose UTF-16 text is equal counts as wanted, so the type does not
            // need to match exactly.
            return IsRegStringType(old.type) && RegDataAsUtf16(old.bytes) == text;
        },
        [&] { return RegWriteString(root, key, name, text); });
}

bool BackupSetBinary(const std::wstring& regFile,
                     HKEY root,
                     const std::wstring& key,
                     DWORD count,
                     const std::wstring& name) {
    // Uses the first `count` bytes of the shared gRegBinaryBuffer; count 0 writes an empty
    // REG_BINARY value.
    if (count > kRegBinaryBufferSize)
        return false;
    const std::vector<std::uint8_t> wanted(gRegBinaryBuffer.begin(), gRegBinaryBuffer.begin() + count);
    return BackupThenSet(
        regFile, root, key, name,
        [&](const RegValueData& old) { return old.type == REG_BINARY && old.bytes == wanted; },
        [&] { return RegWriteValue(root, key, name, wanted.data(), count, REG_BINARY); });
}

bool BackupDeleteValue(const std::wstring& regFile,
                       HKEY root,
                       const std::wstring& key,
                       const std::wstring& name) {
    if (regFile.empty())
        return false;  // no record, no change
    return Guarded(false, [&] {
        auto current = ReadValueState(root, key, name);
        if (!current || !*current)
            return current.has_value();  // missing: nothing to do; unreadable: failure
        // The value is removed only after its old data has been recorded.
        return BackupRegistryValue(root, key, name, regFile) && RegDeleteValue(root, key, name);
    });
}

bool BackupDeleteKey(const std::wstring& regFile, HKEY root, const std::wstring& key) {
    if (regFile.empty())
        return false;  // no record, no change
    return Guarded(false, [&] {
        auto exists = KeyExists(root, key);
        // A missing key gives true with nothing recorded; an unreadable state gives false.
        if (!exists || !*exists)
            return exists.has_value();
        // The whole key is exported before it is deleted, so the subkeys are recorded too.
        return BackupRegistryKey(root, key, regFile) && RegDeleteKey(root, key);
    });
}
