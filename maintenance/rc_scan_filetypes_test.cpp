// maintenance/rc_scan_filetypes_test.cpp — file types, extensions, application registrations
// and open-with lists.
#include <doctest/doctest.h>

#include "maintenance/rc_test_fixture.h"

// One key list feeds all four scans, so the expected targets come from all of them. Not reported:
// editfile (its default verb's program exists), varfile once %RC_TEST_DIR% is set, rundllfile,
// noexe, netfile on Q:, CLSID, the class id, .ok, iconhere and iconpng.
TEST_CASE("file types: open commands, empty types, missing type keys, icons") {
    RcScratch rc;
    const std::wstring gone = rc.Missing(L"Prog\\gone.exe");
    const std::wstring here = rc.Present(L"Prog\\here.exe");
    // Open command of a missing program; the extension .gon points at the type.
    rc.Str(rc.C(L".gon"), L"", L"gonefile");
    // Quoted program plus "%1": the finding's FullPath must still be the bare path.
    rc.Str(rc.C(L"gonefile\\shell\\open\\command"), L"", L"\"" + gone + L"\" \"%1\"");
    // The default verb "edit" is the one tested.
    rc.Str(rc.C(L"editfile\\shell"), L"", L"edit");
    rc.Str(rc.C(L"editfile\\shell\\edit\\command"), L"", here + L" %1");
    // Points at the missing program but is never checked, because the default verb is edit.
    rc.Str(rc.C(L"editfile\\shell\\open\\command"), L"", gone);
    // Present through a variable, a rundll32 line, a command without .EXE.
    rc.Str(rc.C(L"varfile\\shell\\open\\command"), L"", L"%RC_TEST_DIR%\\Prog\\here.exe \"%1\"");
    rc.Str(rc.C(L"rundllfile\\shell\\open\\command"), L"",
           L"rundll32.exe shimgvw.dll,ImageView_Fullscreen %1");
    rc.Str(rc.C(L"noexe\\shell\\open\\command"), L"", rc.Missing(L"Prog\\script.cmd"));
    // A program on a drive that is not a local hard disk.
    rc.Str(rc.C(L"netfile\\shell\\open\\command"), L"", L"Q:\\Net\\gone.exe %1");
    // Empty type keys.
    rc.Key(rc.C(L"emptyfile"));
    // One empty default value is still an empty type; the key above has no values at all.
    rc.Str(rc.C(L"defaultonly"), L"", L"");
    rc.Key(rc.C(L"CLSID"));
    rc.Key(rc.C(L"{00000000-0000-0000-0000-000000000001}"));
    // Extension whose type key is missing; one whose type exists.
    rc.Str(rc.C(L".lost"), L"", L"losttype");
    rc.Str(rc.C(L".ok"), L"", L"editfile");
    // Icons.
    rc.Str(rc.C(L"iconfile\\DefaultIcon"), L"", rc.Missing(L"Prog\\icons.dll") + L",-102");
    rc.Str(rc.C(L"iconhere\\DefaultIcon"), L"", rc.Present(L"Prog\\iconhere.dll") + L",3");
    rc.Str(rc.C(L"iconpng\\DefaultIcon"), L"", rc.Missing(L"Prog\\icon.png"));
    rc.Str(rc.C(L".ico1"), L"", L"iconfile");
    // The type differs only in case, and ExtensionOfType compares upper-cased, so .ico2 replaces
    // .ico1 as the icon finding's extension.
    rc.Str(rc.C(L".ico2"), L"", L"ICONFILE");  // the last extension of the type wins

    // Set before the scans so varfile's command resolves to the present program, and cleared
    // afterwards so no other test sees it.
    SetEnvironmentVariableW(L"RC_TEST_DIR", rc.folder.Path().c_str());
    const std::vector<std::wstring> keys = rc.engine.ClassesKeyList();
    rc.engine.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, 1);
    rc.engine.SEARCH_FILEFORMAT_EMPTY(keys, 31, 1);
    rc.engine.SEARCH_FILEFORMAT_LINKMISSING(keys, 32, 1);
    rc.engine.SEARCH_FILEFORMAT_WRONGICON(keys, 33, 1);
    SetEnvironmentVariableW(L"RC_TEST_DIR", nullptr);

    const auto targets = rc.Targets();
    CHECK(targets == std::vector<std::wstring>{L"HKCR\\gonefile", L"HKCR\\defaultonly", L"HKCR\\emptyfile",
                                               L"HKCR\\.lost", L"HKCR\\iconfile\\DefaultIcon"});
    const TTreeData_RegCleaner* wrongExe = rc.Find(L"HKCR\\gonefile");
    REQUIRE(wrongExe);
    CHECK(wrongExe->FullPath == gone);
    // .gon names gonefile, so ExtensionOfType returns it rather than the ".gonefile" fallback.
    CHECK(wrongExe->AdditionalInfo == L".gon");
    const TTreeData_RegCleaner* lost = rc.Find(L"HKCR\\.lost");
    REQUIRE(lost);
    CHECK(lost->MissingKey == L"losttype");
    const TTreeData_RegCleaner* icon = rc.Find(L"\\DefaultIcon");
    REQUIRE(icon);
    CHECK(icon->FullPath == rc.Missing(L"Prog\\icons.dll"));
    CHECK(icon->AdditionalInfo == L".ico2");
}

