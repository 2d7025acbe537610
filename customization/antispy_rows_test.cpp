/*
 * Tests the anti-spy table through SettingRows. Loaded builds the rows for a version and gives
 * Load one raw value per row, taken from a map keyed by row id, so every other value is missing.
 * The cases check the row and preset counts, the version-dependent service key, what each stored
 * value reads as and whether SetDefaults marks it changed, and which rows each version enables.
 * They also check how many rows the secure preset changes, and that the error-reporting choice
 * reads and writes through its two rows.
 */
#include "customization/antispy_rows.h"

#include <doctest/doctest.h>

#include <map>

namespace {

// Packs n low byte first: 0x01020304 gives the bytes 04 03 02 01.
RawValue Dword(std::uint32_t n) {
    return RawValue{true,
                    false,
                    4,
                    {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)}};
}
// Writes each character as two bytes, low byte first, and appends a terminating zero, so NT5DS
// gives 12 bytes.
RawValue Sz(const std::wstring& text) {
    RawValue raw{true, false, 1, {}};
    for (wchar_t c : text + L'\0') {
        raw.bytes.push_back(std::uint8_t(c));
        raw.bytes.push_back(std::uint8_t(c >> 8));
    }
    return raw;
}

// The rows loaded with the given stored values (by row id; every other value missing).
SettingRows Loaded(int version, const std::map<std::wstring, RawValue>& stored) {
    // raws is indexed like the rows, so raws[i] belongs to row i; rows whose id is not in stored
    // keep a default-constructed RawValue.
    SettingRows rows(AntiSpyTable(version));
    std::vector<RawValue> raws(rows.Count());
    for (size_t i = 0; i < rows.Count(); ++i)
        if (auto found = stored.find(rows.Row(i).id); found != stored.end())
            raws[i] = found->second;
    rows.Load(version, raws);
    return rows;
}

int State(const SettingRows& rows, const wchar_t* id) {
    const int i = rows.Find(id);
    // Stops the test case when the id is not in the table, before a negative index reaches Shown.
    REQUIRE(i >= 0);
    return rows.Shown(static_cast<size_t>(i)).state;
}

}  // namespace

TEST_CASE("anti-spy table: 33 settings, the error-reporting choice in two rows") {
    const std::vector<SettingRow> table = AntiSpyTable(501);
    // 41 rows: 33 settings plus ShowUI and the seven Alexa value rows.
    CHECK(table.size() == 41);
    CHECK(AntiSpySecurePreset().size() == 22);
    for (const SecureSetting& s : AntiSpySecurePreset()) {
        CAPTURE(std::wstring(s.id).size());
        CHECK(SettingRows(table).Find(s.id) >= 0);
    }
    // The error-reporting service's key follows the Windows version.
    CHECK(
        AntiSpyTable(501)[static_cast<size_t>(SettingRows(AntiSpyTable(501)).Find(L"CheckBox_Dienst_ERSVc"))]
            .at.key.ends_with(L"\\ERSVc"));
    CHECK(
        AntiSpyTable(601)[static_cast<size_t>(SettingRows(AntiSpyTable(601)).Find(L"CheckBox_Dienst_ERSVc"))]
            .at.key.ends_with(L"\\WERSVc"));
}

