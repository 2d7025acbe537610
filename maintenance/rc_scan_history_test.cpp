// maintenance/rc_scan_history_test.cpp — usage histories, recent-file lists, the MuiCache and
// firewall rules.
#include <doctest/doctest.h>

#include "maintenance/rc_rules.h"
#include "maintenance/rc_test_fixture.h"

// Four Count values: the prefixed and plain missing paths must be reported, while a present
// program and a folder-id path must not.
TEST_CASE("UserAssist: prefixed and plain paths, folder ids") {
    RcScratch rc;
    const std::wstring count =
        rc.U(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{G}\\Count");
    const std::wstring gone = rc.Missing(L"Ua\\gone.exe");
    // ROT13 is its own inverse, so Rot13Decode on a plain name yields the encoded form the
    // registry holds.
    const std::wstring prefixed = Rot13Decode(L"UEME_RUNPATH:" + gone);
    const std::wstring plain = Rot13Decode(rc.Missing(L"Ua\\plain.exe"));
    RegWriteInteger(rc.Root(), count, prefixed, 1);
    RegWriteInteger(rc.Root(), count, plain, 1);
    RegWriteInteger(rc.Root(), count, Rot13Decode(L"UEME_RUNPATH:" + rc.Present(L"Ua\\here.exe")), 1);
    RegWriteInteger(rc.Root(), count, Rot13Decode(L"{6D809377-6AF0-444B-8957-A3773F02200E}\\App\\app.exe"),
                    1);
    rc.engine.SEARCH_WINDOWSHISTORY_USERASSIST(8, 10);
    REQUIRE(rc.model.TotalCount() == 2);
    const TTreeData_RegCleaner* finding = rc.Find(prefixed);
    REQUIRE(finding);
    CHECK(finding->Value == prefixed);  // the encoded name
    CHECK(finding->DisplayName == L"gone.exe");
    CHECK(rc.Find(plain));
}

TEST_CASE("recent-file lists: the ordering value is never reported") {
    RcScratch rc;
    const std::wstring txt =
        rc.U(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\txt");
    rc.Str(txt, L"a", rc.Missing(L"Docs\\gone.txt"));
    rc.Str(txt, L"b", rc.Present(L"Docs\\here.txt"));
    // A missing UNC path is not reported, so only value a remains.
    rc.Str(txt, L"c", L"\\\\server\\share\\gone.txt");
    rc.Str(txt, L"MRUList", rc.Missing(L"Docs\\gone2.txt"));
    rc.engine.SEARCH_LOSTMRU(9, 10);
    // A target is the key and the value name joined by a bar.
    CHECK(rc.Targets() ==
          std::vector<std::wstring>{L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                                    L"ComDlg32\\OpenSaveMRU\\txt|a"});

    rc.model.Clear();
    const std::wstring paint =
        rc.U(L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List");
    rc.Str(paint, L"File1", rc.Missing(L"Pics\\gone.bmp"));
    rc.Str(paint, L"File2", L"\\\\server\\pics\\gone.bmp");
    // Value data from Paint's list: the UNC entry is not reported, while the local missing one is,
    // shown by its file name.
    rc.engine.SEARCH_MRU_APPLETS(17, 10, rc.Root(), paint);
    REQUIRE(rc.model.TotalCount() == 1);
    CHECK(rc.Findings()[0]->DisplayName == L"gone.bmp");
}

// Of the six values only gone.exe's suffixed name is reported: here.exe exists in all three forms,
// and the resource string and LangID yield no finding.
TEST_CASE("MuiCache: Windows 10 name suffixes are not part of the program path") {
    RcScratch rc;
    const std::wstring cache =
        rc.U(L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache");
    const std::wstring here = rc.Present(L"Mui\\here.exe");
    const std::wstring gone = rc.Missing(L"Mui\\gone.exe");
    rc.Str(cache, here + L".FriendlyAppName", L"Here");
    rc.Str(cache, here + L".ApplicationCompany", L"Maker");
    rc.Str(cache, here, L"Here");
    rc.Str(cache, gone + L".FriendlyAppName", L"Gone");
    rc.Str(cache, L"@%SystemRoot%\\system32\\shell32.dll,-22067", L"x");
    rc.Str(cache, L"LangID", L"x");
    rc.engine.SEARCH_MUI_CACHE(10, 10);
    REQUIRE(rc.model.TotalCount() == 1);
    CHECK(rc.Findings()[0]->Value == gone + L".FriendlyAppName");
    // FullPath drops the .FriendlyAppName suffix while Value keeps it.
    CHECK(rc.Findings()[0]->FullPath == gone);
}

// Two control sets hold the same six rules, so every finding appears once per set.
TEST_CASE("firewall rules: one finding per control set, variables never reported") {
    RcScratch rc;
    const std::wstring gone = rc.Missing(L"Fw\\gone.exe");
    for (int set : {1, 2}) {
        const std::wstring rules =
            rc.M(L"SYSTEM\\ControlSet00" + std::to_wstring(set) +
                 L"\\services\\SharedAccess\\Parameters\\FirewallPolicy\\FirewallRules");
        rc.Str(rules, L"GoneRule", L"v2.10|Action=Allow|Active=TRUE|Dir=In|App=" + gone + L"|Name=Gone|");
        // APP in upper case, as the last field with no closing bar.
        rc.Str(rules, L"LastField", L"v2.10|Action=Allow|APP=" + gone);
        rc.Str(rules, L"VarRule", L"v2.10|Action=Allow|App=%SystemRoot%\\gone\\gone.exe|");
        rc.Str(rules, L"HereRule", L"v2.10|App=" + rc.Present(L"Fw\\here.exe") + L"|");
        rc.Str(rules, L"NoApp", L"v2.10|Action=Allow|Svc=x|");
        const std::wstring binary = L"v2.10|App=" + gone;
        // The byte count is two per UTF-16 character, with no terminator.
        RegWriteValue(rc.Root(), rules, L"Binary", binary.c_str(), static_cast<DWORD>(binary.size() * 2),
                      REG_BINARY);
    }
    rc.engine.SEARCH_FIREWALL_RULES(60, 11);
    const auto findings = rc.Findings();
    // Two findings in each of the two sets.
    REQUIRE(findings.size() == 4);
    CHECK(findings[0]->FullPath == gone);
    // Six values in each of two sets.
    CHECK(rc.engine.Stat_KeysScanned == 12);
}
