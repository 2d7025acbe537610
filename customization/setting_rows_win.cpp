// customization/setting_rows_win.cpp — the registry side of the settings rows: reading the raw
// values and writing changed rows through the backup journal.
#include <windows.h>

#include <cstring>

#include "core/backup_journal.h"
#include "core/registry.h"
#include "customization/setting_rows.h"
#include "customization/setting_rows_win.h"

// Maps the row's root to a predefined handle. CurrentUser, and any value the switch does not list,
// falls through to HKEY_CURRENT_USER.
HKEY RowRootKey(RowRoot root) {
    switch (root) {
        case RowRoot::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RowRoot::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        case RowRoot::Users:
            return HKEY_USERS;
        case RowRoot::CurrentUser:
            break;
    }
    return HKEY_CURRENT_USER;
}

// The location as the machine has it: the console user's hive for HKEY_CURRENT_USER.
void ResolveRowLocation(const RowLocation& at, HKEY& root, std::wstring& key) {
    root = RowRootKey(at.root);
    key = at.key;
    RedirectCurrentUserKey(root, key);
}

namespace {

// The highest key of `key`'s path that is missing (the key itself when only it is missing).
std::wstring HighestMissing(HKEY root, const std::wstring& key) {
    // Walks up one backslash at a time and stops at the first parent that exists. Example: for
    // A\B\C with only A present, the loop tests A\B (missing, so kept), then A (present), and
    // returns A\B. A path with no backslash, or one whose only backslash is at the start, comes
    // back unchanged. The key itself is not checked, so callers use this only when the key is
    // missing.
    std::wstring missing = key;
    for (size_t cut = missing.rfind(L'\\'); cut != std::wstring::npos && cut > 0;
         cut = missing.rfind(L'\\')) {
        const std::wstring parent = missing.substr(0, cut);
        if (RegKeyExists(root, parent)) {
            break;
        }
        missing = parent;
    }
    return missing;
}

bool WriteValueAt(const RowLocation& at, const RowValue& value, const std::wstring& regFile) {
    HKEY root = nullptr;
    std::wstring key;
    ResolveRowLocation(at, root, key);
    // A value in a key that does not exist yet: the keys made for it are recorded too, so the undo
    // leaves no empty keys behind.
    if (value.kind != RowValue::Kind::Absent && !RegKeyExists(root, key) &&
        !BackupRegistryKey(root, HighestMissing(root, key), regFile)) {
        return false;
    }
    switch (value.kind) {
        // An absent value is a deletion, which the check above lets through without recording any
        // missing keys.
        case RowValue::Kind::Absent:
            return BackupDeleteValue(regFile, root, key, at.name);
        case RowValue::Kind::DWord:
            return BackupSetDWord(regFile, root, key, value.number, at.name);
        case RowValue::Kind::Text:
            return BackupSetString(regFile, root, key, value.text, at.name);
        case RowValue::Kind::Bytes:
            // The bytes are staged in the shared gRegBinaryBuffer, which BackupSetBinary reads
            // with the given size. A value longer than that buffer is refused before anything is
            // written.
            if (value.bytes.size() > gRegBinaryBuffer.size()) {
                return false;
            }
            std::memcpy(gRegBinaryBuffer.data(), value.bytes.data(), value.bytes.size());
            return BackupSetBinary(regFile, root, key, static_cast<DWORD>(value.bytes.size()), at.name);
        // Key rows go through WriteKeyAt, so these kinds have no value to write here and count as
        // failures.
        case RowValue::Kind::Key:
        case RowValue::Kind::Other:
            break;
    }
    return false;
}

// Writes a value into a key this Apply made (the key's record already undoes it).
bool WriteInMadeKey(HKEY root, const std::wstring& key, const std::wstring& name, const RowValue& value) {
    // Absent, Key and Other have nothing to store and report failure. The DWORD is handed over as
    // a signed 32-bit number.
    switch (value.kind) {
        case RowValue::Kind::DWord:
            return RegWriteInteger(root, key, name, static_cast<std::int32_t>(value.number));
        case RowValue::Kind::Text:
            return RegWriteString(root, key, name, value.text);
        case RowValue::Kind::Bytes:
            return RegWriteValue(root, key, name, value.bytes.data(), static_cast<DWORD>(value.bytes.size()),
                                 REG_BINARY);
        case RowValue::Kind::Absent:
        case RowValue::Kind::Key:
        case RowValue::Kind::Other:
            break;
    }
    return false;
}

bool WriteKeyAt(const RowLocation& at,
                bool present,
                const std::vector<std::pair<std::wstring, RowValue>>& contents,
                const std::wstring& regFile) {
    HKEY root = nullptr;
    std::wstring key;
    ResolveRowLocation(at, root, key);
    // An existing key counts as done and its values are left alone; keyValues are written only
    // into a key this call creates.
    if (present) {
        if (RegKeyExists(root, key)) {
            return true;
        }
        // The highest missing key is recorded, so the undo also removes the parents made here.
        if (!BackupRegistryKey(root, HighestMissing(root, key), regFile) || !RegCreateKey(root, key)) {
            return false;
        }
        bool ok = true;
        for (const auto& [name, value] : contents) {
            // Every value is attempted even after a failure, because the write is evaluated before
            // ok; any failure makes the result false.
            ok = WriteInMadeKey(root, key, name, value) && ok;
        }
        return ok;
    }
    // Asking for an absent key that is already absent succeeds without touching the journal.
    if (!RegKeyExists(root, key)) {
        return true;
    }
    return BackupDeleteKey(regFile, root, key);
}

}  // namespace

