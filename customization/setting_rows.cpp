// customization/setting_rows.cpp — the window-free part of the settings rows: how stored values
// map to what the controls show and back, and which rows changed since they were read.
#include "customization/setting_rows.h"

#include <algorithm>
#include <cwctype>

#include "core/number_text.h"
#include "core/trim.h"

namespace {

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// Decodes the bytes as little-endian UTF-16 pairs, ignoring a lone trailing byte, then drops every
// trailing NUL. For example, {0x41, 0, 0, 0} gives L"A".
std::wstring TextOfBytes(const std::vector<std::uint8_t>& bytes) {
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    while (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    return text;
}

// With ignoreCase the lengths must match and each pair of characters must agree after towupper, so
// L"Yes" matches L"YES".
bool SameText(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
    if (!ignoreCase) {
        return a == b;
    }
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

// Only texts may ignore case. Every other kind falls back to the defaulted ==, which compares all
// four fields, so two Bytes values must match byte for byte.
bool SameValue(const RowValue& a, const RowValue& b, bool ignoreCase) {
    if (a.kind != b.kind) {
        return false;
    }
    if (a.kind == RowValue::Kind::Text) {
        return SameText(a.text, b.text, ignoreCase);
    }
    return a == b;
}

// The state whose written or read values include `value`; -1 when none.
int StateOf(const SettingRow& row, const RowValue& value, bool readsOnly) {
    // States are tried in table order, and within a state the write comes before its reads. The
    // first hit wins, so a read listed on an earlier state beats the write of a later one.
    for (size_t s = 0; s < row.states.size(); ++s) {
        const RowState& state = row.states[s];
        if (!readsOnly && SameValue(state.write, value, row.ignoreCase)) {
            return static_cast<int>(s);
        }
        for (const RowValue& read : state.reads) {
            if (SameValue(read, value, row.ignoreCase)) {
                return static_cast<int>(s);
            }
        }
    }
    return -1;
}

// The first Text or Key value decides the kind, and Absent values are skipped. So {DWord(1),
// Absent} gives DWord and {Absent, Key} gives KeyExists.
RowKind KindOf(const std::vector<RowValue>& values) {
    for (const RowValue& v : values) {
        if (v.kind == RowValue::Kind::Text) {
            return RowKind::Text;
        }
        if (v.kind == RowValue::Kind::Key) {
            return RowKind::KeyExists;
        }
    }
    return RowKind::DWord;
}

}  // namespace

RowValue DecodeRaw(const SettingRow& row, const RawValue& raw) {
    // A read that failed can never match a state, so ShowValue turns it into an unknown row.
    if (raw.failed) {
        return RowValue{RowValue::Kind::Other, 0, {}, {}};
    }
    if (row.kind == RowKind::KeyExists) {
        return raw.exists ? RowValue::Key() : RowValue::Absent();
    }
    if (!raw.exists) {
        return RowValue::Absent();
    }
    // A Bits row masks one byte of a REG_BINARY value. With byteIndex 2, mask 4 and bytes {.., ..,
    // 0x07, ..}, this gives DWord(4).
    if (row.kind == RowKind::Bits) {
        if (raw.type != kRegBinary || raw.bytes.size() <= static_cast<size_t>(row.byteIndex)) {
            return RowValue{RowValue::Kind::Other, 0, {}, {}};
        }
        return RowValue::DWord(raw.bytes[row.byteIndex] & row.bitMask);
    }
    // Decoding follows the stored type, not the row's kind. A REG_SZ under a DWORD row still
    // decodes as Text, and StateOf then has to match it against a state's reads.
    switch (raw.type) {
        case kRegDword:
            // A DWORD must be exactly four little-endian bytes. Any other length falls through to
            // Other.
            if (raw.bytes.size() == 4) {
                return RowValue::DWord(static_cast<std::uint32_t>(raw.bytes[0]) | (raw.bytes[1] << 8) |
                                       (raw.bytes[2] << 16) |
                                       (static_cast<std::uint32_t>(raw.bytes[3]) << 24));
            }
            break;
        case kRegSz:
        case kRegExpandSz:
            // An odd byte count cannot be UTF-16 text, so it is reported as Other.
            if (raw.bytes.size() % 2 == 0) {
                return RowValue::Text(TextOfBytes(raw.bytes));
            }
            break;
        case kRegBinary:
            return RowValue::Bytes(raw.bytes);
        default:
            break;
    }
    return RowValue{RowValue::Kind::Other, 0, {}, {}};
}

std::optional<RowShown> ShowValue(const SettingRow& row, const RowValue& value) {
    if (value.kind == RowValue::Kind::Other) {
        return std::nullopt;
    }
    // A matching state comes before the Absent default, so a state whose write or read is Absent
    // shows as that state rather than as the row's default.
    const int state = StateOf(row, value, false);
    if (state >= 0) {
        RowShown shown{state, 0, {}};
        const RowValue& written = row.states[state].write;
        if (row.view == RowView::Text) {
            // The text the state stands for: its own, else the first text read as it.
            if (written.kind == RowValue::Kind::Text) {
                shown.text = written.text;
            } else {
                for (const RowValue& read : row.states[state].reads) {
                    if (read.kind == RowValue::Kind::Text) {
                        shown.text = read.text;
                        break;
                    }
                }
            }
        }
        if (row.view == RowView::Number) {
            shown.number = row.defaultNumber;  // what the number control shows beside the state
        }
        return shown;
    }
    // An absent value that no state claims shows the row's Windows default.
    if (value.kind == RowValue::Kind::Absent) {
        return DefaultShown(row);
    }
    if (row.view == RowView::Number) {
        std::optional<std::int64_t> number;
        // A DWORD row shows the stored number. A Text row parses the trimmed text and accepts only
        // an optional leading '-' followed by ASCII digits, so L" 250 " gives 250.
        if (row.kind == RowKind::DWord && value.kind == RowValue::Kind::DWord) {
            number = value.number;
        } else if (row.kind == RowKind::Text && value.kind == RowValue::Kind::Text) {
            number = ParseInt64(Trim(value.text));
            const std::wstring trimmed = Trim(value.text);
            if (trimmed.empty() || !std::all_of(trimmed.begin() + (trimmed[0] == L'-' ? 1 : 0), trimmed.end(),
                                                [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
                number.reset();  // decimal numbers only: "$10" is no delay
            }
        }
        // The range is inclusive on both ends. With 1..9999, L"60000" leaves the row unknown.
        if (number && *number >= row.minNumber && *number <= row.maxNumber) {
            return RowShown{-1, *number, {}};
        }
        return std::nullopt;
    }
    // A Text view shows any stored text unchanged. Check and Choice rows whose value matched no
    // state end up unknown.
    if (row.view == RowView::Text && row.kind == RowKind::Text && value.kind == RowValue::Kind::Text) {
        return RowShown{-1, 0, value.text};
    }
    return std::nullopt;
}

RowShown DefaultShown(const SettingRow& row) {
    // A default state is used only when it indexes a real state. A Number row also carries its
    // default number beside it.
    if (row.defaultState >= 0 && static_cast<size_t>(row.defaultState) < row.states.size()) {
        RowShown shown{row.defaultState, 0, {}};
        if (row.view == RowView::Number) {
            shown.number = row.defaultNumber;
        }
        return shown;
    }
    switch (row.view) {
        case RowView::Check:
        case RowView::Choice:
            // Here defaultState is out of range and is returned unchanged, for example -1.
            return RowShown{row.defaultState, 0, {}};
        case RowView::Number:
            return RowShown{-1, row.defaultNumber, {}};
        case RowView::Text:
            break;
    }
    return RowShown{-1, 0, row.defaultText};
}

RowValue ValueFor(const SettingRow& row, const RowShown& shown, const RawValue& raw) {
    RowValue value;
    // A valid state stores its own write. Otherwise the number or text is turned into the row's
    // stored form, and a Check or Choice row without a valid state stores Absent.
    if (shown.state >= 0 && static_cast<size_t>(shown.state) < row.states.size()) {
        value = row.states[shown.state].write;
    } else if (row.view == RowView::Number) {
        // A Text-kind number is written as decimal text, so 250 becomes L"250". A DWORD keeps only
        // the low 32 bits of the number.
        value = row.kind == RowKind::Text ? RowValue::Text(std::to_wstring(shown.number))
                                          : RowValue::DWord(static_cast<std::uint32_t>(shown.number));
    } else if (row.view == RowView::Text) {
        value = RowValue::Text(shown.text);
    } else {
        return RowValue::Absent();
    }
    // A typed number or text that some state reads is stored as that state's write. For example,
    // an empty title whose state reads L"" writes Absent.
    if (shown.state < 0) {
        const int state = StateOf(row, value, true);  // e.g. an empty title means "no value"
        if (state >= 0) {
            value = row.states[state].write;
        }
    }
    if (row.kind == RowKind::Bits && value.kind == RowValue::Kind::DWord) {
        std::vector<std::uint8_t> bytes;
        // The bytes are built on the stored binary when it reaches byteIndex. Otherwise they start
        // as byteIndex + 1 zero bytes.
        if (raw.exists && raw.type == kRegBinary && raw.bytes.size() > static_cast<size_t>(row.byteIndex)) {
            bytes = raw.bytes;
        } else {
            bytes.assign(static_cast<size_t>(row.byteIndex) + 1, 0);
        }
        std::uint8_t& b = bytes[row.byteIndex];
        // Only the masked bits are replaced. With byte 0x87, mask 4 and value 0, the byte becomes
        // 0x83.
        b = static_cast<std::uint8_t>((b & ~row.bitMask) | (value.number & row.bitMask));
        return RowValue::Bytes(std::move(bytes));
    }
    return value;
}

bool RowAvailable(const SettingRow& row, int version) {
    // Both bounds are inclusive, and 0 leaves that side open. With maxVersion 502, version 601 is
    // unavailable.
    return (row.minVersion == 0 || version >= row.minVersion) &&
           (row.maxVersion == 0 || version <= row.maxVersion);
}

SettingRow CheckRow(std::wstring id,
                    RowLocation at,
                    RowValue unchecked,
                    RowValue checked,
                    bool defaultChecked) {
    SettingRow row;
    row.id = std::move(id);
    row.at = std::move(at);
    // State 0 is unchecked and state 1 is checked, matching the index that defaultChecked selects.
    row.kind = KindOf({unchecked, checked});
    row.view = RowView::Check;
    row.states = {RowState{std::move(unchecked), {}}, RowState{std::move(checked), {}}};
    row.defaultState = defaultChecked ? 1 : 0;
    return row;
}

SettingRow ChoiceRow(std::wstring id, RowLocation at, std::vector<RowValue> values, int defaultState) {
    SettingRow row;
    row.id = std::move(id);
    row.at = std::move(at);
    row.kind = KindOf(values);
    row.view = RowView::Choice;
    for (RowValue& v : values) {
        row.states.push_back(RowState{std::move(v), {}});
    }
    // defaultState is not checked here. When it is out of range, DefaultShown returns it as it
    // stands.
    row.defaultState = defaultState;
    return row;
}

SettingRow NumberRow(std::wstring id,
                     RowLocation at,
                     RowKind kind,
                     std::int64_t min,
                     std::int64_t max,
                     std::int64_t defaultNumber) {
    SettingRow row;
    row.id = std::move(id);
    row.at = std::move(at);
    row.kind = kind;
    row.view = RowView::Number;
    row.minNumber = min;
    row.maxNumber = max;
    row.defaultNumber = defaultNumber;
    row.defaultState = -1;
    return row;
}

SettingRow TextRow(std::wstring id, RowLocation at, std::wstring defaultText) {
    SettingRow row;
    row.id = std::move(id);
    row.at = std::move(at);
    row.kind = RowKind::Text;
    row.view = RowView::Text;
    row.defaultText = std::move(defaultText);
    row.defaultState = -1;
    return row;
}

// `state` must index an existing state. The values go after the state's write and after any reads
// added earlier.
SettingRow& AlsoReads(SettingRow& row, int state, std::vector<RowValue> values) {
    for (RowValue& v : values) {
        row.states[state].reads.push_back(std::move(v));
    }
    return row;
}

// Taking and returning an rvalue lets a helper's result be wrapped inline inside a table
// initializer.
SettingRow&& Versions(SettingRow&& row, int minVersion, int maxVersion) {
    row.minVersion = minVersion;
    row.maxVersion = maxVersion;
    return std::move(row);
}

// entries_ is sized from rows_ after the move, which relies on rows_ being declared before
// entries_. Until a Load, each row shows its default and is neither available nor known.
SettingRows::SettingRows(std::vector<SettingRow> rows) : rows_(std::move(rows)), entries_(rows_.size()) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        entries_[i].shown = entries_[i].read = DefaultShown(rows_[i]);
    }
}

// A linear search that returns the first row with the id.
int SettingRows::Find(const std::wstring& id) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SettingRows::Load(int version, const std::vector<RawValue>& raws) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        Entry& e = entries_[i];
        // Each entry is reset, so a row left unavailable or unknown by an earlier Load cannot keep
        // an old raw value or a stale known flag.
        e = Entry{};
        e.enabled = RowAvailable(rows_[i], version);
        e.shown = e.read = DefaultShown(rows_[i]);
        if (!e.enabled) {
            continue;
        }
        // A row with no raw value given reads as a missing value and decodes to Absent.
        e.raw = i < raws.size() ? raws[i] : RawValue{};
        const std::optional<RowShown> shown = ShowValue(rows_[i], DecodeRaw(rows_[i], e.raw));
        e.known = shown.has_value();
        if (shown) {
            // read and shown start equal, so a row counts as changed only once the page or
            // SetDefaults moves shown.
            e.shown = e.read = *shown;
        }
    }
}

