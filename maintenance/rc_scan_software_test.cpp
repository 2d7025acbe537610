// maintenance/rc_scan_software_test.cpp — application paths, compatibility entries, XP start
// menu order, installed-programs cache, installer folders, install sources, empty software and
// uninstall keys.
#include <doctest/doctest.h>

#include <cstdint>

#include "maintenance/rc_test_fixture.h"

namespace {
const std::wstring kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::wstring kUninstall32 = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
}  // namespace

// Of the six entries only gone.exe is reported. quoted.exe cleans to a present file, x86.exe is
// skipped for "(x86)\", and notanexe.dll fails the ".EXE" filter. EMPTY.EXE and pathonly.exe have
// empty default text.
TEST_CASE("application paths: missing programs, quoted commands, (x86) folders, empty keys") {
    RcScratch rc;
    const std::wstring base = rc.M(kAppPaths);
    rc.Str(base + L"\\gone.exe", L"", rc.Missing(L"Gone\\gone.exe"));
    rc.Str(base + L"\\quoted.exe", L"", L"\"" + rc.Present(L"Here\\quoted.exe") + L"\" /arg");
    rc.Str(base + L"\\x86.exe", L"", rc.Missing(L"Tools (x86)\\x86.exe"));
    rc.Str(base + L"\\notanexe.dll", L"", rc.Missing(L"Gone\\lib.dll"));
    rc.Key(base + L"\\EMPTY.EXE");
    rc.Str(base + L"\\pathonly.exe", L"Path", L"C:\\");
    rc.engine.SEARCH_APPPATHS(3, 7);
    CHECK(rc.Targets() == std::vector<std::wstring>{L"HKLM\\" + kAppPaths + L"\\gone.exe"});
    // An App Paths finding removes the whole subkey, not a value.
    CHECK(rc.Findings()[0]->DeleteKey);
    // The model keeps findings across scans, so it is cleared before the next scan.
    rc.model.Clear();
    rc.engine.SEARCH_APPPATHS_EMPTY(14, 7);
    // pathonly.exe holds a Path value, so only EMPTY.EXE is empty. It is matched by its ".EXE"
    // suffix in upper case.
    REQUIRE(rc.Targets() == std::vector<std::wstring>{L"HKLM\\" + kAppPaths + L"\\EMPTY.EXE"});
    CHECK(rc.Findings()[0]->FullPath == L"EMPTY.EXE");
}

// Only the missing .exe under machine Layers is reported. The present program, the .dll and the
// path on drive Q:, a drive other than the test folder's, are not.
TEST_CASE("compatibility entries name missing programs") {
    RcScratch rc;
    const std::wstring layers = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
    const std::wstring gone = rc.Missing(L"Old\\old.exe");
    rc.Str(rc.M(layers), gone, L"WINXPSP3");
    rc.Str(rc.M(layers), rc.Present(L"Here\\here.exe"), L"WINXPSP3");
    rc.Str(rc.U(layers), rc.Missing(L"Old\\lib.dll"), L"WINXPSP3");
    rc.Str(rc.U(layers), L"Q:\\net\\app.exe", L"WINXPSP3");
    rc.engine.SEARCH_APPPATHS_VALUES(3, 7);
    REQUIRE(rc.model.TotalCount() == 1);
    CHECK(rc.Findings()[0]->Value == gone);
    // A compatibility finding deletes the single value, leaving the Layers key.
    CHECK(rc.Findings()[0]->DeleteValue);
}