// Tells apart three outcomes. A missing key or value gives exists false with failed false; any
// other open or query error sets failed; success fills type and bytes. For KeyExists rows an
// opened key is the whole answer, and no value is queried.
RawValue ReadRaw(const SettingRow& row) {
    HKEY root = nullptr;
    std::wstring key;
    ResolveRowLocation(row.at, root, key);
    RawValue raw;
    auto opened = OpenKey(root, key, RegAccessRead());
    if (!opened) {
        raw.failed = opened.error() != ERROR_FILE_NOT_FOUND && opened.error() != ERROR_PATH_NOT_FOUND;
        return raw;
    }
    if (row.kind == RowKind::KeyExists) {
        raw.exists = true;
        return raw;
    }
    auto data = QueryValue(*opened, row.at.name);
    if (!data) {
        // Only a missing value counts as absent here; unlike the open above, ERROR_PATH_NOT_FOUND
        // at this step is a failure.
        raw.failed = data.error() != ERROR_FILE_NOT_FOUND;
        return raw;
    }
    raw.exists = true;
    raw.type = data->type;
    raw.bytes = std::move(data->bytes);
    return raw;
}

bool WriteRow(const SettingRow& row,
              const RowShown& shown,
              const RawValue& raw,
              const std::wstring& regFile) {
    // A row is never written without a journal file; an empty name makes the row count as failed.
    if (regFile.empty()) {
        return false;
    }
    // The value is computed once, from the shown state and the raw data last read, and the same
    // value goes to the main location and to each twin.
    const RowValue value = ValueFor(row, shown, raw);
    bool ok = true;
    std::vector<const RowLocation*> places{&row.at};
    for (const RowLocation& twin : row.twins) {
        places.push_back(&twin);
    }
    // Each location is written even if an earlier one failed; the row fails if any location does.
    for (const RowLocation* at : places) {
        if (row.kind == RowKind::KeyExists) {
            ok = WriteKeyAt(*at, value.kind == RowValue::Kind::Key, row.keyValues, regFile) && ok;
        } else {
            ok = WriteValueAt(*at, value, regFile) && ok;
        }
    }
    return ok;
}

// Records the key itself when it exists, otherwise its highest missing ancestor, so the record
// covers every key created later along that path.
bool BackupKeyWithParents(RowRoot rowRoot, const std::wstring& rowKey, const std::wstring& regFile) {
    HKEY root = nullptr;
    std::wstring key;
    ResolveRowLocation(RowLocation{rowRoot, rowKey, L""}, root, key);
    return BackupRegistryKey(root, RegKeyExists(root, key) ? key : HighestMissing(root, key), regFile);
}

void SettingRows::Read(int version) {
    // Rows that are unavailable for this version keep a default RawValue; Load gets one entry per
    // row, in row order.
    std::vector<RawValue> raws(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (RowAvailable(rows_[i], version)) {
            raws[i] = ReadRaw(rows_[i]);
        }
    }
    Load(version, raws);
}

// Returns the number of rows whose write failed; unchanged rows are neither written nor re-read.
int SettingRows::ApplyChanged(const std::wstring& regFile) {
    int failed = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!Changed(i)) {
            continue;
        }
        if (!WriteRow(rows_[i], entries_[i].shown, entries_[i].raw, regFile)) {
            ++failed;
        }
        // What the machine holds now is what a fresh read would show.
        entries_[i].raw = ReadRaw(rows_[i]);
        // Each row is re-read and decoded after its write, whether the write succeeded or failed,
        // so read and shown match the machine; this is why AnyChanged is false after an apply. A
        // value that no longer decodes marks the row unknown and leaves read and shown as they
        // were.
        const std::optional<RowShown> shown = ShowValue(rows_[i], DecodeRaw(rows_[i], entries_[i].raw));
        entries_[i].known = shown.has_value();
        if (shown) {
            entries_[i].read = *shown;
            entries_[i].shown = *shown;
        }
    }
    return failed;
}

ApplyOutcome ApplyWithBackup(const std::vector<SettingRows*>& families,
                             const std::wstring& folder,
                             const std::wstring& module,
                             const std::wstring& action,
                             const ApplyExtras& extras) {
    ApplyOutcome outcome;
    // extras.changed may be empty; an empty callback counts as no change.
    bool any = extras.changed && extras.changed();
    for (const SettingRows* family : families) {
        any = any || family->AnyChanged();
    }
    // When nothing has changed, no backup name is made and nothing is written.
    if (!any) {
        return outcome;
    }
    outcome.regFile = MakeBackupFileName(folder, module);
    // An empty file name means no journal can be kept, so no row is applied.
    if (outcome.regFile.empty()) {
        outcome.backupFailed = true;
        return outcome;
    }
    outcome.backupMade = true;
    // The descriptor is written before any row and finished after every family and the extras, so
    // all writes of one Apply share one journal file.
    BackupWriteInfo(outcome.regFile, module, action, true, L"");
    for (SettingRows* family : families) {
        // Failures add up across families; a failure does not stop later families or the extras.
        outcome.failedRows += family->ApplyChanged(outcome.regFile);
    }
    if (extras.apply) {
        outcome.failedRows += extras.apply(outcome.regFile);
    }
    BackupFinishInfo(outcome.regFile);
    return outcome;
}
