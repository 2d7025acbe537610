// The context-menu manager's engine on a classes key and a Blocked key below a scratch key: every
// kind of registration read as on or off, hostile keys, the 32-bit branch, the type texts, the filter,
// and switching each kind off and on again with its undo through the backups.
#include "customization/context_menu_manager.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// Class ids for the scene's registrations; kRecycle equals the manager's kRecycleBin.
constexpr wchar_t kRecycle[] = L"{645FF040-5081-101B-9F08-00AA002F954E}";
constexpr wchar_t kIdA[] = L"{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr wchar_t kIdB[] = L"{BBBBBBBB-0000-0000-0000-000000000002}";
constexpr wchar_t kIdC[] = L"{CCCCCCCC-0000-0000-0000-000000000003}";
constexpr wchar_t kIdD[] = L"{DDDDDDDD-0000-0000-0000-000000000004}";
// kIdDir's server is a folder, and kIdNoServer has no InProcServer32 key.
constexpr wchar_t kIdDir[] = L"{EEEEEEEE-0000-0000-0000-000000000005}";
constexpr wchar_t kIdNoServer[] = L"{FFFFFFFF-0000-0000-0000-000000000006}";

// Builds a classes key and a Blocked key below a scratch key, with a manager over them. The engine
// is optional so that it can be built once places is filled.
struct CmScene {
    ScratchKey scratch;
    TempFolder temp;
    ContextMenuPlaces places;
    TContextMenuManager::Model rows;
    std::optional<TContextMenuManager> engine;
    std::wstring server;

    // Each class gets the same server file except two: kIdC's path is quoted, and kIdDir's server
    // is the temp folder. kIdD also gets a ShellFolder subkey, which makes it the namespace row
    // that every reading finds.
    explicit CmScene(bool wow64 = false) {
        InitEnvironmentGlobals();
        places.classes = {scratch.Root(), scratch.Sub(L"Classes")};
        places.blockedRoot = scratch.Root();
        places.blockedKey = scratch.Sub(L"Blocked");
        places.wow64 = wow64;
        engine.emplace(rows, places);
        // A two-byte file has no version resource, so its company and description read empty.
        server = temp.File(L"Shell Ext\\handler.dll");
        REQUIRE(WriteTestFile(server, "MZ"));
        Class(kIdA, L"Handler A", server);
        Class(kIdB, L"Handler B", server);
        Class(kIdC, L"Handler C", L"\"" + server + L"\"");
        Class(kIdD, L"Folder D", server);
        REQUIRE(RegCreateKey(places.classes.root,
                             places.classes.Path(std::wstring(L"CLSID\\") + kIdD + L"\\ShellFolder")));
        Class(kIdDir, L"Directory server", temp.Path());
        Str(std::wstring(L"CLSID\\") + kIdNoServer, L"No server");
    }
    void Str(const std::wstring& key, const std::wstring& text, const std::wstring& name = L"") const {
        REQUIRE(RegWriteString(places.classes.root, places.classes.Path(key), name, text));
    }
    void Key(const std::wstring& key) const {
        REQUIRE(RegCreateKey(places.classes.root, places.classes.Path(key)));
    }
    void Class(const std::wstring& id, const std::wstring& name, const std::wstring& file) const {
        Str(L"CLSID\\" + id, name);
        Str(L"CLSID\\" + id + L"\\InProcServer32", file);
    }
    // Looks a row up by the two fields AddHandler stores for it; for kind 3 these are "CLSID" and
    // the CLSID.
    TContextMenuManager::Node* Row(const std::wstring& parent, const std::wstring& keyName) const {
        for (auto* node = rows.GetFirst(); node; node = rows.GetNext(node))
            if (node->Data.Key_Parent == parent && node->Data.Key_Name == keyName)
                return node;
        return nullptr;
    }
};

const std::wstring kStarHandlers = L"*\\shellex\\ContextMenuHandlers";
const std::wstring kDirHandlers = L"Directory\\shellex\\ContextMenuHandlers";

}  // namespace

