/*
 * Redirects the Explorer integration to a scratch registry key and checks the exact keys and
 * values it writes. A recursive snapshot of the scratch tree is taken before registration and
 * compared after removal to prove nothing is left behind. Other cases check that each Recycle Bin
 * verb can be added and removed on its own, and where the program paths go.
 */
#include "core/explorer_integration.h"

#include <set>

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "tests/support/fixtures.h"

namespace {
// Every key and value (with its text) below `key`, as sortable lines.
void Snapshot(HKEY root, const std::wstring& key, std::set<std::wstring>& lines) {
    // Each key becomes "[path]" and each value "path:name=text". A set makes the comparison
    // independent of enumeration order.
    lines.insert(L"[" + key + L"]");
    std::vector<std::wstring> names;
    RegEnumValueNames(root, key, names);
    for (const std::wstring& name : names)
        lines.insert(key + L":" + name + L"=" + RegReadString(root, key, name));
    std::vector<std::wstring> subKeys;
    RegEnumSubKeys(root, key, subKeys);
    for (const std::wstring& sub : subKeys)
        Snapshot(root, key + L"\\" + sub, lines);
}

std::set<std::wstring> Snapshot(const ScratchKey& scratch) {
    std::set<std::wstring> lines;
    Snapshot(scratch.Root(), scratch.Path(), lines);
    return lines;
}
}  // namespace

TEST_CASE("registration writes the handler and the verbs, removal leaves no key behind") {
    InitEnvironmentGlobals();
    ScratchKey scratch;
    const ExplorerRegistry place{scratch.Root(), scratch.Sub(L"Classes"), scratch.Root(),
                                 scratch.Sub(L"Product")};
    const std::wstring classes = place.classesKey;
    // The classes as Windows has them before we register.
    for (const wchar_t* existing : {L"*", L"Folder", L"Drive"})
        REQUIRE(RegWriteString(scratch.Root(), classes + L"\\" + existing, L"", L"system"));
    // The classes and the Recycle Bin CLSID are given default values first. Pruning must stop at
    // these non-empty keys, and the final snapshot shows it removed nothing else.
    REQUIRE(RegWriteString(scratch.Root(), classes + L"\\CLSID\\" + kRecycleBinClsid, L"", L"Recycle Bin"));
    const std::set<std::wstring> before = Snapshot(scratch);

    CHECK_FALSE(IsContextMenuHandlerRegistered(place));
    RegisterContextMenuHandler(place);
    CHECK(IsContextMenuHandlerRegistered(place));
    for (const wchar_t* cls : {L"*", L"Folder", L"Drive"})
        CHECK(RegKeyExists(scratch.Root(), classes + L"\\" + cls + L"\\shellex\\ContextMenuHandlers\\" +
                                               kContextHandlerClsid));
    const std::wstring server = classes + L"\\CLSID\\" + kContextHandlerClsid + L"\\InProcServer32";
    // The 64-bit library is expected because the tests run as a 64-bit process.
    CHECK(RegReadString(scratch.Root(), server, L"") == gProgramFolder + L"\\CorvexaContextHandler64.dll");
    CHECK(RegReadString(scratch.Root(), server, L"ThreadingModel") == L"Apartment");
    CHECK(RegReadString(scratch.Root(), classes + L"\\CLSID\\" + kContextHandlerClsid, L"") ==
          L"CorvexaContextHandler");
    const std::wstring wipe = classes + L"\\" + RecycleBinVerbKey(kRecycleBinWipeVerb);
    CHECK(RegReadString(scratch.Root(), wipe, L"") == L"Destroy content with Pellior Corvexa");
    CHECK(RegReadString(scratch.Root(), wipe + L"\\Command", L"") ==
          L"\"" + gProgramFolder + L"\\CX2016.exe\" -CONTEXTFWRECYCLE");
    CHECK(RegReadString(scratch.Root(),
                        classes + L"\\" + RecycleBinVerbKey(kRecycleBinUndeleteVerb) + L"\\Command",
                        L"") == L"\"" + gProgramFolder + L"\\CX2016.exe\" -CONTEXTUNDELETERECYCLE");

    UnregisterContextMenuHandler(place);
    CHECK_FALSE(IsContextMenuHandlerRegistered(place));
    // Equal sets mean every key and value written by registration is gone, and every pre-existing
    // one is intact.
    CHECK(Snapshot(scratch) == before);
}

TEST_CASE("the Recycle Bin verbs come and go one by one") {
    InitEnvironmentGlobals();
    ScratchKey scratch;
    // The classes key is the scratch key itself, so the verb keys sit directly below it.
    const ExplorerRegistry place{scratch.Root(), scratch.Path(), scratch.Root(), scratch.Sub(L"Product")};
    const std::wstring wipe = scratch.Sub(RecycleBinVerbKey(kRecycleBinWipeVerb));
    const std::wstring undelete = scratch.Sub(RecycleBinVerbKey(kRecycleBinUndeleteVerb));
    AddRecycleBinVerbs(place, true, false);
    CHECK(RegKeyExists(scratch.Root(), wipe));
    CHECK_FALSE(RegKeyExists(scratch.Root(), undelete));
    AddRecycleBinVerbs(place, false, true);
    // Removing the wipe verb must leave the undelete verb, since both share the same shell parent.
    RemoveRecycleBinVerbs(place, true, false);
    CHECK_FALSE(RegKeyExists(scratch.Root(), wipe));
    CHECK(RegKeyExists(scratch.Root(), undelete));
    RemoveRecycleBinVerbs(place, false, true);
    // With both verbs gone, the emptied shell key is pruned too.
    CHECK_FALSE(RegKeyExists(scratch.Root(), undelete));
}

TEST_CASE("the program paths for the handler") {
    InitEnvironmentGlobals();
    ScratchKey scratch;
    // The product key is the scratch key itself, so contextmenus lands directly below it.
    const ExplorerRegistry place{scratch.Root(), scratch.Sub(L"Classes"), scratch.Root(), scratch.Path()};
    WriteContextMenuPaths(place);
    CHECK(RegReadString(scratch.Root(), scratch.Sub(L"contextmenus"), L"EXE") == GetRunningExecutablePath());
    CHECK(RegReadString(scratch.Root(), scratch.Sub(L"contextmenus"), L"EXE_FW") ==
          gProgramFolder + L"\\CorvexaFW.exe");
}
