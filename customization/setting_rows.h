// customization/setting_rows.h — settings as rows: one declarative row per setting says where it
// lives, how its stored value maps to the states of its control, and on which Windows it exists.
// How a family is written and applied:
//  1. A family is a table `std::vector<SettingRow>`: each row names its value (root, key, name),
//     its kind (DWORD, text, bits of a binary value, presence of a key), its view (check box,
//     choice, number, text), its states (the value each state writes and the values it reads as),
//     its Windows versions and its Windows default (see the helpers CheckRow, ChoiceRow, ...).
//  2. `SettingRows rows(table)`; `rows.Read(version)` keeps every raw value read and shows it;
//     a value no state can show (a wrong type, a number out of range) makes the row unknown, and
//     an unknown or version-disabled row is never written. `SetDefaults()` shows the defaults.
//  3. The page sets `Shown(i)` from its controls; `Changed(i)` says whether it differs from the
//     read; `ApplyChanged(regFile)` writes only changed rows through the backup journal into the
//     caller's backup (one per Apply: `ApplyWithBackup` makes it, or nothing when nothing changed).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The registry roots the rows use (HKEY_CURRENT_USER is the console user's hive when it is known).
enum class RowRoot {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users
};

// A value as the rows see it: absent, a DWORD, a text, bytes, or (for key rows) a present key.
struct RowValue {
    enum class Kind {
        Absent,
        DWord,
        Text,
        Bytes,
        Key,
        Other
    };
    Kind kind = Kind::Absent;
    std::uint32_t number = 0;
    std::wstring text;
    std::vector<std::uint8_t> bytes;

    static RowValue Absent() { return {}; }
    static RowValue DWord(std::uint32_t n) { return {Kind::DWord, n, {}, {}}; }
    static RowValue Text(std::wstring t) { return {Kind::Text, 0, std::move(t), {}}; }
    static RowValue Bytes(std::vector<std::uint8_t> b) { return {Kind::Bytes, 0, {}, std::move(b)}; }
    static RowValue Key() { return {Kind::Key, 0, {}, {}}; }
    bool operator==(const RowValue&) const = default;
};

// Exactly what was stored: the registry type and bytes (`failed` when it could not be read at all,
// for example a locked key).
struct RawValue {
    bool exists = false;
    bool failed = false;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const RawValue&) const = default;
};

enum class RowKind {
    DWord,     // REG_DWORD
    Text,      // REG_SZ (REG_EXPAND_SZ read as its text)
    Bits,      // some bits of one byte of a REG_BINARY value (the others are kept)
    KeyExists  // the presence of the key itself (name unused)
};
enum class RowView {
    Check,
    Choice,
    Number,
    Text
};

struct RowState {
    RowValue write;               // what this state stores (Absent: delete the value or key)
    std::vector<RowValue> reads;  // further stored values shown as this state
};

struct RowLocation {
    RowRoot root = RowRoot::CurrentUser;
    std::wstring key;
    std::wstring name;
};

struct SettingRow {
    std::wstring id;  // the control's name
    RowLocation at;
    RowKind kind = RowKind::DWord;
    RowView view = RowView::Check;
    std::vector<RowState> states;  // Check: {unchecked, checked}; Choice: one per button
    int defaultState = 0;          // Windows default (Check/Choice; -1 for Number/Text: the value)
    std::int64_t minNumber = 0, maxNumber = 0xFFFFFFFFLL, defaultNumber = 0;  // Number view
    std::wstring defaultText;                                                 // Text view
    bool ignoreCase = false;                                                  // texts compared without case
    int byteIndex = 0;                                                        // Bits: the byte and its bits
    std::uint8_t bitMask = 0xFF;
    int minVersion = 0;              // major * 100 + minor; 0 = any
    int maxVersion = 0;              // inclusive; 0 = any
    bool keepOnDefaults = false;     // "set to defaults" leaves the row as read
    std::vector<RowLocation> twins;  // written alike (and backed up) after the row itself
    // KeyExists rows: the values written into the key when the row makes it (a key already there is
    // left as it is).
    std::vector<std::pair<std::wstring, RowValue>> keyValues;
};

// What a row's control shows: a state (Check/Choice, or a Number/Text row's named state), else
// the number or the text.
struct RowShown {
    int state = -1;
    std::int64_t number = 0;
    std::wstring text;
    bool operator==(const RowShown&) const = default;
};