// Each case stores at most one value and checks the state it shows. It then applies the defaults,
// expecting a change exactly where the shown state differs from the version's default, e.g.
// AUOptions 1 shows 2 against a default of 0.
TEST_CASE("anti-spy table: reading, the defaults and what neither touches") {
    struct Case {
        const char* what;
        int version;
        std::map<std::wstring, RawValue> stored;
        const wchar_t* id;
        int shown;
        bool changedByDefaults;
    };
    const Case cases[] = {
        {"RestrictAnonymous missing on XP", 501, {}, L"CheckBox_RestrictAnonymous", 0, false},
        {"RestrictAnonymous missing on Vista", 600, {}, L"CheckBox_RestrictAnonymous", 1, false},
        {"RestrictAnonymous 2 reads unchecked",
         600,
         {{L"CheckBox_RestrictAnonymous", Dword(2)}},
         L"CheckBox_RestrictAnonymous",
         0,
         true},
        {"nosync in lower case reads unchecked",
         1000,
         {{L"CheckBox_NTP", Sz(L"nosync")}},
         L"CheckBox_NTP",
         0,
         true},
        {"the domain time type NT5DS reads checked and stays",
         1000,
         {{L"CheckBox_NTP", Sz(L"NT5DS")}},
         L"CheckBox_NTP",
         1,
         false},
        {"a manual time service is not disabled and stays manual",
         1000,
         {{L"CheckBox_Dienst_W32Time", Dword(3)}},
         L"CheckBox_Dienst_W32Time",
         0,
         false},
        {"a manual error-reporting service stays manual",
         1000,
         {{L"CheckBox_Dienst_ERSVc", Dword(3)}},
         L"CheckBox_Dienst_ERSVc",
         0,
         false},
        {"AUOptions 3 shows as automatic and stays 3", 1000, {{kAUOptions, Dword(3)}}, kAUOptions, 0, false},
        {"AUOptions 1", 1000, {{kAUOptions, Dword(1)}}, kAUOptions, 2, true},
        {"a disabled update service",
         1000,
         {{L"CheckBox_Dienst_wuauserv", Dword(4)}},
         L"CheckBox_Dienst_wuauserv",
         0,
         true},
        {"Alexa on Vista: unchecked", 600, {}, L"CheckBox_Alexa", 0, false},
        {"AutoShareWks missing: checked", 1000, {}, L"CheckBox_AutoShareWks", 1, false},
        {"AutoShareWks 0", 1000, {{L"CheckBox_AutoShareWks", Dword(0)}}, L"CheckBox_AutoShareWks", 0, true},
        {"DisableMRU byte 0 reads checked",
         1000,
         {{L"CheckBox_MediaPlayer_DisableMRU", RawValue{true, false, 3, {0}}}},
         L"CheckBox_MediaPlayer_DisableMRU",
         1,
         false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        SettingRows rows = Loaded(c.version, c.stored);
        CHECK(State(rows, c.id) == c.shown);
        // The defaults are applied only after the shown state is checked, so that check sees the
        // stored value alone.
        rows.SetDefaults();
        CHECK(rows.Changed(static_cast<size_t>(rows.Find(c.id))) == c.changedByDefaults);
    }
}

// 501 and 601 lie on either side of the 599/600 limit, so each case shows one version range.
TEST_CASE("anti-spy table: the disabled rows of a Windows version") {
    const SettingRows xp = Loaded(501, {});
    const SettingRows seven = Loaded(601, {});
    struct Case {
        const wchar_t* id;
        bool onXp, onSeven;
    };
    const Case cases[] = {
        {L"CheckBox_SecurityLevel", true, false},
        {L"CheckBox_Dienst_IPSpam", true, false},
        {L"CheckBox_Alexa", true, false},
        {L"CheckBox_EnableSecureCredentialPrompting", false, true},
        {L"CheckBox_NTP", true, true},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.id).size());
        CHECK(xp.Enabled(static_cast<size_t>(xp.Find(c.id))) == c.onXp);
        CHECK(seven.Enabled(static_cast<size_t>(seven.Find(c.id))) == c.onSeven);
    }
}

TEST_CASE("anti-spy table: the secure preset counts only what it changes") {
    SettingRows rows = Loaded(501, {});
    CHECK(ApplySecurePreset(rows) == 16);  // Windows XP as installed (the Alexa key missing)
    CHECK(ApplySecurePreset(rows) == 0);   // already secure
    SettingRows seven = Loaded(601, {{kAUOptions, Dword(3)}});
    const int changed = ApplySecurePreset(seven);
    CHECK(changed == 15);  // no Messenger on Windows 7
    // The stored 3 reads as choice 0, the state the preset wants, so the row stays unmarked and
    // keeps its 3.
    CHECK_FALSE(seven.Changed(static_cast<size_t>(seven.Find(kAUOptions))));
    // Disabled on 601, so the preset skips it.
    CHECK_FALSE(seven.Changed(static_cast<size_t>(seven.Find(L"CheckBox_Dienst_IPSpam"))));
}

TEST_CASE("anti-spy table: the error-reporting choice") {
    struct Case {
        std::map<std::wstring, RawValue> stored;
        int choice;
    };
    // A missing DoReport reads as its checked default, giving 0; after DoReport 0, a missing
    // ShowUI reads checked, giving 1.
    const Case cases[] = {
        {{}, 0},
        {{{kReportDoReport, Dword(0)}}, 1},
        {{{kReportDoReport, Dword(0)}, {kReportShowUI, Dword(0)}}, 2},
        {{{kReportDoReport, Dword(1)}, {kReportShowUI, Dword(0)}}, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.choice);
        SettingRows rows = Loaded(501, c.stored);
        CHECK(ReportChoice(rows) == c.choice);
        SetReportChoice(rows, c.choice);  // the same choice writes nothing, ShowUI 0 under "all" included
        CHECK_FALSE(rows.AnyChanged());
    }
    // From the defaults (both rows checked, choice 0), choice 2 unchecks both rows, so both are
    // marked changed.
    SettingRows rows = Loaded(501, {});
    SetReportChoice(rows, 2);
    CHECK(ReportChoice(rows) == 2);
    CHECK(rows.Changed(static_cast<size_t>(rows.Find(kReportDoReport))));
    CHECK(rows.Changed(static_cast<size_t>(rows.Find(kReportShowUI))));
}
