// maintenance/reg_defrag.cpp — the hive list, the compact copies and the replacement.
#include "maintenance/reg_defrag.h"

#include <sddl.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "core/unique_resource.h"
#include "core/win_handles.h"

namespace {

// The key under HKEY_LOCAL_MACHINE whose subkeys are named by SIDs. ReadHiveListInputs appends the
// user's SID to it and reads ProfileImagePath there.
const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";

// Returns the part after the last backslash, or the whole path when there is none. MakeHiveRows
// names each copy this way, so "...\system32\config\SAM" gives "SAM" inside the copy folder.
std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Reads the four bytes at `at` as a little-endian unsigned value. Each byte is cast to unsigned
// char first, so bytes above 0x7F are not sign-extended into the high bits. The caller must make
// sure at + 3 lies inside `bytes`.
std::uint32_t Dword(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Reads up to `count` bytes from the start of the file. The result is shorter when the file is
// shorter, and empty when the file cannot be opened or read; the header checks then see no whole
// regf header.
std::string ReadHead(const std::wstring& file, std::size_t count) {
    std::string bytes;
    UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return bytes;
    bytes.resize(count);
    DWORD read = 0;
    if (!ReadFile(handle.Get(), bytes.data(), static_cast<DWORD>(count), &read, nullptr))
        read = 0;
    bytes.resize(read);
    return bytes;
}

// A key of the machine's registry, in the 64-bit view on WOW64.
DWORD OpenHiveKey(HKEY root, const std::wstring& key, HKEY& opened) {
    // On WOW64 the 64-bit view is requested, so a 32-bit process opens the native keys rather than
    // their 32-bit views.
    const REGSAM access = KEY_READ | (gIsWow64 ? KEY_WOW64_64KEY : 0);
    return static_cast<DWORD>(RegOpenKeyExW(root, key.c_str(), 0, access, &opened));
}

// The copy goes when it is no good: the row then promises no saving.
bool Reject(HiveRow& row, std::wstring why) {
    // Setting CompactSize to CurrentSize makes RowHasSaving false. Replace then skips the row, and
    // ComputeRegDefragResult counts it at full size. An empty `why` marks a copy that was sound
    // but not small enough.
    DeleteFileW(row.CompactFile.c_str());
    row.CompactSize = row.CurrentSize;
    row.Problem = std::move(why);
    return false;
}

}  // namespace

// --- the machine's hives

DWORD WindowsHives::Save(HKEY root, const std::wstring& key, const std::wstring& file) {
    HKEY opened = nullptr;
    if (DWORD error = OpenHiveKey(root, key, opened); error != ERROR_SUCCESS)
        return error;
    // The key is flushed before the save, and it is closed after the save whatever the save
    // returned.
    RegFlushKey(opened);
    const DWORD error = static_cast<DWORD>(RegSaveKeyW(opened, file.c_str(), nullptr));
    RegCloseKey(opened);
    return error;
}

DWORD WindowsHives::CheckLoadable(const std::wstring& file) {
    // A regf file with a broken header is refused with ERROR_BADDB before any load is tried. A
    // file that does not start with "regf" goes on to the trial load.
    const std::string head = ReadHead(file, 4096);
    if (IsRegfFile(head) && !HiveHeaderLooksWhole(head, GetFileSizeByName(file)))
        return ERROR_BADDB;
    SetProcessPrivilege(L"SeBackupPrivilege", true);
    SetProcessPrivilege(L"SeRestorePrivilege", true);
    // The mount name carries the process id, so two running instances never use the same name
    // under HKEY_USERS.
    const std::wstring mount = L"CX_RegDefrag_Check_" + std::to_wstring(GetCurrentProcessId());
    const LSTATUS loaded = RegLoadKeyW(HKEY_USERS, mount.c_str(), file.c_str());
    // A copy that loaded is unloaded at once. Only the load's result is returned; an unload
    // failure is not reported.
    if (loaded == ERROR_SUCCESS)
        RegUnLoadKeyW(HKEY_USERS, mount.c_str());
    return static_cast<DWORD>(loaded);
}

DWORD WindowsHives::Replace(HKEY root,
                            const std::wstring& key,
                            const std::wstring& file,
                            const std::wstring& backup) {
    SetProcessPrivilege(L"SeBackupPrivilege", true);
    SetProcessPrivilege(L"SeRestorePrivilege", true);
    HKEY opened = nullptr;
    if (DWORD error = OpenHiveKey(root, key, opened); error != ERROR_SUCCESS)
        return error;
    // No subkey is given, so the opened key itself is the hive that Windows swaps. The handle is
    // closed whatever the call returned.
    const DWORD error = static_cast<DWORD>(RegReplaceKeyW(opened, nullptr, file.c_str(), backup.c_str()));
    RegCloseKey(opened);
    return error;
}

bool IsRegfFile(const std::string& firstBytes) {
    // At least four bytes are needed, so an empty or shorter string is never a regf file.
    return firstBytes.size() >= 4 && firstBytes.compare(0, 4, "regf") == 0;
}

bool HiveHeaderLooksWhole(const std::string& firstBytes, std::int64_t fileSize) {
    // The header block is the first 4096 bytes; a shorter string or file fails at once.
    if (!IsRegfFile(firstBytes) || firstBytes.size() < 4096 || fileSize < 4096)
        return false;
    // The checksum is the XOR of the 127 dwords at offsets 0 to 504, compared with the dword at
    // 508. A result of 0xFFFFFFFF becomes 0xFFFFFFFE and a result of 0 becomes 1 before the
    // comparison.
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < 508; at += 4)
        sum ^= Dword(firstBytes, at);
    if (sum == 0xFFFFFFFFu)
        sum = 0xFFFFFFFEu;
    else if (sum == 0)
        sum = 1;
    if (sum != Dword(firstBytes, 508))
        return false;
    // The dword at 0x28 is taken as the size of the hive bins. It must be a positive multiple of
    // 4096 and must fit after the header: bins of 8192 need a file of at least 12288 bytes.
    const std::int64_t bins = Dword(firstBytes, 0x28);
    return bins > 0 && bins % 4096 == 0 && fileSize >= 4096 + bins;
}

