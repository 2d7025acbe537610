// maintenance/rc_delete_test.cpp — deletion through the backup journal: the round trip through
// `reg import`, findings resolved or left alone, and hostile registry content.
#include <doctest/doctest.h>

#include <winternl.h>

#include <map>

#include "core/backup_journal.h"
#include "core/reg_exe.h"
#include "maintenance/operation_test_hooks.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_test_fixture.h"

namespace {

// Every key below `path` with its values (type and bytes), by path relative to it.
using Snapshot = std::map<std::wstring, std::map<std::wstring, RegValueData>>;

// Records every key that opens, even one with no values, because out[relative] creates its entry.
// A key that cannot be opened adds nothing, so a deleted subtree simply drops out. A value that
// cannot be queried is recorded as a default RegValueData.
void TakeSnapshot(HKEY root, const std::wstring& path, const std::wstring& relative, Snapshot& out) {
    auto key = OpenKey(root, path, KEY_READ);
    if (!key)
        return;
    auto& values = out[relative];
    for (const std::wstring& name : EnumValueNames(*key).value_or(std::vector<std::wstring>{}))
        values[name] = QueryValue(*key, name).value_or(RegValueData{});
    for (const std::wstring& sub : EnumSubKeyNames(*key).value_or(std::vector<std::wstring>{}))
        TakeSnapshot(root, path + L"\\" + sub, relative + L"\\" + sub, out);
}

Snapshot TakeSnapshot(const RcScratch& rc) {
    Snapshot snapshot;
    // The scratch key itself is stored under the empty relative path, and subkeys under paths like
    // "\\Sub\\Deeper".
    TakeSnapshot(rc.Root(), rc.scratch.Path(), L"", snapshot);
    return snapshot;
}

// Matches only when both have the same keys, the same value names under each key, and the same
// type and bytes for each value. Because the sizes are compared first, finding every entry of a in
// b proves the two sets are equal.
bool SameSnapshot(const Snapshot& a, const Snapshot& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [key, values] : a) {
        auto other = b.find(key);
        if (other == b.end() || other->second.size() != values.size())
            return false;
        for (const auto& [name, data] : values) {
            auto value = other->second.find(name);
            if (value == other->second.end() || value->second.type != data.type ||
                value->second.bytes != data.bytes)
                return false;
        }
    }
    return true;
}

void Put(const RcScratch& rc,
         const std::wstring& key,
         const std::wstring& name,
         DWORD type,
         const void* data,
         size_t size) {
    // size is in bytes; REQUIRE ends the test if the fixture cannot be written.
    REQUIRE(RegWriteValue(rc.Root(), key, name, data, static_cast<DWORD>(size), type));
}

