#include "customization/tweak_families.h"

#include <doctest/doctest.h>

#include <set>

TEST_CASE(
    "Outlook's released attachment types: whole items, other releases kept, unchanged lists kept as stored") {
    const std::vector<std::wstring>& list = OutlookAttachmentTypes();
    REQUIRE(list.size() == 43);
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
    CHECK(SplitReleasedTypes(L"vbs; Exe ;;js") == std::vector<std::wstring>{L"VBS", L"EXE", L"JS"});
}

TEST_CASE("family tables: unique control names, rows on existing sheets, defaults the controls can show") {
    TweakContext context;
    context.officeVersion = context.outlookVersion = L"16.0";
    context.wow64Twins = true;
    std::set<std::wstring> ids;
    for (const TweakFamily& family : TweakFamilies(context)) {
        for (const TweakItem& item : family.items) {
            CAPTURE(std::string(item.row.id.begin(), item.row.id.end()));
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
            if (written.kind == RowValue::Kind::DWord)
                raw = RawValue{true,
                               false,
                               4,
                               {std::uint8_t(written.number), std::uint8_t(written.number >> 8),
                                std::uint8_t(written.number >> 16), std::uint8_t(written.number >> 24)}};
            else if (written.kind == RowValue::Kind::Text) {
                raw = RawValue{true, false, 1, {}};
                for (wchar_t ch : written.text + L'\0') {
                    raw.bytes.push_back(std::uint8_t(ch));
                    raw.bytes.push_back(std::uint8_t(ch >> 8));
                }
            } else if (written.kind == RowValue::Kind::Bytes)
                raw = RawValue{true, false, 3, written.bytes};
            else if (written.kind == RowValue::Kind::Key)
                raw = RawValue{true, false, 0, {}};
            const std::optional<RowShown> back = ShowValue(item.row, DecodeRaw(item.row, raw));
            REQUIRE(back.has_value());
            CHECK(ValueFor(item.row, *back, raw) == written);
        }
    }
    CHECK(ids.size() > 120);
}