// --- the list

HiveListInputs ReadHiveListInputs() {
    HiveListInputs inputs;
    inputs.windowsFolder = gWindowsFolder;
    // Only records whether the boot store key is mounted. The page shows a note for it, but
    // MakeHiveRows makes no row from it.
    inputs.bootStorePresent = RegKeyExists(HKEY_LOCAL_MACHINE, L"BCD00000000");
    // The program's own user: the process token's SID, and its profile as ProfileList names it.
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        // The first call only asks for the needed size. A zero size still gives a one-byte buffer
        // so data() is valid; the second call then fails and userSid stays empty.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size ? size : 1);
        LPWSTR text = nullptr;
        if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
            // ConvertSidToStringSidW allocates the text with LocalAlloc, so it is freed with
            // LocalFree once copied.
            inputs.userSid = text;
            LocalFree(text);
        }
        CloseHandle(token);
    }
    if (!inputs.userSid.empty()) {
        const std::wstring stored =
            RegReadString(HKEY_LOCAL_MACHINE, kProfileList + inputs.userSid, L"ProfileImagePath");
        if (!stored.empty()) {
            // ExpandEnvironmentStringsW returns the length including the terminating null, hence n
            // - 1 (a 12-character result returns 13). A result of 0, or one above the
            // 32768-character buffer, falls back to the unexpanded path.
            std::wstring expanded(32768, L'\0');
            const DWORD n = ExpandEnvironmentStringsW(stored.c_str(), expanded.data(), 32768);
            inputs.userProfile = n > 0 && n <= 32768 ? expanded.substr(0, n - 1) : stored;
        }
        // MakeHiveRows lists a user hive only when its key is mounted under HKEY_USERS, since Save
        // and Replace open that key.
        inputs.userKeyLoaded = RegKeyExists(HKEY_USERS, inputs.userSid);
        inputs.classesKeyLoaded = RegKeyExists(HKEY_USERS, inputs.userSid + L"_Classes");
    }
    // When gIsWin10 is set, userClassesFile stays empty and MakeHiveRows gives no classes row. A
    // profile path of four characters or fewer also leaves it empty.
    if (!gIsWin10 && inputs.userProfile.size() > 4) {
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GetVersionExW(&version);
#pragma GCC diagnostic pop
        // A major version above 5 takes the file from the profile's AppData\Local folder.
        // Otherwise it is looked for under the process's CSIDL_LOCAL_APPDATA folder, if that path
        // is longer than four characters.
        if (version.dwMajorVersion > 5) {
            inputs.userClassesFile =
                inputs.userProfile + L"\\AppData\\Local\\Microsoft\\Windows\\USRCLASS.DAT";
        } else {
            const std::wstring local = GetSpecialFolderPath(nullptr, CSIDL_LOCAL_APPDATA);
            if (local.size() > 4)
                inputs.userClassesFile = local + L"\\Microsoft\\Windows\\USRCLASS.DAT";
        }
    }
    return inputs;
}

