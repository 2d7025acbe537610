// maintenance/rc_engine_test.cpp — the registry optimizer's building blocks: findings and their
// duplicate index, per-category operations, exceptions and their file, descriptions.
#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/placeholder.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "maintenance/rc_descriptions.h"
#include "maintenance/rc_exceptions.h"
#include "maintenance/rc_rules.h"
#include "maintenance/rc_test_fixture.h"

// Finding creation: the full path is split at its last backslash into Filename and Folder, and
// excluded paths yield no node.
TEST_CASE("a finding splits its path and never names excluded files") {
    RcScratch rc;
    // The braced last argument is the deletion target; with false first it yields a value
    // deletion, which sets DeleteValue and leaves DeleteKey clear.
    auto* node = rc.engine.AddFinding(L"C:\\Tools\\App.exe", L"App", 1, 3, HKEY_LOCAL_MACHINE, L"K", L"V",
                                      {false, HKEY_LOCAL_MACHINE, L"K", L"V"});
    REQUIRE(node);
    CHECK(node->Data.Filename == L"App.exe");
    CHECK(node->Data.Folder == L"C:\\Tools");
    CHECK(node->Data.DeleteValue);
    CHECK_FALSE(node->Data.DeleteKey);
    // A new finding starts out checked.
    CHECK(node->IsChecked());
    // A system library under the Windows folder is refused, so AddFinding returns null and no row
    // is added.
    CHECK(rc.engine.AddFinding(L"C:\\Windows\\OLE32.DLL", L"x", 1, 3, HKEY_LOCAL_MACHINE, L"K", L"W",
                               {false, HKEY_LOCAL_MACHINE, L"K", L"W"}) == nullptr);
    // A path holding a wildcard is refused as well.
    CHECK(rc.engine.AddFinding(L"C:\\x\\*.exe", L"x", 1, 3, HKEY_LOCAL_MACHINE, L"K", L"W",
                               {false, HKEY_LOCAL_MACHINE, L"K", L"W"}) == nullptr);
}

// Presence tests: only paths on one of the engine's local drives are actually looked up.
TEST_CASE("file test trusts only local drives; missing local files are reported") {
    RcScratch rc;
    const std::wstring present = rc.Present(L"App\\here.exe");
    CHECK(rc.engine.FileIsPresent(present));
    CHECK_FALSE(rc.engine.FileIsPresent(rc.Missing(L"App\\gone.exe")));
    // A drive letter not among the local drives counts as present (network, removable, none).
    const wchar_t other = rc.engine.HDDS[0] == L'Q' ? L'R' : L'Q';
    CHECK(rc.engine.FileIsPresent(std::wstring(1, other) + L":\\nowhere\\gone.exe"));
    // A UNC path has no drive letter and counts as present even though it does not exist.
    CHECK(rc.engine.FileIsPresent(L"\\\\server\\share\\gone.exe"));
    // A folder is not a file.
    CHECK_FALSE(rc.engine.FileIsPresent(rc.folder.Path()));
    CHECK(rc.engine.FolderIsPresent(rc.folder.Path()));
    CHECK_FALSE(rc.engine.FolderIsPresent(rc.folder.Path() + L"\\gone"));
    // A UNC folder counts as present, as a UNC file does.
    CHECK(rc.engine.FolderIsPresent(L"\\\\server\\share\\"));
}

