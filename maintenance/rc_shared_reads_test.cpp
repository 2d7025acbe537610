// maintenance/rc_shared_reads_test.cpp — scans that share what an earlier scan of the same key list
// read find what each scan finds reading on its own, on the benchmark's registry.
#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/rc_bench_fixture.h"
#include "maintenance/rc_test_fixture.h"

namespace {
// The benchmark's scans over the classes root and the class ids, in the page's order; `fresh`
// gives each scan an engine of its own (nothing read before), else all run on `rc.engine`.
void ScanClasses(RcScratch& rc, bool fresh) {
    using Scan = std::function<void(TRegistryCleaner&)>;
    const Scan scans[] = {
        [](TRegistryCleaner& e) { e.SEARCH_FILEFORMAT_WRONGEXE(e.ClassesKeyList(), 30, 1); },
        [](TRegistryCleaner& e) { e.SEARCH_FILEFORMAT_EMPTY(e.ClassesKeyList(), 31, 1); },
        [](TRegistryCleaner& e) { e.SEARCH_FILEFORMAT_LINKMISSING(e.ClassesKeyList(), 32, 1); },
        [](TRegistryCleaner& e) { e.SEARCH_FILEFORMAT_WRONGICON(e.ClassesKeyList(), 33, 1); },
        [](TRegistryCleaner& e) { e.SEARCH_COM_TOOLBOXBITMAP(e.ClsidKeyList(false), 41, 2, false); },
        [](TRegistryCleaner& e) { e.SEARCH_COM_INPROCSERVER32(e.ClsidKeyList(false), 40, 2, false); },
        [](TRegistryCleaner& e) { e.SEARCH_COM_EMPTY_INPROCSERVER32(e.ClsidKeyList(false), 42, 2, false); },
        [](TRegistryCleaner& e) { e.SEARCH_COM_EMPTY_INPROCSERVER(e.ClsidKeyList(false), 44, 2, false); },
        [](TRegistryCleaner& e) { e.SEARCH_COM_EMPTY_TOOLBOXBITMAP(e.ClsidKeyList(false), 43, 2, false); },
        [](TRegistryCleaner& e) { e.SEARCH_COM_TYPELIB_INVALID(e.ClsidKeyList(false), 46, 2, false); },
    };
    if (fresh) {
        for (const Scan& scan : scans) {
            TRegistryCleaner engine(rc.model, RcScratch::MakeSystem(rc.folder),
                                    RcScratch::MakeRoots(rc.scratch));
            scan(engine);
        }
        return;
    }
    // One list per family, as the page runs them: the scans after the first share its reads.
    const std::vector<std::wstring> keys = rc.engine.ClassesKeyList();
    rc.engine.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, 1);
    rc.engine.SEARCH_FILEFORMAT_EMPTY(keys, 31, 1);
    rc.engine.SEARCH_FILEFORMAT_LINKMISSING(keys, 32, 1);
    rc.engine.SEARCH_FILEFORMAT_WRONGICON(keys, 33, 1);
    const std::vector<std::wstring> ids = rc.engine.ClsidKeyList(false);
    rc.engine.SEARCH_COM_TOOLBOXBITMAP(ids, 41, 2, false);
    rc.engine.SEARCH_COM_INPROCSERVER32(ids, 40, 2, false);
    rc.engine.SEARCH_COM_EMPTY_INPROCSERVER32(ids, 42, 2, false);
    rc.engine.SEARCH_COM_EMPTY_INPROCSERVER(ids, 44, 2, false);
    rc.engine.SEARCH_COM_EMPTY_TOOLBOXBITMAP(ids, 43, 2, false);
    rc.engine.SEARCH_COM_TYPELIB_INVALID(ids, 46, 2, false);
}

// The benchmark's registry, small, with the empty keys, types and missing bitmaps it lacks.
void MakeRegistry(const RcScratch& rc) {
    REQUIRE(rc_bench_fixture::MakeFiles(rc.folder.Path()));
    REQUIRE(rc_bench_fixture::WriteRegistry(rc.Root(), rc.scratch.Path(), rc.folder.Path(), 400, 200, 0));
    for (const wchar_t* sub : {L"InprocServer32", L"InprocServer", L"ToolBoxBitmap32"})
        rc.Key(rc.C(std::wstring(L"CLSID\\{E0000-0000-0000-0000-000000000000}\\") + sub));
    rc.Str(rc.C(L"CLSID\\{E1000-0000-0000-0000-000000000000}\\InprocServer"), L"", L" ");
    rc.Str(rc.C(L"CLSID\\{E2000-0000-0000-0000-000000000000}\\ToolBoxBitmap32"), L"",
           rc.Missing(L"gone.dll") + L",2");
    rc.Key(rc.C(L"emptytype"));
    rc.Str(rc.C(L"emptydefault"), L"", L"");
    rc.Str(rc.C(L".gonetype"), L"", L"nosuchtype");
}

struct Finding {
    int group;
    std::wstring target;
    std::wstring path;
    std::wstring name;
    std::wstring info;
    bool operator==(const Finding&) const = default;
};

std::vector<Finding> Found(const RcScratch& rc) {
    std::vector<Finding> found;
    rc.model.ForEach([&](const TRegistryCleaner::Node& node) {
        const TTreeData_RegCleaner& d = node.Data;
        found.push_back({d.GroupIndex, d.Delete_Key + L"|" + d.Delete_Value, d.FullPath, d.DisplayName,
                         d.AdditionalInfo});
    });
    return found;
}
}  // namespace