void SettingRows::DisableAll() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        entries_[i] = Entry{};
        entries_[i].shown = entries_[i].read = DefaultShown(rows_[i]);
    }
}

void SettingRows::SetDefaults() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (Enabled(i) && !rows_[i].keepOnDefaults) {
            // Only shown changes and read keeps the loaded state. Going back to defaults therefore
            // counts as a change wherever the default differs from what was read.
            entries_[i].shown = DefaultShown(rows_[i]);
        }
    }
}

void SettingRows::SetShown(size_t i, RowShown shown) {
    if (!Enabled(i)) {
        return;  // unavailable and unknown rows keep what they show
    }
    entries_[i].shown = std::move(shown);
}

void SettingRows::SetState(size_t i, int state) {
    if (!Enabled(i)) {
        return;  // unavailable and unknown rows keep what they show
    }
    // Each setter replaces the whole RowShown, so setting a state clears any number or text shown
    // before.
    entries_[i].shown = RowShown{state, 0, {}};
}

void SettingRows::SetNumber(size_t i, std::int64_t number) {
    if (!Enabled(i)) {
        return;  // unavailable and unknown rows keep what they show
    }
    entries_[i].shown = RowShown{-1, number, {}};
}

void SettingRows::SetText(size_t i, std::wstring text) {
    if (!Enabled(i)) {
        return;  // unavailable and unknown rows keep what they show
    }
    entries_[i].shown = RowShown{-1, 0, std::move(text)};
}

bool SettingRows::Changed(size_t i) const {
    const Entry& e = entries_[i];
    if (!e.enabled || !e.known) {
        return false;
    }
    // The stored values are compared, not the shown structs, so two ways of showing the same write
    // count as unchanged. The comparison keeps case, so a case-only edit is a change. Both sides
    // are built on the same raw bytes, so a Bits row differs only in its own bits.
    return !SameValue(ValueFor(rows_[i], e.shown, e.raw), ValueFor(rows_[i], e.read, e.raw), false);
}

// Stops at the first changed row and skips rows that are unknown or unavailable.
bool SettingRows::AnyChanged() const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (Changed(i)) {
            return true;
        }
    }
    return false;
}