// A machine whose registry holds key and value findings with every value type.
void BuildMixedFixture(const RcScratch& rc) {
    const std::wstring gone = rc.Missing(L"Gone\\gone.exe");
    const std::wstring app = rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe");
    rc.Str(app, L"", gone);
    const std::wstring expand = L"%ProgramFiles%\\Gone";
    // The byte count includes the terminating NUL, at two bytes per wchar_t.
    Put(rc, app, L"Path", REG_EXPAND_SZ, expand.c_str(), (expand.size() + 1) * 2);
    // The literal's own terminator follows the last explicit NUL, so sizeof covers the double NUL
    // that ends a REG_MULTI_SZ. The quotes and the backslash must be escaped in a .reg export.
    const wchar_t multi[] = L"one\0two \"quoted\"\0back\\slash\0";
    Put(rc, app, L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
    const unsigned long long qword = 0x0102030405060708ull;
    Put(rc, app, L"Q", REG_QWORD, &qword, sizeof(qword));
    const unsigned char binary[] = {0, 1, 2, 0xFE, 0xFF};
    Put(rc, app, L"Bin", REG_BINARY, binary, sizeof(binary));
    // The nested subkey makes the App Paths key finding back up and restore a tree more than one
    // level deep.
    Put(rc, app + L"\\Sub\\Deeper", L"None", REG_NONE, binary, 2);
    RegWriteInteger(rc.Root(), app + L"\\Sub", L"Dw", 42);

    const std::wstring shared = rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS");
    // The name holds quotes and points at a missing file, so it gives a finding; kept.dll exists
    // and must give none.
    RegWriteInteger(rc.Root(), shared, rc.Missing(L"Gone\\shared \"odd\" name.dll"), 3);
    RegWriteInteger(rc.Root(), shared, rc.Present(L"Here\\kept.dll"), 1);

    const std::wstring sound = rc.U(L"AppEvents\\Schemes\\Apps\\App\\Ding\\.Current");
    // An empty name is the default value, which exercises the delete path that writes an empty
    // REG_SZ when deletion is refused.
    rc.Str(sound, L"", rc.Missing(L"Media\\ding.wav"));  // a default value
    rc.Str(sound, L"Other", L"kept");

    const std::wstring fonts = rc.M(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    const std::wstring fontFile = rc.Missing(L"Fonts\\gone.ttf");
    Put(rc, fonts, L"Gone (TrueType)", REG_EXPAND_SZ, fontFile.c_str(), (fontFile.size() + 1) * 2);
    rc.Key(rc.M(L"Software\\EmptyVendor"));
}

void ScanMixedFixture(RcScratch& rc) {
    // The arguments are passed as the engine expects them; together these searches give the five
    // findings the tests require.
    rc.engine.SEARCH_APPPATHS(3, 7);
    rc.engine.SEARCH_SHARED(1, 3, false);
    rc.engine.SEARCH_MEDIA(5, 5);
    rc.engine.SEARCH_FONTS(4, 4);
    rc.engine.SEARCH_EMPTY_SOFTWAREKEYS(12, 9, HKEY_LOCAL_MACHINE, false);
}

}  // namespace

TEST_CASE("deleting a mix of keys and values, then `reg import` of the backup restores every byte") {
    RcScratch rc;
    BuildMixedFixture(rc);
    const Snapshot before = TakeSnapshot(rc);
    ScanMixedFixture(rc);
    // Five findings: two keys (App Paths gone.exe and EmptyVendor) and three values (SharedDLLS,
    // the sound default and the font).
    REQUIRE(rc.model.TotalCount() == 5);

    const std::wstring backup = MakeBackupFileName(rc.folder.Path() + L"\\Backups", L"RC");
    REQUIRE_FALSE(backup.empty());
    // Findings start checked, so every one is backed up and resolved.
    CHECK(rc.engine.DeleteCheckedEntries(backup) == 5);
    CHECK(rc.engine.Stat_KeysDeleted == 2);
    CHECK(rc.engine.Stat_ValuesDeleted == 3);
    CHECK_FALSE(
        RegKeyExists(rc.Root(), rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe")));
    CHECK_FALSE(RegKeyExists(rc.Root(), rc.M(L"Software\\EmptyVendor")));
    CHECK(rc.engine.Stat_DeletedTreeObjects_forWartungsScan == 5);
    CHECK_FALSE(SameSnapshot(before, TakeSnapshot(rc)));
    // Removes each node marked RemoveFromTree; all five were marked.
    rc.engine.RemoveDeletedFilesFromTree();
    CHECK(rc.model.Empty());

    // Importing the backup must rebuild every key, value type and byte that the deletion removed.
    REQUIRE(RunRegExe(L"import " + QuoteArgument(backup), L"") == 0);
    CHECK(SameSnapshot(before, TakeSnapshot(rc)));
}

TEST_CASE("only checked findings are deleted; gone targets resolve without a backup entry") {
    RcScratch rc;
    BuildMixedFixture(rc);
    ScanMixedFixture(rc);
    REQUIRE(rc.model.TotalCount() == 5);
    auto* first = rc.model.GetFirst();       // the App Paths key
    auto* second = rc.model.GetNext(first);  // the shared file
    auto* third = rc.model.GetNext(second);  // the sound's default value
    // Only IsChecked nodes are processed; the second test shows a Mixed state is not treated as
    // checked.
    rc.model.WriteCheckState(first, CheckState::Unchecked);
    rc.model.WriteCheckState(second, CheckState::Mixed);
    // The value vanishes before deletion, so DeleteCheckedEntries finds it missing and resolves it
    // without backing it up or counting it.
    RegDeleteValue(third->Data.Delete_Root, third->Data.Delete_Key,
                   third->Data.Delete_Value);  // someone else

    const std::wstring backup = MakeBackupFileName(rc.folder.Path() + L"\\Backups", L"RC");
    // Three findings resolve: the vanished sound value, the font value (the only counted value
    // deletion) and the EmptyVendor key.
    CHECK(rc.engine.DeleteCheckedEntries(backup) == 3);
    CHECK_FALSE(first->Data.RemoveFromTree);
    CHECK_FALSE(second->Data.RemoveFromTree);
    CHECK(third->Data.RemoveFromTree);
    CHECK(rc.engine.Stat_ValuesDeleted == 1);
    CHECK(RegKeyExists(rc.Root(), first->Data.Delete_Key));
    CHECK(RegValueExists(rc.Root(), second->Data.Delete_Key, second->Data.Delete_Value));
    const std::string text = ReadTestFile(backup);
    // The backup file is UTF-16LE, so each character is searched as its low byte followed by a
    // zero byte.
    std::string current;  // ".Current" as the UTF-16 backup spells it
    for (wchar_t c : std::wstring(L".Current"))
        current += {static_cast<char>(c), '\0'};
    CHECK(text.find(current) == std::string::npos);  // the vanished value left no backup entry
    // Drops the unresolved nodes and leaves the three resolved ones.
    rc.engine.RemoveNONDeletedFilesFromTree();
    CHECK(rc.model.TotalCount() == 3);
}

TEST_CASE("nothing is deleted without its backup") {
    RcScratch rc;
    BuildMixedFixture(rc);
    ScanMixedFixture(rc);
    const Snapshot before = TakeSnapshot(rc);
    // An empty file name returns before any registry access.
    CHECK(rc.engine.DeleteCheckedEntries(L"") == 0);  // no backup file at all
    // A plain file named blocker makes every path below it unwritable, so each backup fails. Value
    // findings are then skipped, and key findings only log.
    REQUIRE(WriteTestFile(rc.folder.File(L"blocker"), "file, not folder"));
    CHECK(rc.engine.DeleteCheckedEntries(rc.folder.File(L"blocker\\RC_x.reg")) == 0);  // cannot be written
    CHECK(SameSnapshot(before, TakeSnapshot(rc)));
    // A failed backup never marks a finding as resolved.
    rc.model.ForEach([](const TRegistryCleaner::Node& node) { CHECK_FALSE(node.Data.RemoveFromTree); });
}

TEST_CASE("Stop after step 2 ends the deletion after the second finding, counted") {
    RcScratch rc;
    BuildMixedFixture(rc);
    ScanMixedFixture(rc);
    const std::wstring backup = MakeBackupFileName(rc.folder.Path() + L"\\Backups", L"RC");
    std::int64_t checked = 0;
    // The same count of checked nodes that DeleteCheckedEntries uses as its progress maximum.
    rc.model.ForEach([&](const TRegistryCleaner::Node& node) { checked += node.IsChecked() ? 1 : 0; });
    REQUIRE(checked > 2);
    // The hooks answer stop on the second Continue, so the loop breaks right after reporting
    // position 2.
    CountingHooks hooks(2);
    const int resolved = rc.engine.DeleteCheckedEntries(backup, hooks);
    CHECK(resolved == 2);
    // After stopping, OperationSteps asks the hooks no further.
    CHECK(hooks.Asked() == 2);
    CHECK(rc.engine.Stat_ValuesDeleted + rc.engine.Stat_KeysDeleted == 2);
    int marked = 0;
    rc.model.ForEach([&](const TRegistryCleaner::Node& node) { marked += node.Data.RemoveFromTree ? 1 : 0; });
    CHECK(marked == 2);
    CHECK(hooks.ProgressRises());
    CHECK(hooks.progress.back() == std::pair<std::int64_t, std::int64_t>{2, checked});

    // The rest goes with the next run, which reaches its maximum.
    CountingHooks rest;
    // This is a new outermost Scope, so the stop state resets. The first two targets are already
    // gone and resolve again through the existence checks, alongside the rest.
    CHECK(rc.engine.DeleteCheckedEntries(backup, rest) >= 2);
    CHECK(rest.ProgressRises());
    CHECK(rest.ProgressReachedMaximum());
}

TEST_CASE("a key deleted while the scan runs gives no finding and no crash") {
    RcScratch rc;
    const std::wstring base = rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths");
    for (const wchar_t* name : {L"a.exe", L"b.exe", L"c.exe"})
        rc.Str(base + L"\\" + name, L"", rc.Missing(std::wstring(L"Gone\\") + name));
    int steps = 0;
    OperationHooks hooks;
    // The first step deletes c.exe while the scan is still enumerating the App Paths subkeys.
    hooks.continueAfterStep = [&] {
        if (++steps == 1)
            RegDeleteKey(rc.Root(), base + L"\\c.exe");
        return true;
    };
    rc.engine.SEARCH_APPPATHS(3, 7, hooks);
    // Targets are spelled with the HKLM prefix; the vanished c.exe must be missing from them.
    CHECK(rc.Targets() ==
          std::vector<std::wstring>{L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\a.exe",
                                    L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\b.exe"});
}

TEST_CASE("value names with embedded NULs are never reported") {
    RcScratch rc;
    const std::wstring shared = rc.M(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS");
    const std::wstring gone = rc.Missing(L"Gone\\nul.dll");
    RegWriteInteger(rc.Root(), shared, rc.Present(L"Here\\x.dll"), 1);
    using NtSetValueKeyFn = LONG(NTAPI*)(HANDLE, PUNICODE_STRING, ULONG, ULONG, PVOID, ULONG);
    // NtSetValueKey takes a counted UNICODE_STRING, so it can store a name that contains a NUL.
    // The Win32 registry functions cannot.
    auto setValue = reinterpret_cast<NtSetValueKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
    REQUIRE(static_cast<bool>(setValue));
    auto key = OpenKey(rc.Root(), shared, KEY_ALL_ACCESS);
    REQUIRE(key);
    std::wstring name = gone + std::wstring(1, L'\0') + L"tail";
    UNICODE_STRING unicode;
    unicode.Buffer = name.data();
    // Length is in bytes and covers the NUL and the tail, with no terminator.
    unicode.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    unicode.MaximumLength = unicode.Length;
    DWORD one = 1;
    const LONG status = setValue(key->Get(), &unicode, 0, REG_DWORD, &one, sizeof(one));
    // A nonzero NTSTATUS means the name was not stored, and the test ends without checks.
    if (status != 0) {
        MESSAGE("the system refuses names with NULs; nothing to test");
        return;
    }
    // The two values are the existing x.dll and the name with the embedded NUL.
    REQUIRE(RegValueCount(rc.Root(), shared) == 2);
    rc.engine.SEARCH_SHARED(1, 3, false);
    // The API cannot address the name: a finding for it would delete the value named by its
    // first part instead.
    CHECK(rc.model.Empty());
}