// Only gone.exe has the plain shape and a missing program; named.exe has the same missing program
// but an extra value on its application key.
TEST_CASE("application registrations of the plain shape only") {
    RcScratch rc;
    const std::wstring gone = rc.Missing(L"Apps\\gone.exe");
    rc.Str(rc.C(L"Applications\\gone.exe\\shell\\open\\command"), L"", L"\"" + gone + L"\" %1");
    rc.Str(rc.C(L"Applications\\here.exe\\shell\\open\\command"), L"", rc.Present(L"Apps\\here.exe"));
    rc.Str(rc.C(L"Applications\\named.exe\\shell\\open\\command"), L"", gone);
    rc.Str(rc.C(L"Applications\\named.exe"), L"FriendlyAppName", L"Named");
    rc.engine.SEARCH_FILEFORMAT_APPLICATIONS(34, 1);
    CHECK(rc.Targets() == std::vector<std::wstring>{L"HKCR\\Applications\\gone.exe"});
    // The finding's Key is the command key even though the target is the application key.
    CHECK(rc.Findings()[0]->Key == rc.C(L"Applications\\gone.exe\\shell\\open\\command"));
}

TEST_CASE("open-with lists: empty ones, and those of unregistered extensions") {
    RcScratch rc;
    const std::wstring exts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
    rc.Key(rc.U(exts + L"\\.empty\\OpenWithList"));                   // empty and unregistered: kind 7 only
    rc.Str(rc.U(exts + L"\\.used\\OpenWithList"), L"a", L"app.exe");  // unregistered, has a list
    rc.Str(rc.U(exts + L"\\.prog"), L"ProgID", L"x");                 // registered below
    rc.Key(rc.C(L".prog"));
    rc.Key(rc.U(exts + L"\\.EXE"));
    rc.Key(rc.U(exts + L"\\.Key"));
    rc.engine.SEARCH_EMPTYOPENWITH(7, 1);
    rc.engine.SEARCH_INVALID_OPENWITH(11, 1);
    const auto findings = rc.Findings();
    REQUIRE(findings.size() == 2);
    CHECK(findings[0]->GroupIndex == 7);
    CHECK(findings[0]->DisplayName == L".empty");
    CHECK(findings[1]->GroupIndex == 11);
    CHECK(findings[1]->DisplayName == L".used");
}

// Checks that KeepExtensionsOf compares names, not length or storage: the same vector is refilled
// to the same size, and the stale .old must give way to .new.
TEST_CASE("file types: a key list refilled in place to the same length gets the extensions it names") {
    RcScratch rc;
    const std::wstring gone = rc.Missing(L"Prog\\gone.exe");
    rc.Str(rc.C(L"gonefile\\shell\\open\\command"), L"", gone);
    rc.Str(rc.C(L".old"), L"", L"gonefile");
    std::vector<std::wstring> keys = rc.engine.ClassesKeyList();
    rc.engine.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, 1);
    REQUIRE(rc.Find(L"HKCR\\gonefile"));
    CHECK(rc.Find(L"HKCR\\gonefile")->AdditionalInfo == L".old");

    // The type now belongs to another extension; the same vector, refilled, has the same length.
    RegDeleteKey(rc.Root(), rc.C(L".old"));
    rc.Str(rc.C(L".new"), L"", L"gonefile");
    const size_t length = keys.size();
    keys.clear();
    keys = rc.engine.ClassesKeyList();
    // Equal length is required; otherwise the test would not show that the contents decide.
    REQUIRE(keys.size() == length);
    // Cleared so Find sees only the second run's finding.
    rc.model.Clear();
    rc.engine.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, 1);
    REQUIRE(rc.Find(L"HKCR\\gonefile"));
    CHECK(rc.Find(L"HKCR\\gonefile")->AdditionalInfo == L".new");
}
