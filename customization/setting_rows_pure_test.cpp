/*
 * Exercises the pure half of the rows without touching the registry. A table of raw values goes
 * through DecodeRaw and ShowValue, ValueFor is checked for the values that shown states store, and
 * a SettingRows fed by Load tracks which rows differ from the read. The helpers build RawValue the
 * way the registry holds it: DWORDs as type 4 little-endian, texts as type 1 UTF-16LE with a
 * terminator, and binaries as type 3.
 */
#include <doctest/doctest.h>

#include "customization/setting_rows.h"

namespace {

RawValue Dword(std::uint32_t n) {
    return RawValue{true,
                    false,
                    4,
                    {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)}};
}
RawValue Sz(const std::wstring& text) {
    RawValue raw{true, false, 1, {}};
    // The terminator is stored like the registry stores it, and TextOfBytes strips it again on
    // decode.
    for (wchar_t c : text + L'\0') {
        raw.bytes.push_back(std::uint8_t(c));
        raw.bytes.push_back(std::uint8_t(c >> 8));
    }
    return raw;
}
RawValue Binary(std::vector<std::uint8_t> bytes) {
    return RawValue{true, false, 3, std::move(bytes)};
}
const RawValue kAbsent{};
// Neither present nor absent: a read that failed, which must leave the row unknown.
const RawValue kLocked{false, true, 0, {}};

const RowLocation kAt{RowRoot::LocalMachine, L"K", L"V"};

}  // namespace

TEST_CASE("stored values shown by a row, and values no control can show") {
    // ConsentPromptBehaviorAdmin: checked = 0, unchecked = 2, default unchecked.
    const SettingRow consent = CheckRow(L"c", kAt, RowValue::DWord(2), RowValue::DWord(0), false);
    // With ignoreCase, a stored L"Yes" still matches the checked state L"YES".
    SettingRow yes = CheckRow(L"y", kAt, RowValue::Text(L"NO"), RowValue::Text(L"YES"), false);
    yes.ignoreCase = true;
    // Checked deletes the value, and a REG_SZ L"1" is read as unchecked even though the row's kind
    // is DWORD.
    SettingRow splash = CheckRow(L"s", kAt, RowValue::DWord(1), RowValue::Absent(), true);
    AlsoReads(splash, 0, {RowValue::Text(L"1")});
    SettingRow delay = NumberRow(L"d", kAt, RowKind::Text, 1, 9999, 400);
    // Bit 4 of byte 2 of a binary value. Checked writes DWord(4) because the decoded byte is
    // masked before matching.
    SettingRow shadow = CheckRow(L"m", kAt, RowValue::DWord(0), RowValue::DWord(4), true);
    shadow.kind = RowKind::Bits;
    shadow.byteIndex = 2;
    shadow.bitMask = 4;
    // A presence row: unchecked deletes the key and checked makes it.
    const SettingRow key = CheckRow(L"k", kAt, RowValue::Absent(), RowValue::Key(), true);

    // Each case holds a reference to its row, so the rows above must outlive the table.
    struct Case {
        const char* what;
        const SettingRow& row;
        RawValue raw;
        std::optional<RowShown> shown;
    };
    const Case cases[] = {
        {"a state's value", consent, Dword(0), RowShown{1, 0, {}}},
        {"the other state", consent, Dword(2), RowShown{0, 0, {}}},
        {"absent shows the Windows default", consent, kAbsent, RowShown{0, 0, {}}},
        {"a number no state has", consent, Dword(5), std::nullopt},
        {"a text where a DWORD belongs", consent, Sz(L"0"), std::nullopt},
        {"a DWORD of three bytes", consent, RawValue{true, false, 4, {0, 0, 0}}, std::nullopt},
        {"a locked key", consent, kLocked, std::nullopt},
        {"text without case", yes, Sz(L"Yes"), RowShown{1, 0, {}}},
        {"a text no state has", yes, Sz(L"maybe"), std::nullopt},
        {"a further value read as a state", splash, Sz(L"1"), RowShown{0, 0, {}}},
        {"absent as a state", splash, kAbsent, RowShown{1, 0, {}}},
        {"a number in a text", delay, Sz(L" 250 "), RowShown{-1, 250, {}}},
        {"a number out of range", delay, Sz(L"60000"), std::nullopt},
        {"not a number", delay, Sz(L"$10"), std::nullopt},
        {"a bit set among others", shadow, Binary({0x9e, 0x3e, 0x07, 0x80}), RowShown{1, 0, {}}},
        {"a bit clear among others", shadow, Binary({0x9e, 0x3e, 0x03, 0x80, 0x12, 0, 0, 0}),
         RowShown{0, 0, {}}},
        {"bits of a value too short", shadow, Binary({0x9e}), std::nullopt},
        {"a present key", key, RawValue{true, false, 0, {}}, RowShown{1, 0, {}}},
        {"a missing key", key, kAbsent, RowShown{0, 0, {}}},
    };
    // CAPTURE names the failing case in doctest's output.
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(ShowValue(c.row, DecodeRaw(c.row, c.raw)) == c.shown);
    }
}

