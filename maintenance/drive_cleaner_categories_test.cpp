/*
 * Tests the category loader, the on/off store and the exception lists, using files in a temporary
 * folder and a scratch registry key. One case loads a hand-made file that covers skipped sections,
 * entry numbering and flags, then saves and reloads the checks. Another feeds damaged and valid
 * files. A third holds the shipped data\dc.ini to the safety rules the engine relies on, and the
 * last covers adding, loading, saving and editing exception lists.
 */
#include "maintenance/drive_cleaner_categories.h"

#include <doctest/doctest.h>

#include <set>

#include "core/registry.h"
#include "maintenance/drive_cleaner_exceptions.h"
#include "maintenance/drive_cleaner_text.h"
#include "tests/support/fixtures.h"

namespace {
// Collects the records in the order ForEach visits them, which the checks below index by.
std::vector<const TTreeData_DC_Type*> Records(const DCTypeTree& tree) {
    std::vector<const TTreeData_DC_Type*> out;
    tree.ForEach([&](DCTypeTree::Node& node) { out.push_back(&node.Data); });
    return out;
}
}  // namespace

TEST_CASE("category file: sections, entries, flags and the on/off store") {
    TempFolder temp;
    ScratchKey key;
    const std::wstring ini = temp.File(L"dc.ini");
    // [No id] and [Zero] are skipped, so three categories load. Temp's entries stop at Dir3, which
    // has no Filter3, so Dir4 is never read.
    REQUIRE(WriteTestFile(ini,
                          "[ThisINI]\r\nMinVersion=10\r\n"
                          "[No id]\r\nDir1=C:\\X\r\nFilter1=*.*\r\n"
                          "[Zero]\r\nID=0\r\n"
                          "[Temp]\r\nID=5\r\nTranslate=1\r\n"
                          "Dir1=%TEMPDIR_USER%\r\nFilter1=*.*\r\nRecurse1=1\r\nRemoveEmptySubDirs1=1\r\n"
                          "Dir2=%TEMPDIR_ALL%\r\nFilter2=*.tmp\r\nRecurse2=2\r\n"
                          "Dir3=%WINDIR%\r\n"  // no Filter3: entries end here
                          "Dir4=%WINDIR%\\X\r\nFilter4=*.log\r\n"
                          "[Fixed]\r\nID=30\r\nHardcoded=1\r\nDir1=C:\\Y\r\nFilter1=*.*\r\n"
                          "[Logs]\r\nID=9\r\nDir1=%WINDIR%\r\nFilter1=*.log\r\n"
                          "DontAddTo_ManualScan_IgnoreThisFolders1=1\r\n"));
    const std::wstring onOff = key.Sub(L"dc-types");
    // Id 9 is stored off and 5 on. Id 30 has no value, so it loads checked.
    REQUIRE(RegWriteInteger(key.Root(), onOff, L"9", 0));
    REQUIRE(RegWriteInteger(key.Root(), onOff, L"5", 1));

    DCTypeTree tree;
    REQUIRE(Load_Ini_into_Tree(tree, ini, onOff, key.Root()) == 3);
    auto records = Records(tree);
    REQUIRE(records.size() == 3);
    const TTreeData_DC_Type& temps = *records[0];
    CHECK(temps.ID == 5);
    CHECK(temps.Display == L"Temp");
    CHECK(temps.UseTranslation);
    CHECK(temps.Group_Index_ComboBox == 1);
    REQUIRE(temps.EntryCount() == 2);
    CHECK(temps.Rekursiv[0]);
    CHECK(temps.RemoveEmptySubDirs[0]);
    CHECK_FALSE(temps.Rekursiv[1]);  // only 1 counts
    CHECK(temps.Filters[1] == L"*.tmp");
    CHECK(records[1]->Hardcoded);
    CHECK(records[1]->EntryCount() == 0);
    // Group indexes run 1, 2, 3 because the skipped sections take no position.
    CHECK(records[1]->Group_Index_ComboBox == 2);
    CHECK(records[2]->DontAddTo_ManualScan_IgnoreThisFolders[0]);
    CHECK(records[2]->Group_Index_ComboBox == 3);

    auto node = tree.GetFirst();
    CHECK(node->IsChecked());                                    // 5 stored as 1
    CHECK(tree.GetNext(node)->IsChecked());                      // hard-coded: never stored
    CHECK_FALSE(tree.GetNext(tree.GetNext(node))->IsChecked());  // 9 stored as 0

    // Saving: the key is replaced; a hard-coded category gets no value.
    tree.WriteCheckState(tree.GetFirst(), CheckState::Unchecked);
    // A value for an id that no category has; replacing the key on save has to remove it.
    REQUIRE(RegWriteInteger(key.Root(), onOff, L"77", 1));
    SaveTypesOnOff_From_Tree(tree, key.Root(), onOff);
    CHECK(RegValueExists(key.Root(), onOff, L"5"));
    CHECK(RegReadInteger(key.Root(), onOff, L"5") == 0);
    CHECK(RegReadInteger(key.Root(), onOff, L"9") == 0);
    CHECK_FALSE(RegValueExists(key.Root(), onOff, L"30"));
    CHECK_FALSE(RegValueExists(key.Root(), onOff, L"77"));
    // Reloading shows that the 0 now stored for id 5 unchecks the first category.
    DCTypeTree again;
    REQUIRE(Load_Ini_into_Tree(again, ini, onOff, key.Root()) == 3);
    CHECK_FALSE(again.GetFirst()->IsChecked());
}

