/*
 * Lists the backups in one folder and carries out the actions on them. Read_Backups scans the
 * folder, pairs each descriptor .ini with its .reg export and with any saved copies named
 * base.key, parses the descriptor, and adds one row per backup to the shared BackupTree with a
 * damage state, a total size and a date. The tree's selection then drives the actions: restore of
 * the first selected row, deletion of every selected row, and selection of rows older than a day
 * count. Sorting keeps SortColumn and Direction across reloads, because Read_Backups ends with
 * Sort. Now is a replaceable clock used for ages and for checking that a date is plausible.
 */
#include "shell/backups_store.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <unordered_map>

#include "core/backup_names.h"
#include "core/backup_restore.h"
#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/recycle_bin.h"
#include "core/statistics.h"
#include "core/system_routines.h"
#include "core/text_file.h"
#include "core/trim.h"
#include "interface_kit/messages.h"
#include "shell/module_catalogue.h"

namespace {
// A descriptor larger than this is no descriptor of the journal (it writes a few hundred bytes).
constexpr std::uint64_t kMaxDescriptorBytes = 256 * 1024;
// Days between the FILETIME epoch and the OLE date epoch; subtracting it turns a FILETIME day
// count into an OLE date.
constexpr double kDaysFrom1601To1899 = 109205.0;

// Every name comparison in this file goes through this, so names that differ only in case match.
std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
    return text;
}

// The size check comes first and skips both upper-cased copies when the lengths differ.
bool SameText(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && Upper(std::wstring(a)) == Upper(std::wstring(b));
}

// For example "TW_1.INI" ends with ".ini", and a tail longer than the text never matches.
bool EndsWithText(std::wstring_view text, std::wstring_view tail) {
    return text.size() >= tail.size() && SameText(text.substr(text.size() - tail.size()), tail);
}

// The whole text must be a decimal number: "12x" or an empty text gives the fallback, because end
// must stop on the terminating zero.
std::int32_t ToInt(const std::wstring& text, std::int32_t fallback) {
    if (text.empty())
        return fallback;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    return end && *end == 0 ? static_cast<std::int32_t>(value) : fallback;
}

// Text with a mark is handled by DecodeMarkedText first. Otherwise the bytes are decoded as strict
// UTF-8, and when that fails they are decoded as ANSI. No bytes give an empty text.
std::wstring DecodeDescriptor(const std::vector<std::uint8_t>& bytes) {
    if (auto marked = DecodeMarkedText(bytes))
        return *marked;
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const char* data = reinterpret_cast<const char*>(bytes.data());
    // UTF-8 without a mark (written by hand or by another tool) when it decodes strictly, else ANSI.
    for (UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        // With MB_ERR_INVALID_CHARS, invalid UTF-8 makes the length query return 0, so the loop
        // moves on to the ANSI code page.
        const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int length = MultiByteToWideChar(codePage, flags, data, size, nullptr, 0);
        if (length <= 0)
            continue;
        // The source length is given explicitly, so the result holds exactly length characters
        // with no extra terminator.
        std::wstring text(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(codePage, flags, data, size, text.data(), length);
        return text;
    }
    return {};
}

// A FILETIME counts 100 ns ticks, and 864,000,000,000 of them make one day. It returns 0 when the
// conversion fails or the time is zero, and 0 means "no date" to DateText and to the old-backup
// checks.
double FileTimeToLocalOleDate(const FILETIME& utc) {
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local))
        return 0;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    if (ticks == 0)
        return 0;
    return static_cast<double>(ticks) / 864000000000.0 - kDaysFrom1601To1899;
}

// Only the first occurrence is replaced; with no match the text comes back unchanged.
std::wstring ReplaceFirst(std::wstring text, std::wstring_view what, const std::wstring& with) {
    if (const size_t at = text.find(what); at != std::wstring::npos)
        text.replace(at, what.size(), with);
    return text;
}

// One directory entry; size joins the high and low halves of the size in the find data.
struct ListedFile {
    std::wstring name;
    std::uint64_t size = 0;
    FILETIME created{};
};