// Every kind of registration is laid out on and off, next to keys that must give no row. The
// 32-bit key is not read because wow64 is off.
TEST_CASE("context-menu manager: every kind of registration, on and off") {
    CmScene s;
    s.Key(kStarHandlers + L"\\" + kIdA);                           // kind 1, on
    s.Key(kDirHandlers + L"\\?" + kIdA);                           // kind 1, off; the same handler twice
    s.Str(kStarHandlers + L"\\SendToB", kIdB);                     // kind 2, on
    s.Str(kDirHandlers + L"\\Packer", std::wstring(L"?") + kIdC);  // kind 2, off
    s.Str(std::wstring(L"CLSID\\") + kRecycle + L"\\shellex\\ContextMenuHandlers\\Empty", kIdB);
    s.Key(kDirHandlers + L"\\NoClsid");                // no class id: nothing to list
    s.Str(kDirHandlers + L"\\NoServer", kIdNoServer);  // no server file: left out
    s.Str(kDirHandlers + L"\\DirServer", kIdDir);      // server path is a folder
    // A binary default value reads as empty text, so the Binary key has no class id.
    const BYTE junk[] = {0x7B, 0x00, 0x41};
    REQUIRE(RegWriteValue(s.places.classes.root, s.places.classes.Path(kDirHandlers + L"\\Binary"), L"", junk,
                          sizeof(junk), REG_BINARY));
    s.Str(L".txt\\shellex\\ContextMenuHandlers\\OnExtension", kIdB);  // extension keys are passed over
    // Blocking kIdD makes the fixture's namespace row read as off.
    REQUIRE(RegWriteString(s.places.blockedRoot, s.places.blockedKey, kIdD, L""));
    // The 32-bit branch is not read on a system without one.
    s.Str(L"WOW6432Node\\*\\shellex\\ContextMenuHandlers\\Wow", kIdB);

    s.engine->Read();
    // Seven rows: kIdA on and off, SendToB, Packer, the Recycle Bin's Empty, DirServer and the
    // namespace kIdD. NoClsid, NoServer, Binary, the extension key and the 32-bit key are left
    // out.
    CHECK(s.rows.TotalCount() == 7);
    CHECK(s.engine->Count_Current_Changes() == 0);

    auto* a = s.Row(kStarHandlers, kIdA);
    REQUIRE(a);
    CHECK(a->Data.Kind == 1);
    // A kind 1 title comes from the CLSID key's default value.
    CHECK(a->Data.Display_Name == L"Handler A");
    CHECK(a->IsChecked());
    // The switched-off key is found by its name without '?', and the CLSID carries no mark.
    auto* aOff = s.Row(kDirHandlers, kIdA);
    REQUIRE(aOff);
    CHECK(aOff->Data.CLSID == kIdA);
    CHECK(aOff->GetCheckState() == CheckState::Unchecked);

    auto* b = s.Row(kStarHandlers, L"SendToB");
    REQUIRE(b);
    CHECK(b->Data.Kind == 2);
    // A kind 2 row is titled by its key name, not by the class's default value.
    CHECK(b->Data.Display_Name == L"SendToB");
    CHECK(b->Data.CLSID == kIdB);
    CHECK(b->Data.Server_File == s.server);
    CHECK(b->IsChecked());
    auto* c = s.Row(kDirHandlers, L"Packer");
    REQUIRE(c);
    CHECK(c->Data.CLSID == kIdC);
    CHECK(c->GetCheckState() == CheckState::Unchecked);
    // The server file is kept as stored, quotes and all.
    CHECK(c->Data.Server_File == L"\"" + s.server + L"\"");

    auto* d = s.Row(L"CLSID", kIdD);
    REQUIRE(d);
    CHECK(d->Data.Kind == 3);
    CHECK(d->GetCheckState() == CheckState::Unchecked);

    // A folder as server gives no version facts, yet the row is still listed.
    auto* dir = s.Row(kDirHandlers, L"DirServer");
    REQUIRE(dir);
    CHECK(dir->Data.Company.empty());
    CHECK(dir->Data.Description.empty());

    // The Recycle Bin's handler is listed under its own parent key.
    CHECK(s.Row(std::wstring(L"CLSID\\") + kRecycle + L"\\shellex\\ContextMenuHandlers", L"Empty"));
    CHECK_FALSE(s.Row(kDirHandlers, L"NoClsid"));
    CHECK_FALSE(s.Row(kDirHandlers, L"NoServer"));
    CHECK_FALSE(s.Row(kDirHandlers, L"Binary"));

    // Unblocking the namespace extension shows it active on the next reading.
    REQUIRE(RegDeleteValue(s.places.blockedRoot, s.places.blockedKey, kIdD));
    s.engine->Read();
    CHECK(s.Row(L"CLSID", kIdD)->IsChecked());
}

