// maintenance/rc_scan_com_test.cpp — COM classes, type libraries and interfaces, in both branches.
#include <doctest/doctest.h>

#include "maintenance/rc_test_fixture.h"

namespace {
// In the class test only the 32-bit TypeLib branch registers kLib, while kGoneLib and kNoLib are
// registered nowhere.
const std::wstring kLib = L"{11111111-1111-1111-1111-111111111111}";
const std::wstring kGoneLib = L"{22222222-2222-2222-2222-222222222222}";
const std::wstring kNoLib = L"{33333333-3333-3333-3333-333333333333}";
}  // namespace

// Every class is written to both branches, so each scan's 32-bit pass sees the same data as its
// native pass.
TEST_CASE("class scans: servers, bitmaps, empty keys and type libraries, native then 32-bit branch") {
    RcScratch rc;
    const std::wstring goneDll = rc.Missing(L"Com\\gone.dll");
    const std::wstring hereDll = rc.Present(L"Com\\here.dll");
    for (const std::wstring& branch : {std::wstring(L"CLSID"), std::wstring(L"WOW6432Node\\CLSID")}) {
        const std::wstring b = rc.C(branch);
        // {A} has a default value, which is the name its findings are expected to carry.
        rc.Str(b + L"\\{A}", L"", L"Gone Server");
        // A quoted path to a missing file, expected to be reported with FullPath unquoted.
        rc.Str(b + L"\\{A}\\InprocServer32", L"", L"\"" + goneDll + L"\"");
        rc.Str(b + L"\\{B}\\InprocServer32", L"", hereDll);
        rc.Str(b + L"\\{C}\\InprocServer32", L"", L"ole32.dll");           // bare system library: present
        rc.Str(b + L"\\{D}\\InprocServer32", L"ThreadingModel", L"Both");  // a value: not empty
        // Bare keys with no values, each an empty-key finding in its own scan.
        rc.Key(b + L"\\{E}\\InprocServer32");
        rc.Key(b + L"\\{E}\\InprocServer");
        rc.Key(b + L"\\{E}\\ToolBoxBitmap32");
        // A missing library with an icon index after a comma and space; {G} names a present one.
        rc.Str(b + L"\\{F}\\ToolBoxBitmap32", L"", goneDll + L", 4");
        rc.Str(b + L"\\{G}\\ToolBoxBitmap32", L"", hereDll + L",1");
        rc.Str(b + L"\\{H}\\TypeLib", L"", kGoneLib);  // not registered in either branch
        rc.Str(b + L"\\{I}\\TypeLib", L"", kLib);      // registered in the 32-bit branch
        // Not a braced id, so it is never checked against TypeLib.
        rc.Str(b + L"\\{J}\\TypeLib", L"", L"NotAnId");
        // A missing file on drive Q:, which is absent from the expected findings.
        rc.Str(b + L"\\{K}\\InprocServer32", L"", L"Q:\\net\\gone.dll");
    }
    // This single 32-bit registration keeps both branches' {I} classes out of the results.
    rc.Key(rc.C(L"Wow6432Node\\TypeLib\\" + kLib));

    // The native branch runs first, so the 32-bit type library pass finds {H} already reported.
    // ClsidKeyList also clears the read cache before each branch's scans.
    for (bool wow : {false, true}) {
        const std::vector<std::wstring> ids = rc.engine.ClsidKeyList(wow);
        rc.engine.SEARCH_COM_TOOLBOXBITMAP(ids, 41, 2, wow);
        rc.engine.SEARCH_COM_INPROCSERVER32(ids, 40, 2, wow);
        rc.engine.SEARCH_COM_EMPTY_INPROCSERVER32(ids, 42, 2, wow);
        rc.engine.SEARCH_COM_EMPTY_INPROCSERVER(ids, 44, 2, wow);
        rc.engine.SEARCH_COM_EMPTY_TOOLBOXBITMAP(ids, 43, 2, wow);
        rc.engine.SEARCH_COM_TYPELIB_INVALID(ids, 46, 2, wow);
    }
    // Findings appear per branch in the order the scans run (bitmap, server, the three empty-key
    // scans, type library), and within each scan in class order.
    const std::vector<std::wstring> expected = {
        L"HKCR\\CLSID\\{F}\\ToolBoxBitmap32",
        L"HKCR\\CLSID\\{A}\\InprocServer32",
        L"HKCR\\CLSID\\{E}\\InprocServer32",
        L"HKCR\\CLSID\\{E}\\InprocServer",
        L"HKCR\\CLSID\\{E}\\ToolBoxBitmap32",
        L"HKCR\\CLSID\\{H}\\TypeLib",
        L"HKCR\\WOW6432Node\\CLSID\\{F}\\ToolBoxBitmap32",
        L"HKCR\\WOW6432Node\\CLSID\\{A}\\InprocServer32",
        L"HKCR\\WOW6432Node\\CLSID\\{E}\\InprocServer32",
        L"HKCR\\WOW6432Node\\CLSID\\{E}\\InprocServer",
        L"HKCR\\WOW6432Node\\CLSID\\{E}\\ToolBoxBitmap32",
        // {H} of the 32-bit branch was reported from the native branch already.
    };
    CHECK(rc.Targets() == expected);
    const TTreeData_RegCleaner* server = rc.Find(L"CLSID\\{A}\\InprocServer32");
    REQUIRE(server);
    CHECK(server->DisplayName == L"Gone Server");
    // FullPath holds the cleaned path, without the quotes the value had.
    CHECK(server->FullPath == goneDll);
    const TTreeData_RegCleaner* bitmap = rc.Find(L"CLSID\\{F}\\ToolBoxBitmap32");
    REQUIRE(bitmap);
    CHECK(bitmap->FullPath == goneDll);
    const TTreeData_RegCleaner* typeLib = rc.Find(L"CLSID\\{H}\\TypeLib");
    REQUIRE(typeLib);
    CHECK(typeLib->AdditionalInfo == L"HKEY_CLASSES_ROOT\\TypeLib\\" + kGoneLib);
}