// True when the file is gone afterwards (or was not there).
bool RemoveBackupFile(const std::wstring& file, bool recycle) {
    // Success is judged by whether the file still exists afterwards, since RecycleFile's result is
    // not checked. A direct delete clears the attributes first so that a read-only file can go,
    // and puts them back when the delete fails.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (recycle) {
        RecycleFile(file);
    } else {
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(file.c_str()))
            SetFileAttributesW(file.c_str(), attributes);
    }
    return GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES;
}
}  // namespace

// Parses INI-style text: section names and keys ignore case, lines starting with ';' and lines
// without '=' are skipped, and keys outside [Backup] and [Files] are ignored. A repeated key in
// [Backup] overwrites the earlier value. valid needs a non-empty Modul; complete also needs User,
// SavedKeys and SavedValues to be present.
BackupDescriptor ParseBackupDescriptor(const std::wstring& text) {
    BackupDescriptor result;
    std::wstring section;
    bool sawModul = false, sawUser = false, sawKeys = false, sawValues = false;
    for (const std::wstring& raw : SplitLines(text)) {
        std::wstring line = Trim(raw);
        if (line.empty() || line[0] == L';')
            continue;
        if (line.front() == L'[') {
            const size_t close = line.find(L']');
            // A header without ']' sets an empty section, so the keys after it are ignored until
            // the next valid header.
            section = close == std::wstring::npos ? std::wstring() : Upper(line.substr(1, close - 1));
            continue;
        }
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        std::wstring key = Trim(line.substr(0, equals));
        std::wstring value = Trim(line.substr(equals + 1));
        // Surrounding quotes are dropped: Display="a b" gives a b.
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
            value = value.substr(1, value.size() - 2);
        const std::wstring upperKey = Upper(key);
        if (section == L"BACKUP") {
            if (upperKey == L"MODUL") {
                result.modul = value;
                sawModul = true;
            } else if (upperKey == L"ACTION") {
                result.action = value;
            } else if (upperKey == L"DISPLAY") {
                result.display = value;
            } else if (upperKey == L"USER") {
                result.user = value;
                sawUser = true;
            } else if (upperKey == L"DATETIME") {
                result.dateTime = value;
            } else if (upperKey == L"SAVEDKEYS") {
                // A negative or non-numeric count becomes 0 but still counts as present for
                // complete.
                result.savedKeys = std::max(0, ToInt(value, 0));
                sawKeys = true;
            } else if (upperKey == L"SAVEDVALUES") {
                result.savedValues = std::max(0, ToInt(value, 0));
                sawValues = true;
            }
        } else if (section == L"FILES") {
            if (upperKey == L"FILECOUNT")
                result.fileCount = ToInt(value, -1);
            else
                result.files.emplace_back(std::move(key), std::move(value));
        }
    }
    result.valid = sawModul && !result.modul.empty();
    result.complete = result.valid && sawUser && sawKeys && sawValues;
    return result;
}

std::wstring BackupsUserName() {
    return BackupUserNameFrom(GetWindowsUserName());
}

// The default clock is the local time. Tests replace Now to age the backups.
TBackups::TBackups(BackupTree& tree, std::wstring folder) : tree_(tree), folder_(std::move(folder)) {
    Now = [] { return LocalNowAsDateTime(); };
    tree_.DefaultNodeHeight = 18;
}

std::wstring TBackups::DefaultFolder() {
    return gProgramFolder + L"\\Backups";
}