TEST_CASE("a damaged or missing category file switches the drive cleaner off, nothing else") {
    TempFolder temp;
    ScratchKey key;
    DCTypeTree tree;
    struct Case {
        const char* text;
        int result;
    };
    // A missing [ThisINI], a version below 10, a non-numeric version and unreadable bytes all give
    // kDcIniDamaged. Version 11 loads one category.
    const Case cases[] = {
        {"[Temp]\r\nID=5\r\nDir1=C:\\T\r\nFilter1=*.*\r\n", kDcIniDamaged},  // no [ThisINI]
        {"[ThisINI]\r\nMinVersion=9\r\n[Temp]\r\nID=5\r\n", kDcIniDamaged},
        {"[ThisINI]\r\nMinVersion=ten\r\n[Temp]\r\nID=5\r\n", kDcIniDamaged},
        {"\x01\x02garbage\xff", kDcIniDamaged},
        {"[ThisINI]\r\nMinVersion=11\r\n[Temp]\r\nID=5\r\n", 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        const std::wstring ini = temp.File(L"dc" + UniqueTestName() + L".ini");
        REQUIRE(WriteTestFile(ini, c.text));
        // A leftover node is added before each load to show the loader empties the tree whatever
        // the result.
        tree.AddChild(nullptr);  // whatever was there goes
        CHECK(Load_Ini_into_Tree(tree, ini, key.Sub(L"dc-types"), key.Root()) == c.result);
        CHECK(tree.TotalCount() == static_cast<size_t>(c.result > 0 ? c.result : 0));
    }
    // A missing file counts as no categories, not as damage: it returns 0.
    CHECK(Load_Ini_into_Tree(tree, temp.File(L"missing.ini"), key.Sub(L"dc-types"), key.Root()) == 0);
    CHECK(tree.Empty());
}

TEST_CASE("the shipped category file: thirteen categories in order, every entry within the safety rules") {
    ScratchKey key;
    DCTypeTree tree;
    const std::wstring ini = TestDistFolder() + L"\\data\\dc.ini";
    // The shipped file holds thirteen categories, none hard-coded. Each has at least one entry and
    // is translated exactly where a translation key exists.
    REQUIRE(Load_Ini_into_Tree(tree, ini, key.Sub(L"dc-types"), key.Root()) == 13);
    std::vector<int> ids;
    for (const TTreeData_DC_Type* type : Records(tree)) {
        CAPTURE(std::string(type->Display.begin(), type->Display.end()));
        ids.push_back(type->ID);
        CHECK_FALSE(type->Hardcoded);
        CHECK(type->EntryCount() >= 1);
        CHECK(type->UseTranslation == !CategoryTranslationKey(type->ID).empty());
        for (size_t n = 0; n < type->EntryCount(); ++n) {
            const std::wstring& dir = type->Dirs[n];
            const std::wstring upper = UpperCased(dir);
            CAPTURE(std::string(dir.begin(), dir.end()));
            // Every folder is built from a macro or an environment variable, never a literal drive.
            CHECK(dir.front() == L'%');
            // No recursion at a drive root, the Windows or System folder or a profile's root.
            static const std::set<std::wstring> broad = {
                L"%ROOTDRIVE%", L"%WINDIR%",       L"%SYSDIR%",      L"%USERPROFILE%",
                L"%APPDATA%",   L"%LOCALAPPDATA%", L"%PROGRAMDATA%", L"%ALLUSERSPROFILE%"};
            // The match is against the whole folder text, so only an entry that names just the
            // macro, such as %WINDIR%, may not recurse; %WINDIR%\X may.
            if (broad.count(upper))
                CHECK_FALSE(type->Rekursiv[n]);
            // An entry at the drive root may only take FILE*.CHK files.
            if (upper == L"%ROOTDRIVE%")
                CHECK(UpperCased(type->Filters[n]) == L"FILE*.CHK");
            // Emptying subfolders only where the walk is recursive (the folder is a cache as a whole).
            if (type->RemoveEmptySubDirs[n])
                CHECK(type->Rekursiv[n]);
            // The installer-files action never comes from the shipped file's entries.
            CHECK(type->Filters[n] != kInstallerFilesAction);
        }
    }
    // The ids appear in kCategoryIdOrder, since the page maps positions to its buttons and icons.
    CHECK(ids == std::vector<int>(std::begin(kCategoryIdOrder), std::end(kCategoryIdOrder)));
}

TEST_CASE("exception lists: adding, files in every encoding, saving what the code page cannot hold") {
    DriveCleanerExceptions ex;
    // Adding trims and ignores case, so " temp " duplicates TEMP and a blank text is refused.
    // IndexOfIgnoreCase needs a whole match, so "tem" gives -1.
    CHECK(DriveCleanerExceptions::Add_To_Ausnahmen(L"TEMP", ex.Ausnahmen_Ordner));
    CHECK_FALSE(DriveCleanerExceptions::Add_To_Ausnahmen(L" temp ", ex.Ausnahmen_Ordner));
    CHECK_FALSE(DriveCleanerExceptions::Add_To_Ausnahmen(L"   ", ex.Ausnahmen_Ordner));
    CHECK(ex.Ausnahmen_Ordner.size() == 1);
    CHECK(DriveCleanerExceptions::IndexOfIgnoreCase(L"temp", ex.Ausnahmen_Ordner) == 0);
    CHECK(DriveCleanerExceptions::IndexOfIgnoreCase(L"tem", ex.Ausnahmen_Ordner) == -1);

    TempFolder temp;
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        std::wstring first;
    };
    // Each case gives one encoding and the first entry it must yield. The ANSI list also carries a
    // duplicate that differs only in case.
    const Case cases[] = {
        {"THUMBS.DB\r\nc:\\x\\a.tmp\r\nthumbs.db\r\n\r\n"s, L"THUMBS.DB"},  // ANSI; the duplicate dropped
        {"\xEF\xBB\xBF\xC3\x9C"s + "ber.tmp\r\n"s, L"\u00DCber.tmp"},       // UTF-8 with its mark
        {"\xFF\xFE"s + "A\0.\0T\0M\0P\0\r\0\n\0"s, L"A.TMP"},               // UTF-16LE with its mark
    };
    for (const Case& c : cases) {
        const std::wstring files = temp.File(L"DC-Files2.txt");
        REQUIRE(WriteTestFile(files, c.bytes));
        // The folder list's file is missing, so the folder list comes back empty each time.
        ex.Load_AusnahmeListen_FromFiles(files, temp.File(L"missing.txt"));
        REQUIRE_FALSE(ex.Ausnahmen_Files.empty());
        CHECK(ex.Ausnahmen_Files[0] == c.first);
        CHECK(ex.Ausnahmen_Ordner.empty());
    }

    // Round trip: a plain list stays in the ANSI code page; one with a character outside it is kept
    // whole (UTF-8 with its mark) instead of coming back as "?" that would match nothing.
    ex.Ausnahmen_Files = {L"THUMBS.DB"};
    ex.Ausnahmen_Ordner = {L"\\\u65E5\u672C\\", L"\\Cache\\"};
    const std::wstring files = temp.File(L"F.txt"), folders = temp.File(L"D.txt");
    REQUIRE(ex.Save_AusnahmeListen_ToFiles(files, folders));
    // The plain list is saved as bare ANSI bytes with CRLF line ends.
    CHECK(ReadTestFile(files) == "THUMBS.DB\r\n");
    DriveCleanerExceptions back;
    back.Load_AusnahmeListen_FromFiles(files, folders);
    CHECK(back.Ausnahmen_Files == ex.Ausnahmen_Files);
    CHECK(back.Ausnahmen_Ordner == ex.Ausnahmen_Ordner);
    back.Rebuild_UpperCased_Ausnahmen();
    CHECK_FALSE(back.IsFolderAllowed(L"D:\\\u65E5\u672C\\x\\"));
    CHECK_FALSE(back.IsFolderAllowed(L"c:\\users\\a\\cache\\"));
    CHECK(back.IsFolderAllowed(L"c:\\users\\a\\caches\\"));

    // The options dialog's view of the lists.
    back.SetItems({{L"b.tmp", true}, {L"\\A\\", false}, {L"B.TMP", true}});
    CHECK(back.Ausnahmen_Files == std::vector<std::wstring>{L"b.tmp"});
    auto items = back.Items();
    REQUIRE(items.size() == 2);
    CHECK(items[0].text == L"\\A\\");
    CHECK_FALSE(items[0].isFile);
}