TEST_CASE("what a shown state writes") {
    SettingRow shadow = CheckRow(L"m", kAt, RowValue::DWord(0), RowValue::DWord(4), true);
    shadow.kind = RowKind::Bits;
    shadow.byteIndex = 2;
    shadow.bitMask = 4;
    // Only the row's own bit changes; the other bits and bytes of the mask stay.
    CHECK(ValueFor(shadow, RowShown{0, 0, {}}, Binary({0x9e, 0x3e, 0x87, 0x80, 0x12})) ==
          RowValue::Bytes({0x9e, 0x3e, 0x83, 0x80, 0x12}));
    // Setting the bit turns 0x03 into 0x07 and leaves the other bytes as read.
    CHECK(ValueFor(shadow, RowShown{1, 0, {}}, Binary({0, 0, 0x03, 0})) == RowValue::Bytes({0, 0, 0x07, 0}));

    SettingRow title = TextRow(L"t", kAt, L"");
    // A single state that writes Absent and also reads an empty text, so clearing the title
    // deletes the value.
    title.states = {RowState{RowValue::Absent(), {RowValue::Text(L"")}}};
    CHECK(ValueFor(title, RowShown{-1, 0, L""}, kAbsent) == RowValue::Absent());
    CHECK(ValueFor(title, RowShown{-1, 0, L"Mail"}, kAbsent) == RowValue::Text(L"Mail"));

    const SettingRow delay = NumberRow(L"d", kAt, RowKind::Text, 1, 9999, 400);
    // A Text-kind number row stores its number as decimal text.
    CHECK(ValueFor(delay, RowShown{-1, 250, {}}, kAbsent) == RowValue::Text(L"250"));
    const SettingRow drives = NumberRow(L"n", kAt, RowKind::DWord, 0, 0x3FFFFFF, 0);
    CHECK(ValueFor(drives, RowShown{-1, 5, {}}, kAbsent) == RowValue::DWord(5));
}

TEST_CASE("changed since the read: only rows the user changed, never unknown or unavailable rows") {
    std::vector<SettingRow> table{
        CheckRow(L"consent", kAt, RowValue::DWord(2), RowValue::DWord(0), false),
        CheckRow(L"lua", kAt, RowValue::DWord(0), RowValue::DWord(1), true),
        Versions(CheckRow(L"xp only", kAt, RowValue::DWord(0), RowValue::DWord(1), false), 0, 502),
        NumberRow(L"limit", kAt, RowKind::DWord, 1, 80, 20),
    };
    table[2].keepOnDefaults = false;
    SettingRows rows(table);
    // Version 601 is past the xp-only row's 502, so that row stays unavailable whatever its raw
    // value. The raw values line up with the table by index.
    rows.Load(601, {Dword(5), kAbsent, Dword(1), Dword(30)});

    CHECK_FALSE(rows.Known(0));  // 5 is neither state: shown unknown and disabled
    CHECK_FALSE(rows.Enabled(0));
    // Absent matches neither of lua's states, so the row shows its default, checked, and stays
    // known.
    CHECK(rows.Enabled(1));
    CHECK_FALSE(rows.Available(2));
    // 30 lies within 1..80, so the number row shows it as read.
    CHECK(rows.Shown(3).number == 30);
    CHECK_FALSE(rows.AnyChanged());

    rows.SetState(0, 1);  // a disabled row cannot change
    // The unavailable row ignores the setter.
    rows.SetState(2, 1);
    CHECK_FALSE(rows.AnyChanged());

    rows.SetState(1, 1);  // the default read as absent, set again: no change
    CHECK_FALSE(rows.Changed(1));
    // Unchecked writes DWord(0), while the read maps back to checked's DWord(1).
    rows.SetState(1, 0);
    CHECK(rows.Changed(1));
    rows.SetState(1, 1);
    CHECK_FALSE(rows.Changed(1));

    rows.SetDefaults();  // the limit goes back to 20: a change; the unknown row stays unknown
    CHECK(rows.Changed(3));
    CHECK_FALSE(rows.Changed(0));
    // The unavailable row still shows its CheckRow default, unchecked.
    CHECK(rows.Shown(2) == RowShown{0, 0, {}});
}
