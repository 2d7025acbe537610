/*
 * Records a registry subtree as a RegistrySnapshot of upper-cased key paths and (key, value name)
 * pairs mapped to type and bytes, so two snapshots compare regardless of name case.
 * DescribeDifferences turns two snapshots into one line per key or value that is missing, added or
 * changed. RunRestoreRoundTrip snapshots the subtree, creates a backup file and lets the caller
 * change the registry, then reads the backups folder, selects that backup and restores it. An
 * empty differenceAfterRestore means the restore brought the subtree back to its first snapshot.
 */
#include "tests/support/restore_harness.h"

#include <algorithm>
#include <cwctype>

#include "core/backup_journal.h"
#include "core/reg_key.h"
#include "shell/backups_store.h"

namespace {
std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
    return text;
}

// A key that cannot be opened is skipped with everything below it. The start key has the empty
// relative path; below it paths read "A", then "A\B".
void Walk(HKEY root, const std::wstring& full, const std::wstring& relative, RegistrySnapshot& snapshot) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, full.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return;
    snapshot.keys.insert(Upper(relative));
    // Registry value names can be 16383 characters long, so one name buffer serves values and
    // subkeys.
    std::vector<wchar_t> name(16384);
    std::vector<std::uint8_t> data(1 << 16);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LONG result =
            RegEnumValueW(handle, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength);
        // A larger value grows the buffer to the reported size and is read once more; the name
        // length is reset because the failed call may have changed it.
        if (result == ERROR_MORE_DATA) {
            data.resize(dataLength + 2);
            nameLength = static_cast<DWORD>(name.size());
            result = RegEnumValueW(handle, index, name.data(), &nameLength, nullptr, &type, data.data(),
                                   &dataLength);
        }
        // Ends at the last value, or at any other error.
        if (result != ERROR_SUCCESS)
            break;
        snapshot.values[{Upper(relative), Upper(std::wstring(name.data(), nameLength))}] =
            RegistrySnapshot::Value{type, std::vector<std::uint8_t>(data.begin(), data.begin() + dataLength)};
    }
    // Subkey names are collected and the handle closed before recursing, so open handles do not
    // pile up with depth.
    std::vector<std::wstring> subKeys;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(handle, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subKeys.emplace_back(name.data(), nameLength);
    }
    RegCloseKey(handle);
    for (const std::wstring& sub : subKeys)
        Walk(root, full + L"\\" + sub, relative.empty() ? sub : relative + L"\\" + sub, snapshot);
}
}  // namespace

RegistrySnapshot SnapshotRegistry(HKEY root, const std::wstring& key) {
    RegistrySnapshot snapshot;
    Walk(root, key, L"", snapshot);
    return snapshot;
}

std::wstring DescribeDifferences(const RegistrySnapshot& before, const RegistrySnapshot& after) {
    std::wstring text;
    // Lines follow the sets' sorted order: missing keys, added keys, then missing or changed
    // values, then added values; identical snapshots give an empty text.
    for (const std::wstring& key : before.keys)
        if (!after.keys.count(key))
            text += L"key [" + key + L"] missing\n";
    for (const std::wstring& key : after.keys)
        if (!before.keys.count(key))
            text += L"key [" + key + L"] added\n";
    for (const auto& [where, value] : before.values) {
        auto it = after.values.find(where);
        if (it == after.values.end())
            text += L"value [" + where.first + L"] " + where.second + L" missing\n";
        else if (!(it->second == value))
            text += L"value [" + where.first + L"] " + where.second + L" changed\n";
    }
    for (const auto& [where, value] : after.values)
        if (!before.values.count(where))
            text += L"value [" + where.first + L"] " + where.second + L" added\n";
    return text;
}

RestoreRun RunRestoreRoundTrip(HKEY root,
                               const std::wstring& key,
                               const std::wstring& backupFolder,
                               const std::wstring& module,
                               const std::function<bool(const std::wstring& regFile)>& change) {
    RestoreRun run;
    const RegistrySnapshot before = SnapshotRegistry(root, key);
    run.regFile = MakeBackupFileName(backupFolder, module);
    // With no backup name nothing is changed or restored, and run is returned as constructed.
    if (run.regFile.empty())
        return run;
    BackupWriteInfo(run.regFile, module, module + L"_CHANGED", true, L"");
    // The caller's change receives the backup file name and runs between the two info calls.
    run.changed = change(run.regFile);
    BackupFinishInfo(run.regFile);
    run.differenceAfterChange = DescribeDifferences(before, SnapshotRegistry(root, key));

    BackupTree tree;
    TBackups backups(tree, backupFolder);
    backups.Read_Backups();
    // Drops the last four characters of the backup name, so a name ending ".reg" maps to the same
    // name ending ".ini".
    const std::wstring descriptor = run.regFile.substr(0, run.regFile.size() - 4) + L".ini";
    tree.ForEach([&](BackupTree::Node& node) {
        // Paths are compared ignoring case, so the restore selects only the backup made above.
        if (_wcsicmp(node.Data.FullPath_Inifile.c_str(), descriptor.c_str()) == 0)
            tree.SetSelected(&node, true);
    });
    run.restored = backups.Restore_Selected(&run.restoreError);
    run.differenceAfterRestore = DescribeDifferences(before, SnapshotRegistry(root, key));
    return run;
}