void TBackups::Read_Backups() {
    // The bracket batches the tree updates. Clearing the tree drops every row and the selection,
    // so pointers from FirstSelected become invalid.
    TreeUpdateBracket bracket(tree_);
    tree_.Clear();

    std::vector<ListedFile> files;
    // Keys are upper-cased so that lookup ignores case; a missing folder simply gives no rows.
    std::unordered_map<std::wstring, size_t> byName;  // upper-cased name -> index
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            ListedFile file{found.cFileName,
                            (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                            found.ftCreationTime};
            byName.emplace(Upper(file.name), files.size());
            files.push_back(std::move(file));
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    auto lookup = [&](const std::wstring& name) -> const ListedFile* {
        auto it = byName.find(Upper(name));
        return it == byName.end() ? nullptr : &files[it->second];
    };

    // Now may have been cleared, so the local clock is the fallback here.
    const double now = Now ? Now() : LocalNowAsDateTime();
    for (const ListedFile& file : files) {
        const bool isIni = EndsWithText(file.name, L".ini");
        const bool isReg = EndsWithText(file.name, L".reg");
        if (!isIni && !isReg)
            continue;
        // Strips the four-character extension: "TW_1.ini" gives "TW_1".
        const std::wstring base = file.name.substr(0, file.name.size() - 4);
        // An export with a descriptor beside it is handled in the descriptor's pass, so each
        // backup yields one row.
        if (isReg && lookup(base + L".ini"))
            continue;  // listed with its descriptor
        TTreeData_Backup row;
        row.FullPath_Inifile = folder_ + L"\\" + base + L".ini";
        row.FullPath_regfile = folder_ + L"\\" + base + L".reg";
        // An export without a descriptor: the module is the name up to the first '_' ("TW_5" gives
        // "TW", a name without '_' gives the whole base), and the date is the file's creation
        // time.
        if (isReg) {
            row.Damage = BackupDamage::NoDescriptor;
            row.Modul = base.substr(0, base.find(L'_'));
            row.size = static_cast<std::int64_t>(file.size);
            row.DateTime = FileTimeToLocalOleDate(file.created);
            row.FileCount = 0;
            tree_.AddChild(nullptr, std::move(row));
            continue;
        }
        const ListedFile* reg = lookup(base + L".reg");
        // The size adds the descriptor, the export and, further down, each saved copy found.
        row.size = static_cast<std::int64_t>(file.size + (reg ? reg->size : 0));
        BackupDescriptor descriptor;
        // A descriptor that is too large is not read; the default descriptor is not valid, so the
        // row becomes BadDescriptor.
        if (file.size <= kMaxDescriptorBytes) {
            if (auto bytes = ReadFileBytes(row.FullPath_Inifile))
                descriptor = ParseBackupDescriptor(DecodeDescriptor(*bytes));
        }
        row.Modul = descriptor.modul;
        row.Action = descriptor.action;
        row.Display = descriptor.display;
        row.User = descriptor.user;
        row.SavedKeys = descriptor.savedKeys;
        row.SavedValues = descriptor.savedValues;
        row.FileCount = std::max(0, descriptor.fileCount);
        double date = 0;
        if (!descriptor.dateTime.empty())
            TextToDateTime(descriptor.dateTime, date);
        row.DateTime = date;
        // A date 1000 or more days away from now in either direction, including 0 from missing or
        // unparsed text, is replaced by the descriptor's creation time.
        if (now - date >= 1000.0 || date - now >= 1000.0)
            row.DateTime = FileTimeToLocalOleDate(file.created);

        int copies = 0;
        bool copiesOk = true;
        // Each listed key must pass IsValidSavedFileKey and exist as base.key, and the found
        // copies must equal FileCount exactly. For example, FileCount=2 with one listed key whose
        // file exists gives copies 1 and SavedFileMissing.
        if (descriptor.fileCount > 0) {
            for (const auto& [key, target] : descriptor.files) {
                const ListedFile* copy = IsValidSavedFileKey(key) ? lookup(base + L"." + key) : nullptr;
                if (!copy) {
                    copiesOk = false;
                    continue;
                }
                row.size += static_cast<std::int64_t>(copy->size);
                ++copies;
            }
            copiesOk = copiesOk && copies == descriptor.fileCount;
        }
        // The checks run in this order and the first match wins.
        if (!descriptor.valid)
            row.Damage = BackupDamage::BadDescriptor;
        else if (!copiesOk)
            row.Damage = BackupDamage::SavedFileMissing;
        else if (!reg && copies == 0)
            row.Damage = BackupDamage::NothingSaved;
        else if (!descriptor.complete)
            row.Damage = BackupDamage::BadDescriptor;  // restoring would be refused
        tree_.AddChild(nullptr, std::move(row));
    }
    // The previous column and direction are applied again to the new rows.
    Sort();
}

// Counts whole days rounded down: 14.7 days gives 14. Zero, negative or non-finite ages give 0,
// and very large ages are capped at the maximum 32-bit value.
std::uint32_t TBackups::Get_Days_since_Backup(const TTreeData_Backup& data) const {
    const double now = Now ? Now() : LocalNowAsDateTime();
    const double days = now - data.DateTime;
    if (!(days > 0) || !std::isfinite(days))
        return 0;  // today, or dated in the future (the clock was changed)
    return days >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::floor(days));
}

