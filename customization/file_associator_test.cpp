// The file associator's engine on a classes key below a scratch key: reading (protected extensions,
// class fallbacks, hostile values), the broken marks, filtering, writing each kind of change with its
// undo through the backups, and the type-ahead thread.
#include "customization/file_associator.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/environment.h"
#include "core/registry.h"
#include "customization/fa_key_search.h"
#include "platform/forms/application.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// The engine is declared after rows and place because it is built from both, and members are
// initialised in declaration order.
struct FaScene {
    ScratchKey scratch;
    TempFolder temp;
    ClassesPlace place{scratch.Root(), scratch.Sub(L"Classes")};
    TFileAssociator::Model rows;
    TFileAssociator engine{rows, place};

    FaScene() { InitEnvironmentGlobals(); }
    // An empty name writes the key's default value.
    void Str(const std::wstring& key, const std::wstring& text, const std::wstring& name = L"") const {
        REQUIRE(RegWriteString(place.root, place.Path(key), name, text));
    }
    void Key(const std::wstring& key) const { REQUIRE(RegCreateKey(place.root, place.Path(key))); }
    // An extension with its class, description, command and icon.
    void Type(const std::wstring& ext,
              const std::wstring& type,
              const std::wstring& description,
              const std::wstring& command,
              const std::wstring& icon = L"") const {
        // The command and DefaultIcon keys are written only when their texts are not empty, so a
        // case can leave either one out.
        Str(ext, type);
        Str(type, description);
        if (!command.empty())
            Str(type + L"\\shell\\open\\command", command);
        if (!icon.empty())
            Str(type + L"\\DefaultIcon", icon);
    }
    // Writes a file so the engine's existence check on the program succeeds; returns its full
    // path.
    std::wstring Program(const std::wstring& name) const {
        const std::wstring path = temp.File(name);
        REQUIRE(WriteTestFile(path, "MZ"));
        return path;
    }
    // Walks every row, visible or not, by its displayed extension without the dot; returns null
    // when none matches.
    TFileAssociator::Node* Row(const std::wstring& extension) const {
        for (auto* node = rows.GetFirst(); node; node = rows.GetNext(node))
            if (node->Data.Display_Endung == extension)
                return node;
        return nullptr;
    }
    std::vector<std::wstring> Visible() const {
        std::vector<std::wstring> names;
        rows.ForEach([&](const TFileAssociator::Node& node) {
            if (node.IsVisible())
                names.push_back(node.Data.Display_Endung);
        });
        return names;
    }
};

// Pumps the GUI thread's messages for ms milliseconds so timers due in that time can fire. The
// unsigned subtraction stays correct when GetTickCount wraps.
void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        App().ProcessMessages();
        Sleep(10);
    }
}

}  // namespace

