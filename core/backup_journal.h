// core/backup_journal.h — the registry backup journal: before a module changes the registry it
// records the old state in a .reg file (newest entry first, so one import restores the oldest
// recorded state) with a descriptor .ini beside it. The promise to the user is that every
// change can be undone, so the change routines write or delete only after the old state was
// recorded, and report false otherwise. GUI thread only; one backup is written at a time.
//
// Callers that mean the logged-on user's settings apply RedirectCurrentUserKey to root and key
// first, so that the recorded lines name that user's hive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Key and value entries recorded since the last MakeBackupFileName, BackupWriteInfo or
// BackupFinishInfo (each sets them back to 0).
extern std::int32_t gBackupSavedKeys;
extern std::int32_t gBackupSavedValues;

// Creates the folder (with parents) when missing and returns
// folder\<module>_<yyyy_mm_dd_hh_nn_ss_zzz>.reg; zeroes the counters; leaves no file. Empty when
// no file can be made there (or one of that name exists): callers then change nothing.
std::wstring MakeBackupFileName(const std::wstring& folder, const std::wstring& module);

// Puts `entry` in front of the file's entries (the header written once, at the top). The file is
// replaced through a temporary file, so earlier entries survive any failure. True when the file
// holds the entry afterwards; true without any action for an empty file name.
bool BackupAppendText(const std::wstring& entry, const std::wstring& regFile);

// Records a whole key with its subkeys (reg.exe's export), or "[-ROOT\key]" when it is missing.
// True on success (gBackupSavedKeys + 1); the backup file is untouched on failure.
bool BackupRegistryKey(HKEY root, const std::wstring& key, const std::wstring& regFile);
// Records one value of any type and size (a missing value as a deletion; names and texts always
// escaped). True on success (gBackupSavedValues + 1). False, with the file untouched, when the
// old state cannot be read (other than "not there") or cannot be written as an importable line.
bool BackupRegistryValue(HKEY root,
                         const std::wstring& key,
                         const std::wstring& name,
                         const std::wstring& regFile);

// The descriptor: creates it (UTF-16) when missing and writes [Backup] DateTime (when asked),
// Modul, Action (when not empty), Display, User, SavedKeys and SavedValues from the counters; adds
// them to the statistics (Backups_SavedKeys, Backups_SavedValues, Backups_Created + 1) and zeroes
// them. Nothing for an empty file name. True when every entry was written.
bool BackupWriteInfo(const std::wstring& regFile,
                     const std::wstring& module,
                     const std::wstring& action,
                     bool withDate,
                     const std::wstring& display);
// Adds the counters to the descriptor's SavedKeys/SavedValues and to the statistics, deletes a
// descriptor that describes nothing (no .reg file and no saved file), zeroes the counters.
void BackupFinishInfo(const std::wstring& regFile);
// Copies `file` beside the backup as <base>.<key> and lists it under [Files] (FileCount + 1,
// key = the file's path). False when the file or the descriptor is missing, the key is unusable
// (see IsValidSavedFileKey) or the copy fails.
bool BackupAddFile(const std::wstring& regFile, const std::wstring& file, const std::wstring& key);
// The Windows user name, or "Default".
std::wstring BackupUserName();

// Change routines: when the value already holds what is asked, nothing is recorded or written
// (true). Otherwise the old state is recorded first; only when that succeeded is the change
// made. True when the registry holds the asked-for state afterwards. An empty file name (no
// backup) changes nothing and gives false.
bool BackupSetDWord(const std::wstring& regFile,
                    HKEY root,
                    const std::wstring& key,
                    DWORD value,
                    const std::wstring& name);
// Equal means a REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ whose text equals `text` with case (an
// equal REG_EXPAND_SZ keeps its type); the new value is REG_SZ.
bool BackupSetString(const std::wstring& regFile,
                     HKEY root,
                     const std::wstring& key,
                     const std::wstring& text,
                     const std::wstring& name);
// Writes the first `count` bytes of gRegBinaryBuffer (copied aside first: recording reads into
// other memory, but callers may refill the buffer) as REG_BINARY.
bool BackupSetBinary(const std::wstring& regFile,
                     HKEY root,
                     const std::wstring& key,
                     DWORD count,
                     const std::wstring& name);
// True when the value is gone afterwards (also when it was missing).
bool BackupDeleteValue(const std::wstring& regFile,
                       HKEY root,
                       const std::wstring& key,
                       const std::wstring& name);
// Deletes the key with its subkeys after recording it; true when it is gone afterwards.
bool BackupDeleteKey(const std::wstring& regFile, HKEY root, const std::wstring& key);