TEST_CASE("scans sharing an earlier scan's reads find what each scan finds on its own") {
    RcScratch rc;
    MakeRegistry(rc);
    ScanClasses(rc, true);
    const std::vector<Finding> alone = Found(rc);
    rc.model.Clear();
    ScanClasses(rc, false);
    const std::vector<Finding> shared = Found(rc);

    CHECK(shared.size() == alone.size());
    CHECK(shared == alone);
    // Every kind of the fixture is found: missing programs, icons, servers and bitmaps, empty
    // types and class keys, links to missing types, unregistered type libraries.
    for (int group : {30, 31, 32, 33, 40, 41, 42, 43, 44, 46}) {
        CAPTURE(group);
        CHECK(std::count_if(shared.begin(), shared.end(),
                            [&](const Finding& f) { return f.group == group; }) > 0);
    }
}

TEST_CASE("a new key list is read afresh, and one branch's reads are never taken for the other's") {
    RcScratch rc;
    MakeRegistry(rc);
    std::vector<std::wstring> ids = rc.engine.ClsidKeyList(false);
    rc.engine.SEARCH_COM_EMPTY_INPROCSERVER(ids, 44, 2, false);
    CHECK(rc.model.TotalCount() == 1);
    // The empty key gets a value: a new list reads it afresh, and the key is no longer empty.
    rc.Str(rc.C(L"CLSID\\{E0000-0000-0000-0000-000000000000}\\InprocServer"), L"", L"C:\\x.dll");
    rc.model.Clear();
    ids = rc.engine.ClsidKeyList(false);
    rc.engine.SEARCH_COM_EMPTY_INPROCSERVER(ids, 44, 2, false);
    CHECK(rc.model.TotalCount() == 0);
    // The same names from another branch are not taken for this one's.
    rc.engine.SEARCH_COM_EMPTY_INPROCSERVER32(ids, 42, 2, false);
    CHECK(rc.model.TotalCount() == 1);
    // In the 32-bit branch the same class's server key holds a value: it is not empty.
    rc.Str(rc.C(L"WOW6432Node\\CLSID\\{E0000-0000-0000-0000-000000000000}\\InprocServer32"),
           L"ThreadingModel", L"Both");
    rc.engine.SEARCH_COM_EMPTY_INPROCSERVER32(ids, 42, 2, true);
    CHECK(rc.model.TotalCount() == 1);
}

TEST_CASE("one read per key and one test per file find every entry the registry holds") {
    RcScratch rc;
    MakeRegistry(rc);
    // Classes naming one library: a missing one is reported for each class, a present one for none.
    const std::wstring shared = rc.Missing(L"shared.dll");
    const std::wstring there = rc.Present(L"there.dll");
    for (const wchar_t* id : {L"{F0000", L"{F1000"})
        rc.Str(rc.C(std::wstring(L"CLSID\\") + id + L"-0000-0000-0000-000000000000}\\InprocServer32"), L"",
               shared);
    for (const wchar_t* id : {L"{F2000", L"{F3000"})
        rc.Str(rc.C(std::wstring(L"CLSID\\") + id + L"-0000-0000-0000-000000000000}\\InprocServer32"), L"",
               there);
    // An extension with a command of its own; types named by a path, present and missing.
    rc.Str(rc.C(L".withverb\\shell\\open\\command"), L"", L"\"" + rc.Missing(L"verb.exe") + L"\" \"%1\"");
    rc.Key(rc.C(L"deep\\type"));
    rc.Str(rc.C(L".nested"), L"", L"deep\\type");
    rc.Str(rc.C(L".nestedgone"), L"", L"deep\\none");
    rc.Str(rc.C(L".late"), L"", L"latetype");

    const std::vector<std::wstring> keys = rc.engine.ClassesKeyList();
    rc.engine.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, 1);
    rc.engine.SEARCH_FILEFORMAT_EMPTY(keys, 31, 1);
    rc.Key(rc.C(L"latetype"));  // made after the list was taken: asked of the registry
    rc.engine.SEARCH_FILEFORMAT_LINKMISSING(keys, 32, 1);
    rc.engine.SEARCH_FILEFORMAT_WRONGICON(keys, 33, 1);
    const std::vector<std::wstring> ids = rc.engine.ClsidKeyList(false);
    rc.engine.SEARCH_COM_TOOLBOXBITMAP(ids, 41, 2, false);
    rc.engine.SEARCH_COM_INPROCSERVER32(ids, 40, 2, false);
    const std::vector<Finding> found = Found(rc);

    struct Expected {
        int group;
        std::size_t count;
        const char* what;
    };
    const Expected expected[] = {
        {30, 21, "every tenth type's program, and the extension's own command"},
        {33, 20, "every tenth type's icon library"},
        {32, 2, "the extensions naming a missing type and a missing nested type"},
        {40, 42, "every tenth class's server library, and both classes of the missing shared one"},
        {41, 1, "the one missing bitmap library"},
    };
    for (const Expected& e : expected) {
        CAPTURE(e.what);
        CHECK(std::count_if(found.begin(), found.end(),
                            [&](const Finding& f) { return f.group == e.group; }) == e.count);
    }
    // A type's findings name the extension that uses it.
    for (const std::wstring& type : {std::wstring(L"type00009"), std::wstring(L"type00199")}) {
        CAPTURE(type);
        std::size_t named = 0;
        for (const Finding& f : found) {
            if ((f.group == 30 || f.group == 33) && f.name == type) {
                CHECK(f.info == L".e" + type.substr(4));
                ++named;
            }
        }
        CHECK(named == 2);
    }
    const auto linked = [&](const std::wstring& extension) {
        return std::count_if(found.begin(), found.end(),
                             [&](const Finding& f) { return f.group == 32 && f.name == extension; });
    };
    CHECK(linked(L".gonetype") == 1);
    CHECK(linked(L".nestedgone") == 1);
    CHECK(linked(L".nested") == 0);
    CHECK(linked(L".late") == 0);
}