std::vector<HiveRow> MakeHiveRows(const HiveListInputs& inputs,
                                  const std::wstring& copyFolder,
                                  const std::function<std::int64_t(const std::wstring&)>& fileSize) {
    std::vector<HiveRow> rows;
    // `add` skips a file whose size is 0 or could not be read, so a missing hive simply gets no
    // row. Copy and backup are both named after the hive file inside copyFolder.
    auto add = [&](const std::wstring& file, const std::wstring& key, HKEY root) {
        const std::int64_t size = fileSize(file);
        if (size <= 0)
            return;
        HiveRow row;
        row.DisplayName = RegRootKeyName(root) + L"\\" + key;
        row.HiveFile = file;
        row.CompactFile = copyFolder + L"\\" + FileNameOf(file);
        row.BackupFile = row.CompactFile + L"_CX9backup";
        row.CurrentSize = size;
        row.RootKey = root;
        row.Key = key;
        rows.push_back(std::move(row));
    };
    // The order is fixed: SAM, SECURITY, DEFAULT, the user's two hives, SYSTEM, SOFTWARE. The page
    // adds rows in this same order.
    const std::wstring config = inputs.windowsFolder + L"\\system32\\config\\";
    add(config + L"SAM", L"SAM", HKEY_LOCAL_MACHINE);
    add(config + L"SECURITY", L"SECURITY", HKEY_LOCAL_MACHINE);
    add(config + L"DEFAULT", L".DEFAULT", HKEY_USERS);
    // No boot-store row: BCD-TEMPLATE is not the live store's file.
    // The user's hives belong to the user of the SID that ProfileList gives that profile, so a hive is
    // never paired with another user's key.
    if (!inputs.userSid.empty() && inputs.userKeyLoaded && inputs.userProfile.size() > 4)
        add(inputs.userProfile + L"\\NTUSER.DAT", inputs.userSid, HKEY_USERS);
    if (!inputs.userSid.empty() && inputs.classesKeyLoaded && !inputs.userClassesFile.empty())
        add(inputs.userClassesFile, inputs.userSid + L"_Classes", HKEY_USERS);
    add(config + L"SYSTEM", L"System", HKEY_LOCAL_MACHINE);
    add(config + L"SOFTWARE", L"Software", HKEY_LOCAL_MACHINE);
    return rows;
}

// --- copies and replacement

RegDefragEngine::RegDefragEngine(HiveAccess& access, std::wstring copyFolder)
    : access_(access), copyFolder_(std::move(copyFolder)) {}

bool RegDefragEngine::SaveCompacted(HiveRow& row, const OperationHooks& hooks) {
    // Analysed and Problem are reset first, so a row that returns early shows as not analysed and
    // carries no old reason.
    row.Analysed = false;
    row.Problem.clear();
    // A copy of an earlier run (or any file of that name) goes first: the save writes a new file.
    DeleteFileW(row.CompactFile.c_str());
    // A row without a size keeps Analysed false. Any other row starts with CompactSize equal to
    // CurrentSize, meaning no saving until a copy is kept.
    if (row.CurrentSize <= 0)
        return false;
    row.CompactSize = row.CurrentSize;
    row.Analysed = true;

    // The save on a worker thread; the GUI thread waits in short steps and serves its messages. A
    // stop lets the current save finish: the thread is always joined before the file is looked at.
    struct Shared {
        DWORD error = ERROR_SUCCESS;
        UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    };
    // The worker gets its own share of the result and the event, and its own copies of root, key
    // and file, so it reads nothing from `row` while the GUI thread waits.
    auto shared = std::make_shared<Shared>();
    HiveAccess& access = access_;
    const HKEY root = row.RootKey;
    const std::wstring key = row.Key, file = row.CompactFile;
    std::thread worker([shared, &access, root, key, file] {
        try {
            // An exception from Save becomes ERROR_GEN_FAILURE, so the event is always set and the
            // wait loop below always ends.
            shared->error = access.Save(root, key, file);
        } catch (...) {
            shared->error = ERROR_GEN_FAILURE;
            DebugLog(L"hive save: an exception");
        }
        SetEvent(shared->done.Get());
    });
    while (WaitForSingleObject(shared->done.Get(), 100) == WAIT_TIMEOUT)
        (void)hooks.Continue();  // the answer does not matter: the save ends by itself
    // Joining before shared->error is read makes sure the worker has finished writing it.
    worker.join();

    if (shared->error != ERROR_SUCCESS)
        return Reject(row, GetErrorTextOrCode(shared->error));
    // A save that reports success but leaves no file, or an empty one, is rejected as file not
    // found.
    const std::int64_t size = GetFileSizeByName(row.CompactFile);
    if (size <= 0)
        return Reject(row, GetErrorTextOrCode(ERROR_FILE_NOT_FOUND));
    // A copy as large as the hive or larger promises no saving and is dropped without a reason.
    if (size >= row.CurrentSize)
        return Reject(row, {});
    const std::wstring upper = UpperCase(row.Key);
    // For SOFTWARE and SYSTEM, a copy of half the size or less is rejected: with CurrentSize 200
    // MB, a 100 MB copy goes and a 101 MB copy stays. The key is uppercased because MakeHiveRows
    // names these "Software" and "System".
    if ((upper == L"SOFTWARE" || upper == L"SYSTEM") && size <= row.CurrentSize / 2)
        return Reject(row, {});
    // The trial load comes last; only a copy that passes it gets its size stored in CompactSize.
    if (const DWORD error = access_.CheckLoadable(row.CompactFile); error != ERROR_SUCCESS)
        return Reject(row, GetErrorTextOrCode(error));
    row.CompactSize = size;
    return true;
}