void TBackups::Get_Details(const TTreeData_Backup& data,
                           std::int32_t& savedKeys,
                           std::int32_t& savedValues,
                           std::int32_t& fileCount) const {
    // Negative stored counts are shown as 0.
    savedKeys = std::max(0, data.SavedKeys);
    savedValues = std::max(0, data.SavedValues);
    fileCount = std::max(0, data.FileCount);
}

// Reads the descriptor on disk, not the row. A FileCount below 1 gives no names; otherwise each
// key other than FileCount becomes base.key beside the descriptor.
std::vector<std::wstring> TBackups::ExtraFiles_Get_Filenames_in_BackupDir(const std::wstring& inifile) {
    std::vector<std::wstring> names;
    if (IniReadInteger(inifile, L"Files", L"FileCount") < 1)
        return names;
    const std::wstring base =
        EndsWithText(inifile, L".ini") ? inifile.substr(0, inifile.size() - 4) : inifile;
    for (const std::wstring& line : IniReadSectionValues(inifile, L"Files")) {
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = line.substr(0, equals);
        // A key that could name a file outside the backup (".." or a path) is never used.
        if (Upper(key) == L"FILECOUNT" || !IsValidSavedFileKey(key))
            continue;
        names.push_back(base + L"." + key);
    }
    return names;
}

bool TBackups::Delete_Selected_Backups() {
    // Only collects pointers to the selected rows; the rows themselves are not removed here.
    std::vector<const TTreeData_Backup*> chosen;
    for (TreeNodeBase* node = tree_.GetFirstSelected(); node; node = tree_.GetNextSelected(node))
        chosen.push_back(&BackupTree::Data(*node));
    bool allGone = true;
    for (const TTreeData_Backup* data : chosen) {
        // The export goes first: when it cannot go, the backup is left whole. The descriptor goes
        // last and only with the rest, since it names the saved copies still there.
        bool rest = RemoveBackupFile(data->FullPath_regfile, FLAG_USE_RECYCLEBIN);
        if (rest && GetFileAttributesW(data->FullPath_Inifile.c_str()) != INVALID_FILE_ATTRIBUTES)
            for (const std::wstring& copy : ExtraFiles_Get_Filenames_in_BackupDir(data->FullPath_Inifile))
                rest = RemoveBackupFile(copy, FLAG_USE_RECYCLEBIN) && rest;
        if (!rest || !RemoveBackupFile(data->FullPath_Inifile, FLAG_USE_RECYCLEBIN)) {
            allGone = false;
            continue;
        }
        // Counted only for a backup whose export, copies and descriptor are all gone.
        StatsAddToCounter(L"Backups_Deleted", 1);
    }
    return allGone;
}

