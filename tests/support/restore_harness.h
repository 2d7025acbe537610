// tests/support/restore_harness.h — the undo promise as a test: snapshot a registry subtree (every
// key, every value with its type and bytes), let a module change it through the backup journal,
// restore that backup through TBackups as the backups page does, and compare. Every module's tests
// use it for their changes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct RegistrySnapshot {
    struct Value {
        DWORD type = 0;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Value&) const = default;
    };
    std::set<std::wstring> keys;                                    // relative paths, upper-cased
    std::map<std::pair<std::wstring, std::wstring>, Value> values;  // (key, NAME) upper-cased
};

// The subtree as it stands; an empty snapshot when the key is missing.
[[nodiscard]] RegistrySnapshot SnapshotRegistry(HKEY root, const std::wstring& key);
// One line per difference ("value X\Y changed", "key X added"); empty when equal.
[[nodiscard]] std::wstring DescribeDifferences(const RegistrySnapshot& before, const RegistrySnapshot& after);

struct RestoreRun {
    bool changed = false;   // the change routine reported success
    bool restored = false;  // TBackups restored the backup
    std::wstring restoreError;
    std::wstring differenceAfterChange;   // empty: the change did nothing
    std::wstring differenceAfterRestore;  // empty: everything is back
    std::wstring regFile;
};

// In `backupFolder`: makes a backup file for `module`, runs `change(regFile)` (which records and
// changes through the journal), finishes the descriptor, then reads the folder with TBackups, selects
// the new backup and restores it. Snapshots of root\key are taken before, after the change and after
// the restore. With `expectChange` false the change may leave the registry as it was.
[[nodiscard]] RestoreRun RunRestoreRoundTrip(HKEY root,
                                             const std::wstring& key,
                                             const std::wstring& backupFolder,
                                             const std::wstring& module,
                                             const std::function<bool(const std::wstring& regFile)>& change);
