/*
 * Tests the family tables and the helpers around them. The Outlook attachment helpers turn a list
 * of blocked flags plus the stored text into the text to write, and split stored text into
 * upper-case types. Every item of every family is checked for a unique id, a sheet from 0 to 49, a
 * state count that matches its view, and a Windows default that survives being written as raw
 * bytes and read back. Further cases check which Windows versions show a row and how the logon
 * mail-days row maps values to states.
 */
#include "customization/tweak_families.h"

#include <doctest/doctest.h>

#include <cwchar>
#include <set>

TEST_CASE(
    "Outlook's released attachment types: whole items, other releases kept, unchanged lists kept as stored") {
    const std::vector<std::wstring>& list = OutlookAttachmentTypes();
    // The helpers index flags by position in this list, so blockedExcept must give exactly one
    // flag per entry.
    REQUIRE(list.size() == 43);
    // Marks every list entry as blocked except the given names; an empty set blocks all.
    auto blockedExcept = [&](std::set<std::wstring> released) {
        std::vector<bool> blocked;
        for (const std::wstring& type : list)
            blocked.push_back(released.count(type) == 0);
        return blocked;
    };
    struct Case {
        const char* what;
        std::wstring stored;
        std::set<std::wstring> released;  // unchecked in the list
        std::wstring written;
    };
    // For xyz;exe with exe and bat released, the list types come out in list order, bat then exe,
    // and the unknown xyz is kept after them in upper case.
    const Case cases[] = {
        {"vbs releases vbs alone, not vb", L"vbs", {L"vbs"}, L"vbs"},
        {"unchanged: the stored text as it is", L" EXE ; vbs", {L"exe", L"vbs"}, L" EXE ; vbs"},
        {"vb released in addition, in list order", L"vbs", {L"vb", L"vbs"}, L"vb;vbs"},
        {"everything blocked again: nothing to store", L"exe;vbs", {}, L""},
        {"another program's item is kept", L"xyz;exe", {L"exe", L"bat"}, L"bat;exe;XYZ"},
        {"empty items and blanks are no types", L";; ;", {}, L";; ;"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(JoinReleasedTypes(list, blockedExcept(c.released), c.stored) == c.written);
    }
    // Splitting trims blanks, drops empty items and upper-cases each type.
    CHECK(SplitReleasedTypes(L"vbs; Exe ;;js") == std::vector<std::wstring>{L"VBS", L"EXE", L"JS"});
}

TEST_CASE("family tables: unique control names, rows on existing sheets, defaults the controls can show") {
    TweakContext context;
    // Office and Outlook versions plus WOW64 twins are set so the families that depend on them are
    // all built.
    context.officeVersion = context.outlookVersion = L"16.0";
    context.wow64Twins = true;
    std::set<std::wstring> ids;
    for (const TweakFamily& family : TweakFamilies(context)) {
        for (const TweakItem& item : family.items) {
            CAPTURE(std::string(item.row.id.begin(), item.row.id.end()));
            // insert reports false for an id already seen, so any duplicate control name fails
            // here.
            CHECK(ids.insert(item.row.id).second);
            CHECK(item.sheet >= 0);
            CHECK(item.sheet < 50);
            if (item.row.view == RowView::Check)
                CHECK(item.row.states.size() == 2);
            if (item.row.view == RowView::Choice)
                CHECK(item.stateCaptions.size() == item.row.states.size());
            // The Windows default writes a value the row reads back as that default.
            const RowShown standard = DefaultShown(item.row);
            const RowValue written = ValueFor(item.row, standard, RawValue{});
            RawValue raw;
            // Little-endian bytes under registry type 4, REG_DWORD; e.g. 10000 (0x2710) becomes
            // 0x10, 0x27, 0, 0.
            if (written.kind == RowValue::Kind::DWord)
                raw = RawValue{true,
                               false,
                               4,
                               {std::uint8_t(written.number), std::uint8_t(written.number >> 8),
                                std::uint8_t(written.number >> 16), std::uint8_t(written.number >> 24)}};
            else if (written.kind == RowValue::Kind::Text) {
                // Type 1, REG_SZ; each character goes in as two little-endian bytes and the added
                // L'\0' supplies the terminator.
                raw = RawValue{true, false, 1, {}};
                for (wchar_t ch : written.text + L'\0') {
                    raw.bytes.push_back(std::uint8_t(ch));
                    raw.bytes.push_back(std::uint8_t(ch >> 8));
                }
            } else if (written.kind == RowValue::Kind::Bytes)
                raw = RawValue{true, false, 3, written.bytes};
            else if (written.kind == RowValue::Kind::Key)
                raw = RawValue{true, false, 0, {}};
            // Decodes the bytes, maps them to a shown state and writes again; a row that cannot
            // show its own default fails the REQUIRE.
            const std::optional<RowShown> back = ShowValue(item.row, DecodeRaw(item.row, raw));
            REQUIRE(back.has_value());
            CHECK(ValueFor(item.row, *back, raw) == written);
        }
    }
    // Guards against families silently dropping out of TweakFamilies.
    CHECK(ids.size() > 120);
}

namespace {

// Returns a pointer into the given families, so the vector must outlive its use; nullptr when no
// item has the id.
const TweakItem* FindItem(const std::vector<TweakFamily>& families, const std::wstring& id) {
    for (const TweakFamily& family : families)
        for (const TweakItem& item : family.items)
            if (item.row.id == id)
                return &item;
    return nullptr;
}

}  // namespace

TEST_CASE(
    "family tables: the Windows XP groups, Outlook Express's identity and the arrow per Windows version") {
    struct Case {
        const wchar_t* id;
        bool identity;
        bool xp, vista, seven;
    };
    // Edit_WindowTitle_Outlook is listed twice: with an Outlook Express identity key it is
    // available on XP only, without one on no version.
    const Case cases[] = {
        {L"AdvSpinEdit_MessageExpiryDays", false, true, false, false},
        {L"AdvOfficeRadioButton_LogonType0", false, true, false, false},
        {L"Edit_Searchbar", false, true, false, false},
        {L"CheckBox_Alexa", false, true, false, false},
        {L"Edit_WindowTitle_Outlook", true, true, false, false},
        {L"CheckBox_NoSplash_Outlook", true, true, false, false},
        {L"Edit_WindowTitle_Outlook", false, false, false, false},
        {L"CheckBox_LNKs_CX6_IsShortCut", false, true, true, false},
        {L"CheckBox_LNKs_CX6", false, false, false, true},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.id, c.id + wcslen(c.id)));
        CAPTURE(c.identity);
        TweakContext context;
        if (c.identity)
            context.oeIdentityKey = L"Identities\\{1}\\Software\\Microsoft\\Outlook Express\\5.0";
        const std::vector<TweakFamily> families = TweakFamilies(context);
        const TweakItem* item = FindItem(families, c.id);
        REQUIRE(item);
        // 501, 600 and 601 are the versions the struct fields name xp, vista and seven.
        CHECK(RowAvailable(item->row, 501) == c.xp);
        CHECK(RowAvailable(item->row, 600) == c.vista);
        CHECK(RowAvailable(item->row, 601) == c.seven);
    }
}