// ---- pure mapping ----
[[nodiscard]] RowValue DecodeRaw(const SettingRow& row, const RawValue& raw);
// nullopt: the controls cannot show that value (the row is unknown and left alone).
[[nodiscard]] std::optional<RowShown> ShowValue(const SettingRow& row, const RowValue& value);
[[nodiscard]] RowShown DefaultShown(const SettingRow& row);
// The value a shown state stores; for Bits rows the whole byte string built on `raw`.
[[nodiscard]] RowValue ValueFor(const SettingRow& row, const RowShown& shown, const RawValue& raw);
[[nodiscard]] bool RowAvailable(const SettingRow& row, int version);

// ---- row helpers for family tables ----
SettingRow CheckRow(std::wstring id,
                    RowLocation at,
                    RowValue unchecked,
                    RowValue checked,
                    bool defaultChecked);
SettingRow ChoiceRow(std::wstring id, RowLocation at, std::vector<RowValue> values, int defaultState);
SettingRow NumberRow(std::wstring id,
                     RowLocation at,
                     RowKind kind,
                     std::int64_t min,
                     std::int64_t max,
                     std::int64_t defaultNumber);
SettingRow TextRow(std::wstring id, RowLocation at, std::wstring defaultText);
// Adds stored values read as state `state` (returns the row for chaining).
SettingRow& AlsoReads(SettingRow& row, int state, std::vector<RowValue> values);
SettingRow&& Versions(SettingRow&& row, int minVersion, int maxVersion);

// ---- a family's rows on the machine ----
class SettingRows {
public:
    explicit SettingRows(std::vector<SettingRow> rows);

    [[nodiscard]] size_t Count() const { return rows_.size(); }
    [[nodiscard]] const SettingRow& Row(size_t i) const { return rows_[i]; }
    [[nodiscard]] int Find(const std::wstring& id) const;  // -1 when missing

    // Reads every row available on `version`; unavailable rows show their default, disabled.
    void Read(int version);
    // As Read, with raw values given (tests and other sources).
    void Load(int version, const std::vector<RawValue>& raws);
    // Every row unavailable (the application is missing): defaults shown, disabled, never written.
    void DisableAll();
    // Shows the Windows default in every enabled row (rows marked keepOnDefaults keep theirs).
    void SetDefaults();

    [[nodiscard]] bool Enabled(size_t i) const { return entries_[i].enabled && entries_[i].known; }
    [[nodiscard]] bool Known(size_t i) const { return entries_[i].known; }
    [[nodiscard]] bool Available(size_t i) const { return entries_[i].enabled; }
    [[nodiscard]] const RawValue& Raw(size_t i) const { return entries_[i].raw; }
    [[nodiscard]] const RowShown& Shown(size_t i) const { return entries_[i].shown; }
    // Ignored for rows that are not Enabled.
    void SetShown(size_t i, RowShown shown);
    void SetState(size_t i, int state);
    void SetNumber(size_t i, std::int64_t number);
    void SetText(size_t i, std::wstring text);

    [[nodiscard]] bool Changed(size_t i) const;
    [[nodiscard]] bool AnyChanged() const;
    // Writes the changed rows into `regFile` (recording first); the rows then count as read. The
    // number of rows whose write failed.
    int ApplyChanged(const std::wstring& regFile);

private:
    struct Entry {
        RawValue raw;
        RowShown read;
        RowShown shown;
        bool enabled = false;
        bool known = false;
    };
    std::vector<SettingRow> rows_;
    std::vector<Entry> entries_;
};

// ---- the registry side (setting_rows_win.cpp) ----
[[nodiscard]] RawValue ReadRaw(const SettingRow& row);
// Writes `shown` (and the row's twins) through the journal into regFile; true on success.
bool WriteRow(const SettingRow& row, const RowShown& shown, const RawValue& raw, const std::wstring& regFile);

// Records root\key before it is replaced: the key, or when it is missing its highest missing parent,
// so the undo also removes parents made with it. False when nothing could be recorded.
bool BackupKeyWithParents(RowRoot root, const std::wstring& key, const std::wstring& regFile);

struct ApplyOutcome {
    bool backupMade = false;  // false: nothing changed, or no backup file could be made
    bool backupFailed = false;
    int failedRows = 0;
    std::wstring regFile;
};
// Settings of the same Apply that are no rows (files, commands): whether one changed, and writing
// them into the backup (the number that failed).
struct ApplyExtras {
    std::function<bool()> changed;
    std::function<int(const std::wstring& regFile)> apply;
};
// One backup in `folder` for `module`/`action` for all the changed rows of `families` (and the
// extras); nothing (no file) when nothing changed.
ApplyOutcome ApplyWithBackup(const std::vector<SettingRows*>& families,
                             const std::wstring& folder,
                             const std::wstring& module,
                             const std::wstring& action,
                             const ApplyExtras& extras = {});