TEST_CASE("file associator: reading extensions, classes, commands and icons") {
    FaScene s;
    const std::wstring editor = s.Program(L"editor.exe");
    s.Type(L".txt", L"txtfile", L"Text Document", L"\"" + editor + L"\" \"%1\"",
           L"%SystemRoot%\\notepad.exe,2");
    // Protected extensions never show, whatever their case.
    for (const wchar_t* ext : {L".exe", L".Dll", L".LNK", L".bat", L".Manifest"})
        s.Type(ext, L"protected", L"Protected", L"x.exe");
    // No default value: the first named value of OpenWithProgIDs is the class.
    s.Str(L".owp\\OpenWithProgIDs", L"", L"owpclass");
    // A second named value is added, and the row must still take owpclass, not zzclass.
    s.Str(L".owp\\OpenWithProgIDs", L"", L"zzclass");
    // .unused registers owpclass itself, giving the class its description and command; it also
    // shows as a row of its own.
    s.Type(L".unused", L"owpclass", L"Open-with class", L"\"" + editor + L"\" %1");
    // The default verb has no command key: "open" it is.
    s.Type(L".verb", L"verbclass", L"Verb class", L"\"" + editor + L"\" /open %1");
    // The default verb is "print", whose key has no command, so the engine has to fall back to
    // "open".
    s.Str(L"verbclass\\shell", L"print");
    s.Key(L"verbclass\\shell\\print");
    // Neither the default verb nor "open": the first verb present.
    s.Str(L".firstverb", L"fvclass");
    s.Str(L"fvclass", L"First verb");
    // The default verb "missing" has no key and there is no "open" verb, so the only verb present,
    // "edit", is used.
    s.Str(L"fvclass\\shell", L"missing");
    s.Str(L"fvclass\\shell\\edit\\command", L"\"" + editor + L"\" /edit %1");
    // Hostile values: a binary default and a 64 KB default read as a class name and a description.
    const BYTE junk[] = {0x01, 0x02, 0x03};
    REQUIRE(RegWriteValue(s.place.root, s.place.Path(L".bin"), L"", junk, sizeof(junk), REG_BINARY));
    s.Str(L".big", L"bigclass");
    // 32768 wide characters make 64 KB; the whole description must be read, not cut off.
    s.Str(L"bigclass", std::wstring(32768, L'B'));
    // A command of only "%1" names no program, so there is nothing to look for.
    s.Str(L"bigclass\\shell\\open\\command", L"%1");

    s.engine.Read();
    for (const wchar_t* ext : {L"exe", L"Dll", L"LNK", L"bat", L"Manifest"})
        CHECK_MESSAGE(s.Row(ext) == nullptr, ext);

    auto* txt = s.Row(L"txt");
    REQUIRE(txt);
    CHECK(txt->Data.Key_Endung == L".txt");
    CHECK(txt->Data.Key_Format == L"txtfile");
    CHECK(txt->Data.Display_Format == L"Text Document");
    CHECK(txt->Data.Key_ToCommandLine == L"txtfile\\shell\\open\\command");
    // Command_ForIcon is the program taken out of the quoted command line.
    CHECK(txt->Data.Command_ForIcon == editor);
    // %SystemRoot% is expanded and ",2" split off into the index, while the original text is kept
    // unexpanded for comparison.
    CHECK(txt->Data.IconFile_File == gWindowsFolder + L"\\notepad.exe");
    CHECK(txt->Data.IconFile_Index == 2);
    CHECK(txt->Data.Orginal_IconFile_FullString == L"%SystemRoot%\\notepad.exe,2");
    CHECK_FALSE(txt->Data.defekt);
    CHECK_FALSE(TFileAssociator::is_Changed(txt->Data));

    auto* owp = s.Row(L"owp");
    REQUIRE(owp);
    CHECK(owp->Data.Key_Format == L"owpclass");
    CHECK(owp->Data.Display_Format == L"Open-with class");

    auto* verb = s.Row(L"verb");
    REQUIRE(verb);
    CHECK(verb->Data.Key_ToCommandLine == L"verbclass\\shell\\open\\command");
    CHECK(verb->Data.Command == L"\"" + editor + L"\" /open %1");

    auto* first = s.Row(L"firstverb");
    REQUIRE(first);
    CHECK(first->Data.Key_ToCommandLine == L"fvclass\\shell\\edit\\command");

    auto* bin = s.Row(L"bin");
    REQUIRE(bin);
    CHECK(bin->Data.Key_Format.empty());
    CHECK(bin->Data.defekt);  // nothing at all registered

    auto* big = s.Row(L"big");
    REQUIRE(big);
    CHECK(big->Data.Display_Format.size() == 32768);
    CHECK(big->Data.Command_ForIcon.empty());  // "%1": the file opens itself
    CHECK_FALSE(big->Data.defekt);

    // Of all rows only .bin is broken. The protected extensions are not read, the editor rows find
    // their program, and .big opens itself.
    CHECK(s.engine.Defekt == 1);
    // Sorted by extension at start.
    CHECK(s.rows.GetFirst()->Data.Display_Endung == L"big");
}