// Wow's parent contains "*\shellex\ContextMenuHandlers" after the prefix, so it gets the all-files
// type. WowFolder matches no known key and falls back to its first component. The 32-bit Recycle
// Bin key is read through its own explicit path.
TEST_CASE("context-menu manager: the 32-bit branch under WOW64") {
    CmScene s(true);
    s.Str(L"WOW6432Node\\*\\shellex\\ContextMenuHandlers\\Wow", kIdB);
    s.Str(L"WOW6432Node\\Folder\\shellex\\ContextMenuHandlers\\WowFolder", kIdB);
    s.Key(std::wstring(L"WOW6432Node\\CLSID\\") + kRecycle + L"\\shellex\\ContextMenuHandlers\\" + kIdA);
    s.engine->Read();
    auto* wow = s.Row(L"WOW6432Node\\*\\shellex\\ContextMenuHandlers", L"Wow");
    REQUIRE(wow);
    CHECK(wow->Data.Display_Name == L"Wow (32Bit)");
    CHECK(HandlerTypeText(wow->Data.Key_Parent) == MESSAGE_CM_HEADER0_CX7);
    auto* folder = s.Row(L"WOW6432Node\\Folder\\shellex\\ContextMenuHandlers", L"WowFolder");
    REQUIRE(folder);
    CHECK(HandlerTypeText(folder->Data.Key_Parent) == L"WOW6432Node");
    auto* recycle =
        s.Row(std::wstring(L"WOW6432Node\\CLSID\\") + kRecycle + L"\\shellex\\ContextMenuHandlers", kIdA);
    REQUIRE(recycle);
    CHECK(recycle->Data.Display_Name == L"Handler A (32Bit)");
}

// The last two rows have no shellex part: "CLSID" is shown as ShellFolder, and "Drive", with no
// backslash, is kept whole.
TEST_CASE("context-menu manager: type texts") {
    struct Case {
        std::wstring parent;
        std::wstring type;
    };
    const Case cases[] = {
        {L"*\\shellex\\ContextMenuHandlers", MESSAGE_CM_HEADER0_CX7},
        {L"AllFilesystemObjects\\shellex\\ContextMenuHandlers", MESSAGE_CM_HEADER1_CX7},
        {std::wstring(L"CLSID\\") + kRecycle + L"\\shellex\\ContextMenuHandlers", MESSAGE_CM_HEADER4_CX7},
        {L"Directory\\Background\\shellex\\ContextMenuHandlers", L"Directory"},
        {L"txtfile\\shellex\\ContextMenuHandlers", L"txtfile"},
        {L"CLSID", L"ShellFolder"},
        {L"Drive", L"Drive"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.parent);
        CHECK(HandlerTypeText(c.parent) == c.type);
    }
}

// The server file has no version resource, so companies are set by hand after reading. Other and
// the namespace row keep an empty company and count as other manufacturers.
TEST_CASE("context-menu manager: filter by manufacturer") {
    CmScene s;
    s.Key(kStarHandlers + L"\\" + kIdA);
    s.Str(kStarHandlers + L"\\SendToB", kIdB);
    s.Str(kStarHandlers + L"\\Other", kIdC);
    s.engine->Read();
    REQUIRE(s.rows.TotalCount() == 4);  // with the namespace extension of the fixture
    s.Row(kStarHandlers, kIdA)->Data.Company = L"Microsoft Corporation";
    s.Row(kStarHandlers, L"SendToB")->Data.Company = L"Acme";
    auto visible = [&] {
        std::vector<std::wstring> names;
        s.rows.ForEach([&](const TContextMenuManager::Node& node) {
            if (node.IsVisible())
                names.push_back(node.Data.Key_Name);
        });
        std::sort(names.begin(), names.end());
        return names;
    };
    s.engine->Filter(true, false);
    CHECK(visible() == std::vector<std::wstring>{kIdA});
    s.engine->Filter(false, true);
    CHECK(visible() == std::vector<std::wstring>{L"Other", L"SendToB", kIdD});
    s.engine->Filter(false, false);
    CHECK(visible().empty());
    s.engine->Filter(true, true);
    CHECK(visible().size() == 4);
}