// Acts on the first selected row only. No selection fails with an empty error text, a damaged row
// fails with the damage message, and otherwise the error from RestoreBackup is passed on.
bool TBackups::Restore_Selected(std::wstring* error) {
    const TTreeData_Backup* data = FirstSelected();
    auto fail = [&](std::wstring why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    if (!data)
        return fail(L"");
    if (data->Damage != BackupDamage::None)
        return fail(MESSAGE_BACKUPS_DAMAGED_CX16);
    auto restored = RestoreBackup(data->FullPath_regfile, folder_);
    if (!restored)
        return fail(restored.error());
    // These shell notifications follow only when RestoreBackup reports that registry data was
    // imported.
    if (restored->registryImported) {
        const std::wstring modul = Upper(data->Modul);
        if (modul == L"TW") {
            // Writes back the current caret width with SPIF_SENDCHANGE, which broadcasts a
            // settings change without changing the value.
            UINT caret = 1;
            if (SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caret, 0))
                SystemParametersInfoW(SPI_SETCARETWIDTH, 0,
                                      reinterpret_cast<void*>(static_cast<UINT_PTR>(caret)),
                                      SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        }
        // SHCNE_ASSOCCHANGED tells the shell that file associations changed.
        if (modul == L"FA" || modul == L"TW")
            SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    }
    return true;
}

std::uint32_t TBackups::Get_OldCount(int dayCount) const {
    std::uint32_t count = 0;
    tree_.ForEach([&](BackupTree::Node& node) {
        if (node.Data.DateTime != 0 &&
            Get_Days_since_Backup(node.Data) > static_cast<std::uint32_t>(std::max(0, dayCount)))
            ++count;
    });
    return count;
}

// Uses the same rule as Get_OldCount, replaces the whole selection and returns the number
// selected.
std::uint32_t TBackups::Select_OldBackups(int dayCount) {
    TreeUpdateBracket bracket(tree_);
    tree_.ClearSelection();
    std::uint32_t count = 0;
    tree_.ForEach([&](BackupTree::Node& node) {
        if (node.Data.DateTime != 0 &&
            Get_Days_since_Backup(node.Data) > static_cast<std::uint32_t>(std::max(0, dayCount))) {
            tree_.SetSelected(&node, true);
            ++count;
        }
    });
    return count;
}

bool TBackups::created_by_different_User() const {
    const TTreeData_Backup* data = FirstSelected();
    // The user names are compared ignoring case; with no selection the result is false.
    return data && Upper(data->User) != Upper(BackupsUserName());
}

// Clicking the same column while it is ascending flips it to descending; any other click sorts
// ascending by the clicked column.
void TBackups::HeaderClick(int column) {
    Direction = column == SortColumn && Direction == SortDirection::Ascending ? SortDirection::Descending
                                                                              : SortDirection::Ascending;
    SortColumn = column;
    Sort();
}

void TBackups::Sort() {
    // A negative SortColumn leaves the rows in the order they were read.
    if (SortColumn < 0)
        return;
    const int column = SortColumn;
    tree_.Sort(
        nullptr,
        [column](const TTreeData_Backup& a, const TTreeData_Backup& b) { return Compare(a, b, column); },
        Direction, false);
}

// Three-way result: text columns ignore case, size and date compare as numbers, and an unknown
// column makes every row equal.
int TBackups::Compare(const TTreeData_Backup& a, const TTreeData_Backup& b, int column) {
    auto texts = [](const std::wstring& x, const std::wstring& y) {
        const std::wstring ux = Upper(x), uy = Upper(y);
        return ux == uy ? 0 : (ux < uy ? -1 : 1);
    };
    auto numbers = [](auto x, auto y) { return x == y ? 0 : (x < y ? -1 : 1); };
    switch (column) {
        case 0:
            return texts(a.Modul, b.Modul);
        case 1:
            return texts(a.Display, b.Display);
        case 2:
            return numbers(a.size, b.size);
        case 3:
            return texts(a.User, b.User);
        case 4:
            return numbers(a.DateTime, b.DateTime);
        default:
            return 0;
    }
}

// Two module codes get fixed captions and icons. The others come from the module catalogue,
// falling back to the raw Modul text when it has no name.
std::wstring TBackups::ModuleCaption(const TTreeData_Backup& data, int& icon) {
    const std::wstring modul = Upper(data.Modul);
    if (modul == L"AUTO") {
        icon = 0;
        return MESSAGE_MODULENAME_MAINMENU;
    }
    if (modul == L"TA") {
        icon = 40;
        return MESSAGE_MODULE_RATGEBER;
    }
    icon = GetModuleIconIndex(modul);
    std::wstring name = GetModuleName(modul);
    return name.empty() ? data.Modul : name;
}

std::wstring TBackups::Description(const TTreeData_Backup& data) {
    // A damaged row shows the damage message in place of its action.
    if (data.Damage != BackupDamage::None)
        return MESSAGE_BACKUPS_DAMAGED_CX16;
    struct ActionText {
        std::wstring_view action;
        const std::wstring* text;
    };
    static const ActionText kActions[] = {
        {L"AUTO", &MESSAGE_BACKUPACTION_AUTO},
        {L"AUTO_SERVICES", &MESSAGE_BACKUPACTION_AUTO_SERVICES},
        {L"AUTO_TWEAKS", &MESSAGE_BACKUPACTION_AUTO_TWEAKS},
        {L"UNINSTALL_DELETED", &MESSAGE_BACKUPACTION_UNINSTALL_DELETED},
        {L"FA_CHANGED", &MESSAGE_BACKUPACTION_FA_CHANGED},
        {L"CM_CHANGED", &MESSAGE_BACKUPACTION_CM_CHANGED},
        {L"AS_CHANGED", &MESSAGE_BACKUPACTION_AS_CHANGED},
        {L"AS_DEFAULT", &MESSAGE_BACKUPACTION_AS_DEFAULT},
        {L"AS_SECURE", &MESSAGE_BACKUPACTION_AS_SECURE},
        {L"IT_RESET", &MESSAGE_BACKUPACTION_IT_RESET},
        {L"IT_MANUELL", &MESSAGE_BACKUPACTION_IT_MANUELL},
        {L"IT_AUTO", &MESSAGE_BACKUPACTION_IT_AUTO},
        {L"TW_RESET", &MESSAGE_BACKUPACTION_TW_RESET},
        {L"TW_CHANGED", &MESSAGE_BACKUPACTION_TW_CHANGED},
        {L"SM_CHANGED", &MESSAGE_BACKUPACTION_SM_CHANGED},
        {L"ST_CHANGED", &MESSAGE_BACKUPACTION_ST_CHANGED},
        {L"RC_DELETED", &MESSAGE_BACKUPACTION_RC_DELETED},
        {L"TA_CHANGED", &MESSAGE_BACKUPACTION_TA_CHANGED},
    };
    const std::wstring action = Upper(data.Action);
    // Modul is compared with exact case here, while the action ignores case.
    if (data.Modul == L"AS" && action.empty())
        return MESSAGE_BACKUPACTION_AS_CHANGED;
    // The first matching action's text is used, with the first %1 replaced by Display; an unknown
    // action shows Display alone.
    for (const ActionText& entry : kActions)
        if (entry.action == action)
            return ReplaceFirst(*entry.text, L"%1", data.Display);
    return data.Display;
}

std::wstring TBackups::SizeText(const TTreeData_Backup& data) {
    // Whole kilobytes rounded down, at least 1: 500 bytes gives "1 KB" and 2560 bytes gives "2
    // KB".
    return std::to_wstring(std::max<std::int64_t>(1, data.size / 1024)) + L" KB";
}

std::wstring TBackups::DateText(const TTreeData_Backup& data) {
    return data.DateTime == 0 ? std::wstring() : DateTimeToText(data.DateTime);
}

// The column numbers match those in Compare, so a column sorts by the value it shows.
std::wstring TBackups::CellText(const TTreeData_Backup& data, int column) {
    int icon = -1;
    switch (column) {
        case 0:
            return ModuleCaption(data, icon);
        case 1:
            return Description(data);
        case 2:
            return SizeText(data);
        case 3:
            return data.User;
        case 4:
            return DateText(data);
        default:
            return {};
    }
}

// The pointer points into the tree and stays valid only until the rows are read again.
const TTreeData_Backup* TBackups::FirstSelected() const {
    TreeNodeBase* node = tree_.GetFirstSelected();
    return node ? &BackupTree::Data(*node) : nullptr;
}