TEST_CASE("path cleaning") {
    RcScratch rc;
    const std::wstring present = rc.Present(L"Prog\\tool.exe");
    struct Case {
        std::wstring text;
        std::wstring path;
    };
    // A quoted path followed by arguments and an unquoted path followed by a switch both give the
    // bare path. A resource index after a library, a path under the Windows Installer folder and
    // empty text all give empty.
    const Case cases[] = {
        {L"\"" + present + L"\" /x \"%1\"", present},
        {present + L" -embedding", present},
        {L"C:\\x\\lib.dll\\1", L""},  // a resource through a file
        {L"C:\\Windows\\Installer\\{1234}\\icon.exe", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        CHECK(rc.engine.CleanFilePath(c.text) == c.path);
    // A rundll32 line never reads as a missing file.
    const std::wstring rundll = rc.engine.CleanFilePath(L"rundll32.exe shell32.dll,Control_RunDLL");
    // Either the cleaned text has no drive-path form, or the file it names is present; in both
    // cases no finding would result.
    CHECK((!HasDrivePathForm(rundll) || rc.engine.FileIsPresent(rundll)));
}

// Program Files replacement depends on the system description given to the engine.
TEST_CASE("Program Files of the native branch on 64-bit Windows") {
    ScratchKey scratch;
    TempFolder folder;
    TRegistryCleaner::Model model;
    RcSystem system = RcScratch::MakeSystem(folder);
    system.use64BitView = true;
    system.programW6432 = L"C:\\Program Files";
    TRegistryCleaner engine(model, system, RcScratch::MakeRoots(scratch));
    // The leading "@" is dropped and %ProgramFiles% becomes programW6432.
    CHECK(engine.ReplaceProgramFiles64(L"@%ProgramFiles%\\App\\a.dll") == L"C:\\Program Files\\App\\a.dll");
    // With major version 5, no mapping applies and the text comes back unchanged.
    system.windowsMajor = 5;
    TRegistryCleaner xp(model, system, RcScratch::MakeRoots(scratch));
    CHECK(xp.ReplaceProgramFiles64(L"%ProgramFiles%\\a.dll") == L"%ProgramFiles%\\a.dll");
}

namespace {
// Sets an environment variable for a test's scope and puts the old value back.
class ScopedEnvironment {
public:
    // Reads the old value into a 4096-character buffer. A result of 0 (unset or empty) or of 4096
    // and more (the value did not fit) records no old value, so the destructor then deletes the
    // variable.
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[4096];
        const DWORD length = GetEnvironmentVariableW(name, old, 4096);
        had_ = length > 0 && length < 4096;
        if (had_)
            old_ = old;
        SetEnvironmentVariableW(name, value.c_str());
    }
    // A null value deletes the variable; otherwise the saved text is put back.
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const wchar_t* name_;
    std::wstring old_;
    bool had_ = false;
};
}  // namespace

// With the 64-bit view, environment placeholders and system32 paths map to the 64-bit folders
// given in the system description.
TEST_CASE("paths of 64-bit entries name the 64-bit folders; those of 32-bit entries stay") {
    ScratchKey scratch;
    TempFolder folder;
    TRegistryCleaner::Model model;
    RcSystem system = RcScratch::MakeSystem(folder);
    system.use64BitView = true;
    system.programW6432 = folder.File(L"PF64");
    system.commonProgramW6432 = folder.File(L"PF64\\Common Files");
    system.systemFolder = folder.File(L"Windows\\system32");
    system.nativeSystemFolder = folder.File(L"Windows\\Sysnative");
    TRegistryCleaner engine(model, system, RcScratch::MakeRoots(scratch));

    // nativeSystemFolder, the target of every system32 mapping below.
    const std::wstring native = folder.File(L"Windows\\Sysnative");
    struct Case {
        std::wstring text, mapped;
    };
    // System32 under %SystemRoot% or %windir%, and a system32 folder path in any letter case, all
    // become the native folder. Each item of a semicolon list is mapped. %ProgramFiles(x86)%, a
    // "system32x" folder and empty text stay as they are.
    const Case cases[] = {
        {L"%CommonProgramFiles%\\x.dll", folder.File(L"PF64\\Common Files\\x.dll")},
        {L"\"%SystemRoot%\\System32\\a.exe\" /s", L"\"" + native + L"\\a.exe\" /s"},
        {L"%windir%\\system32\\b.dll", native + L"\\b.dll"},
        {folder.File(L"WINDOWS\\SYSTEM32\\c.dll"), native + L"\\c.dll"},
        {L"%ProgramFiles%\\a.dll;%ProgramFiles%\\b.dll",
         folder.File(L"PF64\\a.dll") + L";" + folder.File(L"PF64\\b.dll")},
        {L"%ProgramFiles(x86)%\\a.dll", L"%ProgramFiles(x86)%\\a.dll"},
        {folder.File(L"Windows\\system32x\\d.dll"), folder.File(L"Windows\\system32x\\d.dll")},
        {L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(engine.ReplaceProgramFiles64(c.text) == c.mapped);
    }

    // Files only in the 64-bit folders: a 64-bit entry finds them, a 32-bit entry names files that
    // are gone for the 32-bit programs it belongs to.
    for (const wchar_t* file :
         {L"PF64\\App\\only64.dll", L"PF64\\Common Files\\Shared\\c64.dll", L"Windows\\Sysnative\\n64.dll"})
        REQUIRE(WriteTestFile(folder.File(file), "x"));
    // The process environment now points the 32-bit placeholders at PF32, where none of the files
    // exist.
    const ScopedEnvironment programFiles(L"ProgramFiles", folder.File(L"PF32"));
    const ScopedEnvironment commonFiles(L"CommonProgramFiles", folder.File(L"PF32\\Common Files"));
    const std::wstring names[] = {L"%ProgramFiles%\\App\\only64.dll",
                                  L"%CommonProgramFiles%\\Shared\\c64.dll",
                                  folder.File(L"Windows\\system32\\n64.dll")};
    // The same three names go under both the native SharedDLLS key and its Wow6432Node twin.
    const std::wstring shared64 =
        scratch.Sub(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS");
    const std::wstring shared32 =
        scratch.Sub(L"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS");
    for (const std::wstring& name : names) {
        RegWriteString(scratch.Root(), shared64, name, L"");
        RegWriteString(scratch.Root(), shared32, name, L"");
    }
    // Per the comment above: the first call finds all three files through the 64-bit folders and
    // adds nothing, while the second reports all three as missing.
    engine.SEARCH_SHARED(1, 1, false);
    CHECK(model.Empty());
    engine.SEARCH_SHARED(2, 1, true);
    CHECK(model.TotalCount() == 3);
}

// Duplicate lookups match group, root and key (and value), letter case aside.
TEST_CASE("duplicate lookups ignore letter case and survive removals") {
    RcScratch rc;
    rc.engine.AddFinding({}, L"a", 7, 1, HKEY_USERS, L"S\\FileExts\\.abc", {},
                         {true, HKEY_USERS, L"S\\FileExts\\.abc", {}});
    rc.engine.AddFinding({}, L"b", 22, 9, HKEY_LOCAL_MACHINE, L"U\\App", L"InstallSource",
                         {false, HKEY_LOCAL_MACHINE, L"U\\App", L"InstallSource"});
    // The key is found although it is given in other letter case.
    CHECK(rc.engine.FindFindingByKey(7, HKEY_USERS, L"s\\fileexts\\.ABC"));
    // The same key under another group index is not a duplicate.
    CHECK_FALSE(rc.engine.FindFindingByKey(11, HKEY_USERS, L"S\\FileExts\\.abc"));
    // Nor is it one under another root.
    CHECK_FALSE(rc.engine.FindFindingByKey(7, HKEY_LOCAL_MACHINE, L"S\\FileExts\\.abc"));
    CHECK(rc.engine.FindFindingByKeyValue(22, HKEY_LOCAL_MACHINE, L"u\\app", L"installsource"));
    CHECK_FALSE(rc.engine.FindFindingByKeyValue(22, HKEY_LOCAL_MACHINE, L"U\\App", L"DisplayName"));
    // Once the model is cleared, the lookups must not return the removed nodes.
    rc.model.Clear();
    CHECK_FALSE(rc.engine.FindFindingByKey(7, HKEY_USERS, L"S\\FileExts\\.abc"));
}

// The ComboBoxIndex operations touch only findings with the given category index.
TEST_CASE("per-category counting, unchecking and removal") {
    RcScratch rc;
    CHECK(rc.engine.Count_ItemsWithThisComboBoxIndex(1) == 0);
    rc.engine.UnCheck_allItems_of_ComboBoxIndex(1);  // empty tree: nothing happens
    // Three findings in group 7: the first two with category index 1, the last with 2.
    for (int i = 0; i < 3; ++i)
        rc.engine.AddFinding({}, L"x", 7, i == 2 ? 2 : 1, HKEY_USERS, L"K" + std::to_wstring(i), {},
                             {true, HKEY_USERS, L"K" + std::to_wstring(i), {}});
    rc.engine.UnCheck_allItems_of_ComboBoxIndex(1);
    // Both category-1 findings still count after they were unchecked.
    CHECK(rc.engine.Count_ItemsWithThisComboBoxIndex(1) == 2);  // unchecked ones count too
    CHECK_FALSE(rc.model.GetFirst()->IsChecked());
    // The category-2 finding keeps its check.
    CHECK(rc.model.GetLast()->IsChecked());
    rc.model.GetFirst()->Data.RemoveFromTree = true;
    // Only the node flagged RemoveFromTree goes, which leaves two.
    rc.engine.RemoveDeletedFilesFromTree();
    CHECK(rc.model.TotalCount() == 2);
    // Neither remaining node is flagged, so this removes both.
    rc.engine.RemoveNONDeletedFilesFromTree();
    CHECK(rc.model.Empty());
}

// An exception row matches a finding when its kind, root name, key and value equal the finding's
// deletion target, letter case aside.
TEST_CASE("exceptions match deletion targets without letter case") {
    RcScratch rc;
    rc.engine.AddFinding({}, L"k", 31, 1, HKEY_CLASSES_ROOT, L".abc", {},
                         {true, HKEY_CLASSES_ROOT, L".abc", {}});
    rc.engine.AddFinding(L"C:\\a\\b.dll", L"v", 1, 3, HKEY_LOCAL_MACHINE, L"Soft\\Shared", L"C:\\a\\b.dll",
                         {false, HKEY_LOCAL_MACHINE, L"Soft\\Shared", L"C:\\a\\b.dll"});
    rc.engine.AddFinding({}, L"k2", 31, 1, HKEY_CLASSES_ROOT, L".def", {},
                         {true, HKEY_CLASSES_ROOT, L".def", {}});
    RcExceptionList exceptions;
    // A key row in other letter case matches the ".abc" key finding.
    AddRCExceptionRow(1, L"HKEY_CLASSES_ROOT", L".ABC", exceptions, L"");
    // A value row matches the value finding; root, key and value all differ from it only in letter
    // case.
    AddRCExceptionRow(0, L"hkey_local_machine", L"SOFT\\shared", exceptions, L"c:\\A\\B.DLL");
    AddRCExceptionRow(0, L"HKEY_CLASSES_ROOT", L".def", exceptions, L"");  // a value row never matches a key
    AddRCExceptionRow(2, L"HKEY_CLASSES_ROOT", L".def", exceptions, L"");  // no kind: matches nothing
    // Two findings are removed, and only the ".def" key finding stays.
    CHECK(rc.engine.Apply_Exceptions(exceptions) == 2);
    REQUIRE(rc.model.TotalCount() == 1);
    CHECK(rc.model.GetFirst()->Data.Delete_Key == L".def");
}

// The file holds four lines per record (kind, root, key, value).
TEST_CASE("exceptions file: four lines per record, tail ignored, empty list leaves no file") {
    TempFolder folder;
    const std::wstring file = folder.File(L"data\\rc_exceptions.txt");
    // Seven lines: the first four make one record with an empty value, and the last three are too
    // few for another record.
    REQUIRE(WriteTestFile(file, "1\r\nHKEY_CLASSES_ROOT\r\n.abc\r\n\r\nx\r\nHKEY_USERS\r\nS-1\\Soft\r\n"));
    RcExceptionList list;
    Load_RC_Exceptions(file, list);
    REQUIRE(list.size() == 1);  // seven lines: one record, the last three ignored
    CHECK(list[0].kind == RcExceptionKind::Key);
    CHECK(list[0].key == L".abc");
    CHECK(list[0].value.empty());

    AddRCExceptionRow(0, L"HKEY_LOCAL_MACHINE", L"Soft\\Sch\xF6n", list, L"W\xE4rme");
    AddRCExceptionRow(2, L"HKEY_USERS", L"K", list, L"");
    REQUIRE(Save_RC_Exceptions(file, list));
    const std::string saved = ReadTestFile(file);
    // The Latin characters have exact forms in the ANSI code page, so the file is written without
    // a byte-order mark.
    CHECK(saved.substr(0, 3) != "\xEF\xBB\xBF");
    CHECK(saved.find("2\r\n") == std::string::npos);  // the kindless row is written as a value
    RcExceptionList again;
    Load_RC_Exceptions(file, again);
    // The kindless row came back as a Value row, since the file only holds 0 or 1.
    REQUIRE(again.size() == 3);
    CHECK(again[1].key == L"Soft\\Sch\xF6n");
    CHECK(again[1].value == L"W\xE4rme");
    CHECK(again[2].kind == RcExceptionKind::Value);

    // A byte-order mark is honoured on reading.
    REQUIRE(WriteTestFile(file,
                          "\xEF\xBB\xBF"
                          "0\r\nHKEY_USERS\r\nK\r\nN\xC3\xA4\r\n"));
    // The UTF-8 bytes after the mark decode to the wide text, and the load replaces the list's
    // earlier three records.
    Load_RC_Exceptions(file, again);
    REQUIRE(again.size() == 1);
    CHECK(again[0].value == L"N\xE4");

    // Saving an empty list deletes the file rather than writing an empty one.
    REQUIRE(Save_RC_Exceptions(file, {}));
    CHECK(GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES);
    Load_RC_Exceptions(file, again);  // missing file: empty list
    CHECK(again.empty());
}

// Every case round-trips through save and load.
TEST_CASE("exceptions file: names outside the code page come back whole; ANSI files still read") {
    TempFolder folder;
    const std::wstring file = folder.File(L"rc_exceptions.txt");
    struct Case {
        std::wstring key, value;
        bool marked;  // written with the UTF-8 byte-order mark
    };
    // Plain ASCII is written without a mark; each other case holds characters the test expects
    // outside the code page, so it is written as UTF-8 with the mark.
    const Case cases[] = {
        {L"Software\\Plain", L"Name", false},
        {L"Software\\\x65E5\x672C\x8A9E", L"\x0416\x0438\x0437\x043D\x044C", true},  // CJK and Cyrillic
        {L"Software\\Emoji\xD83D\xDE00", L"", true},                                 // beyond the BMP
        {L"Software\\\x03A9mega", L"\x20AC", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        RcExceptionList list;
        // A first row, so that the tested record is read as the second group of four lines.
        AddRCExceptionRow(1, L"HKEY_CURRENT_USER", L"Software\\Before", list, L"");
        AddRCExceptionRow(0, L"HKEY_LOCAL_MACHINE", c.key, list, c.value);
        REQUIRE(Save_RC_Exceptions(file, list));
        const std::string saved = ReadTestFile(file);
        const bool marked = saved.compare(0, 3, "\xEF\xBB\xBF") == 0;
        if (c.marked)
            CHECK(marked);
        else
            CHECK_FALSE(marked);
        RcExceptionList again;
        Load_RC_Exceptions(file, again);
        REQUIRE(again.size() == 2);
        CHECK(again[1].key == c.key);
        CHECK(again[1].value == c.value);
        // The reloaded record still matches as a value exception for the same root, key and value.
        CHECK(MatchesRCException(false, L"HKEY_LOCAL_MACHINE", c.key, again, c.value));
    }
}

// Descriptions per finding kind, taken from the built-in message texts.
TEST_CASE("descriptions: sentence, detail line and icon per kind") {
    TTreeData_RegCleaner data;
    data.GroupIndex = 1;
    data.FullPath = L"C:\\Windows\\system32\\abc.dll";
    data.Filename = L"abc.dll";
    data.Folder = L"C:\\Windows\\system32";
    // Group 1: icon 1, the sentence holds the file name with no placeholder left, and the detail
    // line is the Folder.
    RcDescription shared = DescribeFinding(data);
    CHECK(shared.imageIndex == 1);
    CHECK(shared.text1.find(L"abc.dll") != std::wstring::npos);
    CHECK(shared.text1.find(L'%') == std::wstring::npos);
    CHECK(shared.text2 == L"C:\\Windows\\system32");

    // The snap-in sentence names value and snap-in; a "%Value" in the detail line stays.
    TTreeData_RegCleaner mmc;
    // Placeholders match without letter case, so "%VALUE" and "%displayname" are filled from Value
    // and DisplayName.
    mmc.GroupIndex = 15;
    mmc.Value = L"HelpTopic";
    mmc.DisplayName = L"Snap";
    mmc.FullPath = L"%Value";
    RcDescription snap = DescribeFinding(mmc, [](std::wstring_view key) {
        return key == L"MESSAGE_RC_DESC_GROUP_MMC" ? std::wstring(L"%VALUE of %displayname:")
                                                   : std::wstring();
    });
    CHECK(snap.text1 == L"HelpTopic of Snap:");
    // The detail line is the FullPath as it stands; no placeholders are filled there.
    CHECK(snap.text2 == L"%Value");
    CHECK(snap.imageIndex == 23);

    TTreeData_RegCleaner missingType;
    // For group 32, the detail line is the MissingKey.
    missingType.GroupIndex = 32;
    missingType.MissingKey = L"gonefile";
    CHECK(DescribeFinding(missingType).text2 == L"gonefile");

    TTreeData_RegCleaner lost;
    lost.GroupIndex = 9;
    lost.DisplayName = L"txt";
    lost.Filename = L"a.txt";
    CHECK(DescribeFinding(lost).text1.find(L"txt") != std::wstring::npos);
    CHECK(DescribeFinding(lost).text1.find(L'%') == std::wstring::npos);  // "%Displayname" replaced too

    // Group 19 has no description: icon 0 and both lines empty.
    TTreeData_RegCleaner unknown;
    unknown.GroupIndex = 19;
    unknown.DisplayName = L"x";
    RcDescription none = DescribeFinding(unknown);
    CHECK(none.imageIndex == 0);
    CHECK(none.text1.empty());
    CHECK(none.text2.empty());

    // Every kind that has a detail line ends its default sentence with a colon.
    for (int kind : {1,  2,  3,  4,  5,  6,  8,  9,  10, 12, 13, 15, 16, 17, 18, 20,
                     21, 22, 30, 32, 33, 34, 40, 41, 42, 43, 44, 46, 50, 51, 60}) {
        TTreeData_RegCleaner row;
        row.GroupIndex = kind;
        CAPTURE(kind);
        const RcDescription description = DescribeFinding(row);
        // Every listed kind has a non-empty default sentence.
        REQUIRE_FALSE(description.text1.empty());
        CHECK(description.text1.back() == L':');
    }
}

TEST_CASE("descriptions come from the message table: a loaded language's sentence is the one shown") {
    // FindMessage gives the table's entry itself, so writing through it changes the text a
    // lookup-less DescribeFinding uses.
    std::wstring* sentence = FindMessage(L"MESSAGE_RC_DESC_GROUP_SHARED");
    REQUIRE(sentence != nullptr);
    const std::wstring builtIn = *sentence;
    *sentence = L"The shared file %Filename is gone from:";
    TTreeData_RegCleaner data;
    data.GroupIndex = 1;
    data.Filename = L"abc.dll";
    data.Folder = L"C:\\Windows";
    const RcDescription described = DescribeFinding(data);
    *sentence = builtIn;
    CHECK(described.text1 == L"The shared file abc.dll is gone from:");
    // With the text restored, the sentence is the built-in one with only the file name filled in.
    CHECK(DescribeFinding(data).text1 == FillPlaceholder(builtIn, L"%Filename", L"abc.dll"));
}

TEST_CASE("lines are cut with an ellipsis to the room they have") {
    // Five pixels per character.
    auto width = [](std::wstring_view text) { return static_cast<int>(text.size()) * 5; };
    CHECK(FitWithEllipsis(L"short", 100, width) == L"short");
    // 30 pixels take "abc..." (6 × 5); "abcd..." would need 35.
    CHECK(FitWithEllipsis(L"abcdefghij", 30, width) == L"abc...");
    // 14 pixels are less than the 15 that "..." alone needs, so the result is empty.
    CHECK(FitWithEllipsis(L"abcdefghij", 14, width).empty());
}