TEST_CASE("type library help folders and interfaces") {
    RcScratch rc;
    rc.Str(rc.C(L"TypeLib\\" + kLib + L"\\1.0"), L"", L"My Library");
    // An empty default value is the one value a blank HELPDIR may hold.
    rc.Str(rc.C(L"TypeLib\\" + kLib + L"\\1.0\\HELPDIR"), L"", L"");
    rc.Str(rc.C(L"TypeLib\\" + kLib + L"\\2.0\\HELPDIR"), L"", L"C:\\Help");
    // The 32-bit copy of the native 1.0 finding, skipped.
    rc.Key(rc.C(L"Wow6432Node\\TypeLib\\" + kLib + L"\\1.0\\HELPDIR"));
    // Only in the 32-bit branch, and with no version name it is shown as "library\version".
    rc.Key(rc.C(L"Wow6432Node\\TypeLib\\" + kGoneLib + L"\\3.0\\HELPDIR"));
    rc.engine.SEARCH_TYPELIB_EMPTY_HELPDIR(50, 2, false);
    rc.engine.SEARCH_TYPELIB_EMPTY_HELPDIR(50, 2, true);
    CHECK(rc.Targets() ==
          std::vector<std::wstring>{L"HKCR\\TypeLib\\" + kLib + L"\\1.0\\HELPDIR",
                                    L"HKCR\\Wow6432Node\\TypeLib\\" + kGoneLib + L"\\3.0\\HELPDIR"});
    REQUIRE(rc.model.TotalCount() == 2);
    CHECK(rc.Findings()[0]->DisplayName == L"My Library");
    CHECK(rc.Findings()[0]->AdditionalInfo == L"1.0\\HELPDIR");
    CHECK(rc.Findings()[1]->DisplayName == kGoneLib + L"\\3.0");

    rc.model.Clear();
    rc.Str(rc.C(L"Interface\\{I1}"), L"", L"IGone");
    rc.Str(rc.C(L"Interface\\{I1}\\TypeLib"), L"", kNoLib);
    // kLib is registered natively by the help-folder setup above, so {I2} is not reported.
    rc.Str(rc.C(L"Interface\\{I2}\\TypeLib"), L"", kLib);
    // The 32-bit twin of {I1}, skipped as already reported; {I3} exists only there and is
    // reported.
    rc.Str(rc.C(L"Wow6432Node\\Interface\\{I1}\\TypeLib"), L"", kNoLib);
    rc.Str(rc.C(L"Wow6432Node\\Interface\\{I3}\\TypeLib"), L"", kNoLib);
    rc.engine.SEARCH_INTERFACE_TYPELIB_INVALID(51, 2, false);
    rc.engine.SEARCH_INTERFACE_TYPELIB_INVALID(51, 2, true);
    CHECK(rc.Targets() == std::vector<std::wstring>{L"HKCR\\Interface\\{I1}\\TypeLib",
                                                    L"HKCR\\Wow6432Node\\Interface\\{I3}\\TypeLib"});
    REQUIRE(rc.model.TotalCount() == 2);
    CHECK(rc.Findings()[0]->DisplayName == L"IGone");
}