TEST_CASE("start menu order keys of folders that are gone (Windows XP only)") {
    ScratchKey scratch;
    TempFolder folder;
    TRegistryCleaner::Model model;
    RcSystem system = RcScratch::MakeSystem(folder);
    system.windowsMajor = 5;
    for (int i = 0; i < 4; ++i)
        system.startMenuFolders[static_cast<std::size_t>(i)] = folder.File(L"Menu" + std::to_wstring(i));
    WriteTestFile(folder.File(L"Menu2\\Accessories\\Games\\x.lnk"), "");
    TRegistryCleaner engine(model, system, RcScratch::MakeRoots(scratch));
    const std::wstring base = scratch.Sub(
        L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu2\\Programs");
    RegCreateKey(scratch.Root(), base + L"\\Accessories\\Games");
    RegCreateKey(scratch.Root(), base + L"\\Gone\\Sub");
    engine.SEARCH_MISSING_STARTMENU(6, 8);
    std::vector<std::wstring> found;
    model.ForEach([&](const TRegistryCleaner::Node& node) { found.push_back(node.Data.AdditionalInfo); });
    CHECK(found == std::vector<std::wstring>{L"Gone\\Sub", L"Gone"});  // subfolders first

    // A menu-order tree deeper than 100 levels: no crash, the walk stops at its limit.
    std::wstring deep = base + L"\\Deep";
    // Deep sits at depth 1 and the "d" keys at depths 2 to 141, past kMaxMenuDepth (128). Keys
    // down to depth 128 are walked, and all of them lack folders, so many findings appear.
    for (int level = 0; level < 140; ++level)
        deep += L"\\d";
    REQUIRE(RegCreateKey(scratch.Root(), deep));
    model.Clear();
    engine.SEARCH_MISSING_STARTMENU(6, 8);
    CHECK(model.TotalCount() > 2);

    RcSystem vista = system;
    vista.windowsMajor = 6;
    TRegistryCleaner later(model, vista, RcScratch::MakeRoots(scratch));
    model.Clear();
    later.SEARCH_MISSING_STARTMENU(6, 8);
    CHECK(model.Empty());
}

TEST_CASE("installed-programs cache records") {
    RcScratch rc;
    const std::wstring base = rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache");
    // Builds a cache record of `size` zero bytes with the path's characters written as 16-bit
    // little-endian units from a fixed offset, stopping before the buffer ends.
    auto record = [](const std::wstring& path, std::size_t size) {
        std::vector<std::uint8_t> bytes(size, 0);
        for (std::size_t i = 0; i < path.size() && 28 + 2 * i + 1 < size; ++i)
            bytes[28 + 2 * i] = static_cast<std::uint8_t>(path[i]);
        return bytes;
    };
    auto put = [&](const std::wstring& program, const std::vector<std::uint8_t>& bytes, DWORD type) {
        RegWriteValue(rc.Root(), base + L"\\" + program, L"SlowInfoCache", bytes.data(),
                      static_cast<DWORD>(bytes.size()), type);
    };
    const std::wstring gone = rc.Missing(L"Prog\\gone.exe");
    put(L"Gone", record(gone, 600), REG_BINARY);
    put(L"Here", record(rc.Present(L"Prog\\here.exe"), 600), REG_BINARY);
    // With 33 bytes the loop writes only i = 0 and i = 1, since 28 + 2*2 + 1 = 33 is not below 33.
    // Two characters cannot end in ".EXE", so this entry is not reported.
    put(L"Short", record(gone, 33), REG_BINARY);
    put(L"AsText", record(gone, 600), REG_SZ);  // not binary: not examined
    rc.engine.SEARCH_INSTALLERARP(21, 9);
    REQUIRE(rc.model.TotalCount() == 1);
    CHECK(rc.Findings()[0]->DisplayName == L"Gone");
    CHECK(rc.Findings()[0]->FullPath == gone);
}

TEST_CASE("installer folders and install sources") {
    RcScratch rc;
    const std::wstring folders = rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders");
    // The trailing backslash is required for the name to be tested; the present folder and the
    // "NoSlash" name produce no finding.
    const std::wstring gone = rc.folder.Path() + L"\\GoneFolder\\";
    rc.Str(folders, gone, L"");
    rc.Str(folders, rc.folder.Path() + L"\\", L"");
    rc.Str(folders, rc.folder.Path() + L"\\NoSlash", L"");
    rc.engine.SEARCH_INSTALLERPATH(20, 9);
    REQUIRE(rc.model.TotalCount() == 1);
    CHECK(rc.Findings()[0]->Value == gone);

    rc.model.Clear();
    rc.Str(rc.M(kUninstall + L"\\Both"), L"InstallSource", rc.folder.Path() + L"\\GoneSource");
    rc.Str(rc.M(kUninstall + L"\\Both"), L"DisplayName", L"Both Program");
    rc.Str(rc.M(kUninstall32 + L"\\Both"), L"InstallSource", rc.folder.Path() + L"\\GoneSource");
    rc.Str(rc.M(kUninstall32 + L"\\Only32"), L"InstallSource", rc.folder.Path() + L"\\GoneSource32");
    // The UNC source on a server share is not reported, and neither is the present folder under
    // "Here".
    rc.Str(rc.M(kUninstall + L"\\Net"), L"InstallSource", L"\\\\server\\share\\setup");
    rc.Str(rc.M(kUninstall + L"\\Here"), L"InstallSource", rc.folder.Path());
    // The native pass runs first, so the 32-bit "Both" is skipped as a duplicate and only "Only32"
    // is added from the 32-bit list.
    rc.engine.SEARCH_UNINSTALLKEYS_INSTALLPATH(22, 9, false);
    rc.engine.SEARCH_UNINSTALLKEYS_INSTALLPATH(22, 9, true);
    const auto targets = rc.Targets();
    CHECK(targets == std::vector<std::wstring>{L"HKLM\\" + kUninstall + L"\\Both|InstallSource",
                                               L"HKLM\\" + kUninstall32 + L"\\Only32|InstallSource"});
    // The display name comes from the DisplayName value; entries without one show their subkey
    // name.
    CHECK(rc.Findings()[0]->DisplayName == L"Both Program");
}

TEST_CASE("empty software and uninstall keys") {
    RcScratch rc;
    rc.Key(rc.M(L"Software\\EmptyVendor"));
    rc.Key(rc.M(L"Software\\Wow6432Node"));
    rc.Str(rc.M(L"Software\\FullVendor"), L"x", L"1");
    rc.Key(rc.M(L"Software\\ParentVendor\\Child"));
    rc.Key(rc.U(L"Software\\UserEmpty"));
    // EmptyVendor and UserEmpty are reported. Wow6432Node is skipped by name, FullVendor holds a
    // value and ParentVendor holds a subkey.
    rc.engine.SEARCH_EMPTY_SOFTWAREKEYS(12, 9, HKEY_LOCAL_MACHINE, false);
    rc.engine.SEARCH_EMPTY_SOFTWAREKEYS(12, 9, HKEY_CURRENT_USER, false);
    CHECK(rc.Targets() ==
          std::vector<std::wstring>{L"HKLM\\Software\\EmptyVendor", L"HKCU\\Software\\UserEmpty"});

    rc.model.Clear();
    rc.Key(rc.M(kUninstall + L"\\Both"));
    rc.Key(rc.M(kUninstall32 + L"\\BOTH"));  // same key, other letter case
    rc.Key(rc.M(kUninstall32 + L"\\Only32"));
    rc.Str(rc.M(kUninstall + L"\\Full"), L"DisplayName", L"Full");
    rc.engine.SEARCH_EMPTY_UNINSTALLKEYS(16, 9, false);
    // The 32-bit pass finds the native "Both" already reported despite the letter case, so it adds
    // only Only32.
    rc.engine.SEARCH_EMPTY_UNINSTALLKEYS(16, 9, true);
    const auto findings = rc.Findings();
    REQUIRE(findings.size() == 2);
    CHECK(findings[0]->DisplayName == L"Both");
    CHECK(findings[1]->DisplayName == L"Only32 (32Bit)");
}