TEST_CASE("family tables: the mail days of the logon screen; 3 days is no value, -1 all mails") {
    const std::vector<TweakFamily> families = TweakFamilies();
    const TweakItem* item = FindItem(families, L"AdvSpinEdit_MessageExpiryDays");
    REQUIRE(item);
    const SettingRow& row = item->row;
    // With no stored value the row shows state 2 with 3 days, so absence and DWord(3) read the
    // same.
    CHECK(DefaultShown(row).state == 2);  // the days button, 3 days
    CHECK(ShowValue(row, RowValue::DWord(3))->state == 2);
    CHECK(ShowValue(row, RowValue::Absent())->state == 2);
    CHECK(ShowValue(row, RowValue::DWord(0xFFFFFFFF))->state == 1);
    CHECK(ShowValue(row, RowValue::DWord(0))->state == 0);
    CHECK(ShowValue(row, RowValue::DWord(14))->number == 14);
    // Writing state -1 with 3 days stores nothing, while 14 days is stored as DWord(14).
    CHECK(ValueFor(row, RowShown{-1, 3, {}}, RawValue{}) == RowValue::Absent());
    CHECK(ValueFor(row, RowShown{-1, 14, {}}, RawValue{}) == RowValue::DWord(14));
    // State 1 writes 0xFFFFFFFF, which reads back as state 1 in the line above.
    CHECK(ValueFor(row, RowShown{1, 0, {}}, RawValue{}) == RowValue::DWord(0xFFFFFFFF));
}