TEST_CASE("file associator: broken registrations") {
    FaScene s;
    const std::wstring present = s.Program(L"Prog Files\\app.exe");
    const std::wstring gone = s.temp.File(L"Prog Files\\gone.exe");
    // The variable lets commands name the temp folder, so the existence check must run on the
    // expanded path; it is cleared at the end.
    SetEnvironmentVariableW(L"CX_FA_TEST_DIR", s.temp.Path().c_str());
    struct Case {
        const wchar_t* ext;
        std::wstring command;
        std::wstring icon;
        bool described;
        bool broken;
    };
    // Missing programs count as broken whether their path is quoted or bare, even with a space in
    // "Prog Files". A rundll32 command is not judged by the DLL it names, and "%1" with no
    // description is not broken.
    const Case cases[] = {
        {L"nothing", L"", L"", false, true},
        {L"descronly", L"", L"", true, false},
        {L"present", L"\"" + present + L"\" \"%1\"", L"", true, false},
        {L"gonequoted", L"\"" + gone + L"\" /open \"%1\"", L"", true, true},
        {L"gonebare", gone + L" %1", L"", true, true},
        {L"varpresent", L"\"%CX_FA_TEST_DIR%\\Prog Files\\app.exe\" \"%1\"", L"", true, false},
        {L"vargone", L"\"%CX_FA_TEST_DIR%\\Prog Files\\gone.exe\" \"%1\"", L"", true, true},
        {L"rundll", L"rundll32.exe \"" + s.temp.File(L"gone.dll") + L"\",Open %1", L"", true, false},
        {L"selfopen", L"\"%1\" %*", L"", false, false},
        // A missing icon file alone is no broken registration: the shell's type icon stands in.
        {L"icongone", L"\"" + present + L"\" %1", s.temp.File(L"gone.ico") + L",0", true, false},
        {L"icononly", L"", s.temp.File(L"gone.ico"), false, false},
        // Programs in the system folder are left alone: a 32-bit program cannot judge the 64-bit view.
        {L"system64", L"C:\\Windows\\System32\\gone-cx-test.exe %1", L"", true, false},
    };
    // Each case gets its own extension and a class named after it, with an empty description when
    // described is false.
    for (const Case& c : cases) {
        const std::wstring ext = std::wstring(L".") + c.ext;
        const std::wstring type = std::wstring(c.ext) + L"_type";
        s.Str(ext, type);
        s.Str(type, c.described ? L"Described" : L"");
        if (!c.command.empty())
            s.Str(type + L"\\shell\\open\\command", c.command);
        if (!c.icon.empty())
            s.Str(type + L"\\DefaultIcon", c.icon);
    }
    s.engine.Read();
    std::uint32_t broken = 0;
    for (const Case& c : cases) {
        auto* row = s.Row(c.ext);
        REQUIRE_MESSAGE(row, c.ext);
        CHECK_MESSAGE(row->Data.defekt == c.broken, c.ext);
        broken += c.broken ? 1 : 0;
    }
    // The engine's broken counter must equal the number of cases expected to be broken.
    CHECK(s.engine.Defekt == broken);
    // A null value deletes the variable again, so later tests do not see it.
    SetEnvironmentVariableW(L"CX_FA_TEST_DIR", nullptr);
}

TEST_CASE("file associator: filter by extension lists") {
    FaScene s;
    for (const wchar_t* ext : {L".jpg", L".png", L".gif", L".jpeg"})
        s.Type(ext, std::wstring(ext + 1) + L"file", L"Picture", L"%1");
    s.engine.Read();
    // Blanks and case are ignored and whole extensions match, so "jpg" does not show .jpeg.
    s.engine.Filter(L" jpg, PNG");
    CHECK(s.Visible() == std::vector<std::wstring>{L"jpg", L"png"});
    s.engine.Filter(L"");
    CHECK(s.Visible().size() == 4);
    // A list of only commas and blanks filters like an empty one: every row shows.
    s.engine.Filter(L",, ");
    CHECK(s.Visible().size() == 4);
}

