// maintenance/reg_defrag.h — the registry defragmentation without windows: the list of hives, the
// compact copies written by saving each hive, the saving they promise, and the replacement that makes
// Windows swap them in at the next start.
//
// Saving, checking and replacing go through HiveAccess: WindowsHives on the machine, a fake in tests.
// A copy is kept only when its save succeeded, it is smaller than the hive (SOFTWARE and SYSTEM: more
// than half of it) and it loads as a hive. Replacement saves every hive again right before it asks
// Windows to swap, so changes made since the analysis are not lost; a row whose fresh copy is not
// kept is not replaced. The boot store is never listed: its only file in the list's reach is the
// template it was made from, not the store itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/operation_hooks.h"

// One hive of the list (TTreeData_RegDefrag).
struct HiveRow {
    std::wstring DisplayName;  // root name + "\" + key
    std::wstring HiveFile;
    std::wstring CompactFile;  // <copy folder>\<hive file name>
    std::wstring BackupFile;   // CompactFile + "_CX9backup"
    std::int64_t CurrentSize = 0;
    std::int64_t CompactSize = 0;  // 0 before the analysis; CurrentSize when no copy is kept
    HKEY RootKey = nullptr;
    std::wstring Key;
    bool Analysed = false;
    bool Working = false;
    std::wstring Problem;  // why no copy was kept (a failed save, a copy that does not load)
};

class HiveAccess {
public:
    virtual ~HiveAccess() = default;
    // Writes the hive mounted at root\key to `file` (which must not exist): 0 or a Win32 error. Runs
    // on a worker thread.
    virtual DWORD Save(HKEY root, const std::wstring& key, const std::wstring& file) = 0;
    // 0 when `file` loads as a hive, else why not.
    virtual DWORD CheckLoadable(const std::wstring& file) = 0;
    // Asks Windows to load `file` for root\key at the next start, keeping the hive as `backup`.
    virtual DWORD Replace(HKEY root,
                          const std::wstring& key,
                          const std::wstring& file,
                          const std::wstring& backup) = 0;
};

// The machine's hives: RegSaveKey after RegFlushKey, a trial RegLoadKey under HKEY_USERS, RegReplaceKey;
// keys opened in the 64-bit view on WOW64, the backup and restore privileges enabled as needed.
class WindowsHives final : public HiveAccess {
public:
    DWORD Save(HKEY root, const std::wstring& key, const std::wstring& file) override;
    DWORD CheckLoadable(const std::wstring& file) override;
    DWORD Replace(HKEY root,
                  const std::wstring& key,
                  const std::wstring& file,
                  const std::wstring& backup) override;
};

// A file in the hive format ("regf") whose header is whole: its checksum matches and the file holds
// all the hive bins the header counts. Files of other formats are left to the loading test.
[[nodiscard]] bool HiveHeaderLooksWhole(const std::string& firstBytes, std::int64_t fileSize);
[[nodiscard]] bool IsRegfFile(const std::string& firstBytes);

// What the list is made of.
struct HiveListInputs {
    std::wstring windowsFolder;
    std::wstring userSid;          // the program's own user
    std::wstring userProfile;      // that user's profile folder (from ProfileList)
    std::wstring userClassesFile;  // its USRCLASS.DAT (empty: none on this Windows)
    bool userKeyLoaded = false;    // HKEY_USERS\<sid>
    bool classesKeyLoaded = false;
    bool bootStorePresent = false;  // HKLM\BCD00000000
};
// The inputs on this machine (the process token's user, ProfileList, the loaded keys).
[[nodiscard]] HiveListInputs ReadHiveListInputs();
// The rows in the list's order; a file whose size cannot be read, or is 0, gives no row.
[[nodiscard]] std::vector<HiveRow> MakeHiveRows(
    const HiveListInputs& inputs,
    const std::wstring& copyFolder,
    const std::function<std::int64_t(const std::wstring&)>& fileSize);

// The compact copies and the replacement.
class RegDefragEngine {
public:
    RegDefragEngine(HiveAccess& access, std::wstring copyFolder);

    // Save_Hive_Compacted: deletes the row's old copy, saves anew and keeps the copy only when it is
    // sound and smaller; true when kept. The save runs on a worker thread; `hooks` are served meanwhile
    // and a stop lets the current save finish.
    bool SaveCompacted(HiveRow& row, const OperationHooks& hooks);
    // Creates the copy folder and saves every row in turn while `hooks` go on; `repaint` after each.
    // False when the copy folder cannot be made.
    bool Analyse(const std::vector<HiveRow*>& rows,
                 const OperationHooks& hooks,
                 const std::function<void()>& repaint);
    // Saves each row afresh and hands the kept copies to Windows; the number replaced.
    int Replace(const std::vector<HiveRow*>& rows, const OperationHooks& hooks);

    const std::wstring& CopyFolder() const { return copyFolder_; }

private:
    HiveAccess& access_;
    std::wstring copyFolder_;
};

// The result of an analysis over all rows: the hives' sum, their size after replacing the checked
// rows with kept copies, and the saving in percent.
struct RegDefragResult {
    std::int64_t sum = 0;
    std::int64_t newSize = 0;
    double percent = 0;
};
[[nodiscard]] RegDefragResult ComputeRegDefragResult(
    const std::vector<std::pair<const HiveRow*, bool>>& rows);
// A saving's text: general format with 4 significant digits and the locale's decimal separator.
[[nodiscard]] std::wstring FormatSaving(double percent);
// A row's saving (0 when none).
[[nodiscard]] bool RowHasSaving(const HiveRow& row);