// Each case puts one row into its starting state, flips its check box and applies it with the
// harness's backup file; the harness then restores the backups. The checks require a reported
// change, a restore with no error text, a difference after the change and none after the restore.
TEST_CASE("context-menu manager: switching each kind off and on is undone by restoring the backup") {
    struct Case {
        std::string name;
        std::wstring parent;
        std::wstring keyName;
        std::function<void(CmScene&)> setUp;
        std::function<void(CmScene&)> afterChange;
    };
    const Case cases[] = {
        {"kind 1 off", kStarHandlers, kIdA,
         [](CmScene& s) { s.Key(kStarHandlers + L"\\" + kIdA + L"\\Sub"); },
         [](CmScene& s) {
             // The Sub subkey moved along with the renamed key, and the old name is gone.
             CHECK(RegKeyExists(s.places.classes.root,
                                s.places.classes.Path(kStarHandlers + L"\\?" + kIdA + L"\\Sub")));
             CHECK_FALSE(
                 RegKeyExists(s.places.classes.root, s.places.classes.Path(kStarHandlers + L"\\" + kIdA)));
         }},
        {"kind 1 on", kStarHandlers, kIdA, [](CmScene& s) { s.Key(kStarHandlers + L"\\?" + kIdA); },
         [](CmScene& s) {
             CHECK(RegKeyExists(s.places.classes.root, s.places.classes.Path(kStarHandlers + L"\\" + kIdA)));
         }},
        {"kind 2 off", kDirHandlers, L"Packer", [](CmScene& s) { s.Str(kDirHandlers + L"\\Packer", kIdC); },
         [](CmScene& s) {
             CHECK(RegReadString(s.places.classes.root, s.places.classes.Path(kDirHandlers + L"\\Packer"),
                                 L"") == std::wstring(L"?") + kIdC);
         }},
        {"kind 2 on", kDirHandlers, L"Packer",
         [](CmScene& s) { s.Str(kDirHandlers + L"\\Packer", std::wstring(L"?") + kIdC); },
         [](CmScene& s) {
             CHECK(RegReadString(s.places.classes.root, s.places.classes.Path(kDirHandlers + L"\\Packer"),
                                 L"") == kIdC);
         }},
        {"kind 3 off", L"CLSID", kIdD, [](CmScene&) {},
         [](CmScene& s) { CHECK(RegValueExists(s.places.blockedRoot, s.places.blockedKey, kIdD)); }},
        {"kind 3 on", L"CLSID", kIdD,
         [](CmScene& s) { REQUIRE(RegWriteString(s.places.blockedRoot, s.places.blockedKey, kIdD, L"")); },
         [](CmScene& s) { CHECK_FALSE(RegValueExists(s.places.blockedRoot, s.places.blockedKey, kIdD)); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CmScene s;
        REQUIRE(RegCreateKey(s.places.blockedRoot, s.places.blockedKey));
        c.setUp(s);
        const RestoreRun run = RunRestoreRoundTrip(
            s.scratch.Root(), s.scratch.Path(), s.temp.File(L"Backups"), L"CM",
            [&](const std::wstring& regFile) {
                s.engine->Read();
                auto* row = s.Row(c.parent, c.keyName);
                REQUIRE(row);
                // Flipping the read state makes this the only changed row. The lambda reports
                // success only when ApplyChanges counts one change and no failure.
                s.rows.SetCheckState(row, row->IsChecked() ? CheckState::Unchecked : CheckState::Checked);
                CHECK(s.engine->Count_Current_Changes() == 1);
                const auto result = s.engine->ApplyChanges(regFile);
                c.afterChange(s);
                return result.changed == 1 && result.failed == 0;
            });
        CHECK(run.changed);
        CHECK(run.restored);
        CHECK(run.restoreError.empty());
        CHECK_FALSE(run.differenceAfterChange.empty());
        CHECK(run.differenceAfterRestore.empty());
    }
}

// The row is unchecked after reading, but "?{A}" appears before applying. ApplyRow then finds its
// target taken, so the change fails and the original key stays.
TEST_CASE("context-menu manager: a key moved since the reading is left alone") {
    CmScene s;
    s.Key(kStarHandlers + L"\\" + kIdA);
    s.engine->Read();
    auto* row = s.Row(kStarHandlers, kIdA);
    REQUIRE(row);
    s.rows.SetCheckState(row, CheckState::Unchecked);
    s.Key(kStarHandlers + L"\\?" + kIdA);  // another program made the switched-off key meanwhile
    const auto result = s.engine->ApplyChanges(s.temp.File(L"cm.reg"));
    CHECK(result.changed == 0);
    CHECK(result.failed == 1);
    CHECK(RegKeyExists(s.places.classes.root, s.places.classes.Path(kStarHandlers + L"\\" + kIdA)));
    // With an empty backup file name, ApplyChanges returns zero counts and touches no row.
    CHECK(s.engine->ApplyChanges(L"").changed == 0);
}