TEST_CASE("file associator: every change is undone by restoring its backup") {
    struct Case {
        std::string name;
        std::function<void(FaScene&, TTreeData_FA&)> edit;
        std::function<void(FaScene&)> afterChange;
    };
    const Case cases[] = {
        {"command", [](FaScene&, TTreeData_FA& row) { row.Command = L"\"C:\\New\\viewer.exe\" \"%1\""; },
         [](FaScene& s) {
             CHECK(RegReadString(s.place.root, s.place.Path(L"txtfile\\shell\\open\\command"), L"") ==
                   L"\"C:\\New\\viewer.exe\" \"%1\"");
         }},
        {"icon", [](FaScene&, TTreeData_FA& row) { row.IconFile_FullString = L"C:\\Icons\\new.dll,3"; },
         [](FaScene& s) {
             CHECK(RegReadString(s.place.root, s.place.Path(L"txtfile\\DefaultIcon"), L"") ==
                   L"C:\\Icons\\new.dll,3");
         }},
        {"removal", [](FaScene&, TTreeData_FA& row) { row.RemoveThis = true; },
         [](FaScene& s) { CHECK_FALSE(RegKeyExists(s.place.root, s.place.Path(L".txt"))); }},
        {"expand command",
         [](FaScene&, TTreeData_FA& row) { row.Command = L"%ProgramFiles%\\Viewer\\view.exe \"%1\""; },
         [](FaScene& s) {
             DWORD size = 0, type = 0;
             REQUIRE(RegGetValueInfo(s.place.root, s.place.Path(L"txtfile\\shell\\open\\command"), L"", size,
                                     type));
             CHECK(type == REG_EXPAND_SZ);
         }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        FaScene s;
        // Every case starts from the same .txt type, whose command and icon are both set.
        s.Type(L".txt", L"txtfile", L"Text Document", L"notepad.exe %1", L"notepad.exe,0");
        const wchar_t empty[] = L"";
        // A ShellNew subkey with an empty string value sits below .txt. The removal case deletes
        // it, and the backup must bring it back exactly.
        REQUIRE(RegWriteValue(s.place.root, s.place.Path(L".txt\\ShellNew"), L"NullFile", empty,
                              sizeof(empty), REG_SZ));
        // Here the command starts as REG_EXPAND_SZ, and the write of a command with a variable
        // must leave that type in place.
        if (c.name == "expand command")
            REQUIRE(RegWriteExpandString(s.place.root, s.place.Path(L"txtfile\\shell\\open\\command"), L"",
                                         L"notepad.exe %1"));
        // The callback gets the backup file's name, makes the change through ApplyChanges and
        // reports success. The harness compares the key tree after the change and again after
        // restoring that backup.
        const RestoreRun run =
            RunRestoreRoundTrip(s.scratch.Root(), s.scratch.Path(), s.temp.File(L"Backups"), L"FA",
                                [&](const std::wstring& regFile) {
                                    s.engine.Read();
                                    auto* row = s.Row(L"txt");
                                    REQUIRE(row);
                                    c.edit(s, row->Data);
                                    const auto result = s.engine.ApplyChanges(regFile);
                                    c.afterChange(s);
                                    // Exactly one row may be written and none may fail.
                                    return result.written == 1 && result.failed == 0;
                                });
        CHECK(run.changed);
        CHECK(run.restored);
        CHECK(run.restoreError.empty());
        // The change must be visible in the registry, and restoring must remove every difference.
        CHECK_FALSE(run.differenceAfterChange.empty());
        CHECK_MESSAGE(run.differenceAfterRestore.empty(),
                      std::string(run.differenceAfterRestore.begin(), run.differenceAfterRestore.end()));
    }
}

TEST_CASE("file associator: a command for an extension without a class makes one, and restoring removes it") {
    // Runs once with xyzfile free and once with xyzfile already used by another type.
    for (const bool taken : {false, true}) {
        CAPTURE(taken);
        FaScene s;
        s.Key(L".xyz");
        if (taken)
            s.Str(L"xyzfile", L"Somebody else's class");
        // The new class takes the extension without the dot plus "file", with "_CX" appended when
        // that key already exists.
        const std::wstring made = taken ? L"xyzfile_CX" : L"xyzfile";
        const RestoreRun run = RunRestoreRoundTrip(
            s.scratch.Root(), s.scratch.Path(), s.temp.File(L"Backups"), L"FA",
            [&](const std::wstring& regFile) {
                s.engine.Read();
                auto* row = s.Row(L"xyz");
                REQUIRE(row);
                row->Data.Command = L"\"C:\\Tools\\xyz.exe\" \"%1\"";
                row->Data.IconFile_FullString = L"C:\\Tools\\xyz.exe,1";
                const auto result = s.engine.ApplyChanges(regFile);
                CHECK(RegReadString(s.place.root, s.place.Path(L".xyz"), L"") == made);
                // The class's shell key gets "open" as its default verb, with the command below
                // it.
                CHECK(RegReadString(s.place.root, s.place.Path(made + L"\\shell"), L"") == L"open");
                CHECK(RegReadString(s.place.root, s.place.Path(made + L"\\shell\\open\\command"), L"") ==
                      L"\"C:\\Tools\\xyz.exe\" \"%1\"");
                CHECK(RegReadString(s.place.root, s.place.Path(made + L"\\DefaultIcon"), L"") ==
                      L"C:\\Tools\\xyz.exe,1");
                return result.written == 1;
            });
        CHECK(run.changed);
        CHECK(run.restored);
        CHECK(run.differenceAfterRestore.empty());
        // Restoring removes only the class it made, leaving the existing xyzfile untouched.
        if (taken)
            CHECK(RegReadString(s.place.root, s.place.Path(L"xyzfile"), L"") == L"Somebody else's class");
    }
}

TEST_CASE("file associator: a command value of another type is not overwritten") {
    FaScene s;
    s.Type(L".odd", L"oddfile", L"Odd", L"x.exe %1");
    // The command becomes a number value, which Write must refuse and leave unchanged.
    REQUIRE(RegWriteInteger(s.place.root, s.place.Path(L"oddfile\\shell\\open\\command"), L"", 5));
    s.engine.Read();
    auto* row = s.Row(L"odd");
    REQUIRE(row);
    row->Data.Command = L"y.exe %1";
    CHECK_FALSE(s.engine.Write(row->Data));
    CHECK(RegReadInteger(s.place.root, s.place.Path(L"oddfile\\shell\\open\\command"), L"") == 5);
    // Without a backup file nothing is written at all.
    const auto result = s.engine.ApplyChanges(L"");
    CHECK(result.written == 0);
}

TEST_CASE("file associator: type-ahead search and its thread") {
    (void)App();  // this thread is the GUI thread
    FaScene s;
    // Sorted by extension the rows are m3u, mp2, mp3, mpg and txt, which decides what each key
    // finds.
    for (const wchar_t* ext : {L".mp2", L".mp3", L".mpg", L".txt", L".m3u"})
        s.Type(ext, std::wstring(ext + 1) + L"file", L"Media", L"%1");
    s.engine.Read();

    SUBCASE("keys typed in quick succession extend the search; a pause of a second starts anew") {
        // "m" finds m3u first in sort order, "mp" finds mp2 and "mp3" finds mp3; the found row is
        // the only one selected and also focused.
        CHECK(s.engine.DefaultEvent_KeyPress(L'm')->Data.Display_Endung == L"m3u");
        CHECK(s.engine.DefaultEvent_KeyPress(L'p')->Data.Display_Endung == L"mp2");
        auto* found = s.engine.DefaultEvent_KeyPress(L'3');
        REQUIRE(found);
        CHECK(found->Data.Display_Endung == L"mp3");
        CHECK(s.rows.SelectedCount() == 1);
        CHECK(s.rows.GetFirstSelected() == found);
        CHECK(s.rows.FocusedNode() == found);
        CHECK(s.engine.SearchText() == L"mp3");
        // Waiting past one second while pumping messages clears the search text, so "t" starts a
        // new search.
        PumpFor(1300);
        CHECK(s.engine.SearchText().empty());
        CHECK(s.engine.DefaultEvent_KeyPress(L't')->Data.Display_Endung == L"txt");
    }
    SUBCASE("hidden rows are skipped; Enter and the arrow codes do nothing") {
        s.engine.Filter(L"mp2, txt");
        // The filter hides m3u, so "m" now lands on mp2. Enter (13) finds nothing and leaves the
        // text as it was.
        CHECK(s.engine.DefaultEvent_KeyPress(L'm')->Data.Display_Endung == L"mp2");
        CHECK(s.engine.DefaultEvent_KeyPress(13) == nullptr);
        CHECK(s.engine.SearchText() == L"m");
    }
    SUBCASE("ending the search joins the thread; the typed text is never cleared afterwards") {
        // "x" matches no row but still leaves the clearing pending.
        s.engine.DefaultEvent_KeyPress(L'x');
        CHECK(s.engine.KeySearchPending());
        s.engine.EndKeySearch();
        CHECK_FALSE(s.engine.KeySearchPending());
        CHECK(FaKeySearchThread::LiveThreads() == 0);
        // After EndKeySearch no clearing runs, so the text stays "x" past the second.
        PumpFor(1200);
        CHECK(s.engine.SearchText() == L"x");
    }
}

TEST_CASE("file associator: an engine going away ends its pending type-ahead thread") {
    (void)App();
    TFileAssociator::Model rows;
    ScratchKey scratch;
    // A classes key "C" holding only .abc is enough for one row to search.
    REQUIRE(RegWriteString(scratch.Root(), scratch.Sub(L"C\\.abc"), L"", L"abcfile"));
    {
        TFileAssociator engine(rows, {scratch.Root(), scratch.Sub(L"C")});
        engine.Read();
        REQUIRE(engine.DefaultEvent_KeyPress(L'a'));
        // The engine is destroyed at the end of this block with its type-ahead thread still
        // pending.
        CHECK(FaKeySearchThread::LiveThreads() == 1);
    }
    CHECK(FaKeySearchThread::LiveThreads() == 0);
    PumpFor(1200);  // no call of the dead engine runs
}
