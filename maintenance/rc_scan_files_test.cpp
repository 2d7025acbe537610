// maintenance/rc_scan_files_test.cpp — shared files, help files, snap-in help, fonts and sounds,
// against scratch registry trees and files present and missing.
#include <doctest/doctest.h>

#include <algorithm>

#include "core/environment.h"
#include "maintenance/operation_test_hooks.h"
#include "maintenance/rc_rules.h"
#include "maintenance/rc_test_fixture.h"

namespace {
const std::wstring kShared = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS";

// True when item occurs in list, compared exactly.
bool Has(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// An environment variable naming the test folder, for paths written with a variable.
struct FolderVariable {
    // Sets RC_TEST_DIR for the process; the destructor deletes it again by passing a null value.
    explicit FolderVariable(const std::wstring& folder) {
        SetEnvironmentVariableW(L"RC_TEST_DIR", folder.c_str());
    }
    ~FolderVariable() { SetEnvironmentVariableW(L"RC_TEST_DIR", nullptr); }
};
}  // namespace

TEST_CASE("shared files: missing local files only, first pass and 32-bit branch") {
    RcScratch rc;
    FolderVariable variable(rc.folder.Path());
    const std::wstring gone = rc.Missing(L"Shared\\gone.dll");
    const std::wstring here = rc.Present(L"Shared\\here.dll");
    rc.Present(L"Shared\\viavar.dll");
    // Uses a drive letter other than HDDS[0], so the onNetwork path is expected to stay
    // unreported.
    const wchar_t network = rc.engine.HDDS[0] == L'Q' ? L'R' : L'Q';
    const std::wstring onNetwork = std::wstring(1, network) + L":\\Shared\\gone.dll";
    for (const std::wstring& key :
         {kShared, std::wstring(L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS")}) {
        for (const std::wstring& name :
             {gone, here, onNetwork, std::wstring(L"%RC_TEST_DIR%\\Shared\\viavar.dll")})
            RegWriteInteger(rc.Root(), rc.M(key), name, 1);
    }
    // Only the native key gets this fifth value, a variable path to a missing file.
    RegWriteInteger(rc.Root(), rc.M(kShared), L"%RC_TEST_DIR%\\Shared\\varmissing.dll", 1);

    rc.engine.SEARCH_SHARED(1, 3, false);
    auto targets = rc.Targets();
    // Two of the five native values are findings, gone and varmissing. here, viavar (found through
    // the variable) and the other-drive path are not.
    CHECK(targets.size() == 2);
    CHECK(Has(targets, L"HKLM\\" + kShared + L"|" + gone));
    // The target keeps the value name as written, variable included.
    CHECK(Has(targets, L"HKLM\\" + kShared + L"|%RC_TEST_DIR%\\Shared\\varmissing.dll"));
    const TTreeData_RegCleaner* finding = rc.Find(gone);
    REQUIRE(finding);
    CHECK(finding->DisplayName == L"gone.dll");
    CHECK(finding->FullPath == gone);
    CHECK(finding->ComboBoxIndex == 3);
    // Every value of the native key is counted, whether or not it is a finding.
    CHECK(rc.engine.Stat_ValuesScanned == 5);

    rc.engine.SEARCH_SHARED(1, 3, true);  // the same name in the 32-bit branch: its own finding
    // The 32-bit key has four values and only gone is missing there, so one finding joins the two.
    CHECK(rc.model.TotalCount() == 3);
}

TEST_CASE("help files: missing, empty data, zero bytes, binary data") {
    RcScratch rc;
    const std::wstring key = rc.M(L"SOFTWARE\\Microsoft\\Windows\\Help");
    const std::wstring folder = rc.folder.Path() + L"\\Help";
    rc.Present(L"Help\\here.hlp");
    // Present but zero bytes long: not a missing-file finding, and the only finding of the
    // zero-byte scan.
    WriteTestFile(rc.folder.File(L"Help\\empty.hlp"), "");
    rc.Str(key, L"gone.hlp", folder);
    // A folder with a trailing backslash still names the present here.hlp.
    rc.Str(key, L"here.hlp", folder + L"\\");
    rc.Str(key, L"empty.hlp", folder);
    // Empty data yields an empty path and no finding.
    rc.Str(key, L"nodata.hlp", L"");
    // Binary data that spells a folder is no text: never a finding.
    const std::wstring spelled = folder;
    // The size is in bytes, two per wide character.
    RegWriteValue(rc.Root(), key, L"binary.hlp", spelled.c_str(), static_cast<DWORD>(spelled.size() * 2),
                  REG_BINARY);
    // A DWORD value is no finding either.
    RegWriteInteger(rc.Root(), key, L"dword.hlp", 5);

    rc.engine.SEARCH_HELPFILES(2, 6, false, L"Help");
    // Only gone.hlp is missing; its FullPath joins folder and name.
    CHECK(rc.Targets() == std::vector<std::wstring>{L"HKLM\\SOFTWARE\\Microsoft\\Windows\\Help|gone.hlp"});
    CHECK(rc.Findings()[0]->FullPath == folder + L"\\gone.hlp");
    rc.model.Clear();
    rc.engine.SEARCH_HELPFILES_ZEROBYTES(13, 6, false, L"Help");
    CHECK(rc.Targets() == std::vector<std::wstring>{L"HKLM\\SOFTWARE\\Microsoft\\Windows\\Help|empty.hlp"});
    rc.model.Clear();
    rc.engine.SEARCH_HELPFILES(2, 6, false, L"HTML Help");  // missing key: nothing
    CHECK(rc.model.Empty());
}

TEST_CASE("snap-in help topics") {
    RcScratch rc;
    const std::wstring base = rc.M(L"SOFTWARE\\Microsoft\\MMC\\SnapIns");
    const std::wstring gone = rc.Missing(L"Help\\snap.chm");
    rc.Str(base + L"\\{A}", L"HelpTopic", gone);
    rc.Str(base + L"\\{A}", L"LinkHelpTopic", rc.Present(L"Help\\ok.chm"));
    rc.Str(base + L"\\{A}", L"LinkedHelpTopics", rc.Missing(L"Help\\linked.chm"));
    // Missing, but skipped because it lies under an "(x86)" folder.
    rc.Str(base + L"\\{B}", L"HelpTopic", rc.Missing(L"Tools (x86)\\b.chm"));
    // A Program Files variable, skipped before any file check.
    rc.Str(base + L"\\{C}", L"HelpTopic", L"%ProgramFiles%\\c.chm");
    // The same missing file as {A}, but shown by its AssemblyName.
    rc.Str(base + L"\\{D}", L"HelpTopic", gone);
    rc.Str(base + L"\\{D}", L"AssemblyName", L"Snap.Assembly");
    rc.engine.SEARCH_MMC(15, 6);
    const auto findings = rc.Findings();
    // The three findings are {A}'s HelpTopic, {A}'s LinkedHelpTopics and {D}'s HelpTopic, in
    // snap-in then value order. {A}'s LinkHelpTopic names a present file.
    REQUIRE(findings.size() == 3);
    CHECK(findings[0]->Value == L"HelpTopic");
    CHECK(findings[0]->DisplayName == L"snap.chm");
    CHECK(findings[1]->Value == L"LinkedHelpTopics");
    CHECK(findings[2]->DisplayName == L"Snap.Assembly");
}

TEST_CASE("fonts: bare names in the Fonts folder, full paths, empty data") {
    RcScratch rc;
    const std::wstring key = rc.M(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    rc.Present(L"Fonts\\here.ttf");
    // A bare name resolved in the scratch Fonts folder, which the FullPath check below shows to be
    // the engine's Fonts folder.
    rc.Str(key, L"Here (TrueType)", L"here.ttf");
    rc.Str(key, L"Gone (TrueType)", L"gone.ttf");
    rc.Str(key, L"Full (TrueType)", rc.Missing(L"Other\\full.ttf"));
    rc.Str(key, L"FullHere (TrueType)", rc.Present(L"Other\\fullhere.ttf"));
    // Empty data resolves to the Fonts folder itself and is reported.
    rc.Str(key, L"Empty", L"");
    rc.engine.SEARCH_FONTS(4, 4);
    const auto targets = rc.Targets();
    CHECK(targets.size() == 3);
    const std::wstring prefix = L"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts|";
    CHECK(Has(targets, prefix + L"Gone (TrueType)"));
    CHECK(Has(targets, prefix + L"Full (TrueType)"));
    CHECK(Has(targets, prefix + L"Empty"));
    const TTreeData_RegCleaner* font = rc.Find(L"Gone (TrueType)");
    REQUIRE(font);
    CHECK(font->FullPath == rc.folder.Path() + L"\\Fonts\\gone.ttf");
}

TEST_CASE("sounds: each missing .Current and .Default gives its own finding") {
    RcScratch rc;
    const std::wstring apps = rc.U(L"AppEvents\\Schemes\\Apps");
    rc.Str(apps + L"\\MyApp", L"", L"My Application");
    rc.Str(apps + L"\\MyApp\\Ding\\.Current", L"", rc.Missing(L"Media\\ding.wav"));
    rc.Str(apps + L"\\MyApp\\Ding\\.Default", L"", rc.Missing(L"Media\\ding2.wav"));
    rc.Str(apps + L"\\MyApp\\Ok\\.Current", L"", rc.Present(L"Media\\ok.wav"));
    // An empty .Default, which is not reported; the present .Current is not reported either.
    rc.Str(apps + L"\\MyApp\\Ok\\.Default", L"", L"");
    rc.engine.SEARCH_MEDIA(5, 5);
    const auto findings = rc.Findings();
    REQUIRE(findings.size() == 2);
    // Display names are the event plus the sound sub-key.
    CHECK(findings[0]->DisplayName == L"Ding\\.Current");
    CHECK(findings[1]->DisplayName == L"Ding\\.Default");
    CHECK(findings[0]->AdditionalInfo == L"My Application");
    // A value finding on the default value, so DeleteValue is set with an empty value name.
    CHECK(findings[0]->DeleteValue);
    CHECK(findings[0]->Delete_Value.empty());
    CHECK(findings[0]->Delete_Key == apps + L"\\MyApp\\Ding\\.Current");
    // One count per event, not per sound key.
    CHECK(rc.engine.Stat_KeysScanned == 2);
}

TEST_CASE("Stop after step N ends a scan with the findings so far, counted") {
    // stopAt is the step after which the hooks stop the scan; findings is how many of the five
    // missing values are reported by then.
    struct Case {
        int stopAt;  // 0: never
        size_t findings;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {5, 5}, {0, 5}};
    for (const Case& c : cases) {
        CAPTURE(c.stopAt);
        RcScratch rc;
        for (int i = 0; i < 5; ++i)
            RegWriteInteger(rc.Root(), rc.M(kShared), rc.Missing(L"s" + std::to_wstring(i) + L".dll"), 1);
        CountingHooks hooks(c.stopAt);
        rc.engine.SEARCH_SHARED(1, 3, false, hooks);
        CHECK(rc.model.TotalCount() == c.findings);
        CHECK(rc.engine.Stat_ValuesScanned == c.findings);
        // The hooks are asked once per value up to the stop, at most five times.
        CHECK(hooks.Asked() == static_cast<int>(c.stopAt ? std::min<size_t>(c.stopAt, 5) : 5));
        CHECK(hooks.ProgressRises());
        // The last progress report pairs the values done with the total of five.
        CHECK(hooks.progress.back() ==
              std::pair<std::int64_t, std::int64_t>{static_cast<std::int64_t>(c.findings), 5});
    }
}