bool RegDefragEngine::Analyse(const std::vector<HiveRow*>& rows,
                              const OperationHooks& hooks,
                              const std::function<void()>& repaint) {
    // Every given row is reset before the folder is made, so a failed folder creation leaves all
    // of them shown as not analysed.
    for (HiveRow* row : rows) {
        row->Analysed = false;
        row->Working = false;
        row->CompactSize = 0;
    }
    const int made = SHCreateDirectoryExW(nullptr, copyFolder_.c_str(), nullptr);
    // An existing folder counts as success. Any other error ends the analysis with false before
    // any save.
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
        return false;
    for (HiveRow* row : rows) {
        // A stop ends the loop between rows, and rows not reached keep Analysed false. Working is
        // set around each save so the tree shows the row as in progress, with a repaint after each
        // change.
        if (!hooks.Continue())
            break;
        row->Working = true;
        if (repaint)
            repaint();
        SaveCompacted(*row, hooks);
        row->Working = false;
        if (repaint)
            repaint();
    }
    return true;
}

int RegDefragEngine::Replace(const std::vector<HiveRow*>& rows, const OperationHooks& hooks) {
    int replaced = 0;
    for (HiveRow* row : rows) {
        if (!hooks.Continue())
            break;
        // Only rows whose analysis kept a smaller copy take part.
        if (!row->Analysed || !RowHasSaving(*row))
            continue;  // no copy was kept at the analysis
        // Saved again now: the copy must hold every change made since the analysis.
        row->Working = true;
        // The row is skipped when the fresh copy is rejected or either file is gone. A rejection
        // leaves its reason in Problem.
        const bool kept = SaveCompacted(*row, hooks);
        row->Working = false;
        if (!kept || !FileExists(row->HiveFile) || !FileExists(row->CompactFile))
            continue;
        // A backup from an earlier run is deleted first, so the backup written now holds the
        // current hive.
        DeleteFileW(row->BackupFile.c_str());
        const DWORD error = access_.Replace(row->RootKey, row->Key, row->CompactFile, row->BackupFile);
        // A failure is stored in the row's Problem and does not stop the loop. The return counts
        // only successful calls.
        if (error == ERROR_SUCCESS)
            ++replaced;
        else
            row->Problem = GetErrorTextOrCode(error);
    }
    return replaced;
}

RegDefragResult ComputeRegDefragResult(const std::vector<std::pair<const HiveRow*, bool>>& rows) {
    RegDefragResult result;
    for (const auto& [row, checked] : rows) {
        // Each row counts at full size unless it is checked, analysed and has a saving. With rows
        // of 40 and 60 MB, the 60 MB one checked with a 30 MB copy, sum is 100, newSize 70 and
        // percent 30.
        result.sum += row->CurrentSize;
        result.newSize +=
            checked && row->Analysed && RowHasSaving(*row) ? row->CompactSize : row->CurrentSize;
    }
    // With no rows, or only zero sizes, percent stays 0 and no division happens.
    if (result.sum > 0)
        result.percent = 100.0 - static_cast<double>(result.newSize * 100) / static_cast<double>(result.sum);
    return result;
}

bool RowHasSaving(const HiveRow& row) {
    // Both CompactSize 0 (before the analysis) and CompactSize equal to CurrentSize (a rejected
    // copy) count as no saving.
    return row.CompactSize > 0 && row.CompactSize < row.CurrentSize;
}

std::wstring FormatSaving(double percent) {
    wchar_t text[64];
    // "%.4G" keeps four significant digits, so 12.3456 becomes "12.35".
    std::swprintf(text, 64, L"%.4G", percent);
    std::wstring result = text;
    // The locale's decimal separator.
    wchar_t separator[8] = L".";
    // The first '.' is replaced by the user locale's separator, so "12.35" becomes "12,35" under a
    // comma locale. If the lookup fails, the dot stays.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0)
        if (std::size_t dot = result.find(L'.'); dot != std::wstring::npos)
            result.replace(dot, 1, separator);
    return result;
}
