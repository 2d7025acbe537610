// The startup tuner page on a machine in miniature (both hives' Run keys below a scratch key, startup
// folders and the program folder in a temporary folder), driven through its handlers with a fake shell.
#include "performance/startup_tuner_page.h"

#include <doctest/doctest.h>

#include <shlobj.h>

#include "core/backup_journal.h"
#include "core/environment.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "performance/rate_online_dialog.h"
#include "performance/shell_link.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Members are built in declaration order, so temp exists before tool and other are made from it,
// and page comes last so it is destroyed before the shell it points to.
struct StPage {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    StartupTunerSetup setup;
    std::wstring tool = temp.File(L"Apps\\tool.exe");
    std::wstring other = temp.File(L"Apps\\other.exe");
    std::unique_ptr<TForm_ST> page;

    // Moves every place the page reads or writes below the scratch key or the temporary folder.
    // The page then touches neither the real Run keys nor the real startup folders, exceptions,
    // classes or product key.
    StPage() {
        InitEnvironmentGlobals();
        AutostartPlaces& places = setup.places;
        places.machineRoot = scratch.Root();
        places.machineSoftware = scratch.Sub(L"HKLM\\SOFTWARE");
        places.userRoot = scratch.Root();
        places.userSoftware = scratch.Sub(L"HKU\\SOFTWARE");
        places.windows64 = true;
        places.commonStartup = temp.File(L"Common Startup");
        places.userStartup = temp.File(L"User Startup");
        places.programFolder = temp.File(L"Program");
        places.exceptionsRoot = scratch.Root();
        places.exceptionsKey = scratch.Sub(L"Product\\Options\\ST_Exceptions");
        places.classesRoot = scratch.Root();
        places.classesPrefix = scratch.Sub(L"HKCR") + L"\\";
        setup.dataFolder = temp.File(L"Program\\data");
        setup.backupFolder = temp.File(L"Program\\Backups");
        setup.productRoot = scratch.Root();
        setup.productKey = scratch.Sub(L"Product");
        setup.serverBase = L"http://127.0.0.1:1";  // nothing listens there: every request is refused
        setup.machineIdRoot = scratch.Root();
        setup.cryptographyKey = scratch.Sub(L"Cryptography");
        setup.preloadingKey = scratch.Sub(L"Preloading");
        // Only these three folders are made here: startup.dat is written into the data folder
        // before the page opens.
        for (const std::wstring& folder : {places.commonStartup, places.userStartup, setup.dataFolder})
            SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        // The two files differ in content, so FileMd5Hex gives them different digests and a
        // ratings line matches only the rows that run its file.
        REQUIRE(WriteTestFile(tool, "MZ not really a program"));
        REQUIRE(WriteTestFile(other, "MZ another one"));
    }
    // Run(true, true) gives machineSoftware + "\Wow6432Node\Microsoft\Windows\CurrentVersion\Run".
    // Deactivated values of a Run key sit in its "not active" subkey.
    std::wstring Run(bool machine, bool wow = false) const {
        return (machine ? setup.places.machineSoftware : setup.places.userSoftware) +
               (wow ? L"\\Wow6432Node" : L"") + L"\\Microsoft\\Windows\\CurrentVersion\\Run";
    }
    // AutoStart is cleared so the one-shot timer never fires by itself; tests call
    // VeskThreadTimer_StarterTimer when they want it. The refresh after creation fills Rows, and
    // each call replaces and destroys the previous page.
    TForm_ST& Open() {
        page = std::make_unique<TForm_ST>(&shell, setup);
        page->AutoStart = false;
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Calls the change handler as a click in the tree would, so the information bar and the row
    // buttons follow the selection. It selects the first row with that display name and returns
    // nullptr when none has it, which tests REQUIRE against.
    TAutoStartManager::Node* Select(std::wstring_view name) const {
        page->Rows.ClearSelection();
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
            if (node->Data.DisplayName == name) {
                page->Rows.SetSelected(node, true);
                page->VirtualDrawTree_STChange();
                return node;
            }
        }
        return nullptr;
    }
    // Must run before Open, because the refresh reads startup.dat.
    void Ratings(const std::string& lines) const {
        REQUIRE(WriteTestFile(setup.dataFolder + L"\\startup.dat", lines));
    }
};

}  // namespace

// Six rows: three active Run values (machine, machine Wow6432Node, user), one in the user's "not
// active" subkey, and two shortcuts. So the running label shows 5.
TEST_CASE("startup tuner page: every kind of entry listed, rated from startup.dat, counted and filtered") {
    StPage s;
    RegWriteString(s.scratch.Root(), s.Run(true), L"Machine Tool", L"\"" + s.tool + L"\" -tray");
    RegWriteString(s.scratch.Root(), s.Run(true, true), L"Old Tool", s.other);
    RegWriteString(s.scratch.Root(), s.Run(false), L"User Tool", s.tool);
    RegWriteString(s.scratch.Root(), s.Run(false) + L"\\not active", L"Sleeping Tool", s.other);
    REQUIRE(CreateShortcut(s.setup.places.commonStartup + L"\\Common Link.lnk", s.tool, L""));
    REQUIRE(CreateShortcut(s.setup.places.userStartup + L"\\User Link.lnk", s.other, L""));
    // tool.exe: five votes, useless; other.exe: two votes (too few); then a later line wins for tool.exe.
    const std::string toolMd5 = FileMd5Hex(s.tool), otherMd5 = FileMd5Hex(s.other);
    REQUIRE(toolMd5.size() == 32);
    // Lines are digest;;name;;votes;average. The "garbage" line is skipped, and the last tool.exe
    // line (7 votes, 1.2) is the one its rows keep.
    s.Ratings(toolMd5 + ";;tool.exe;;5;3.00\r\n" + otherMd5 + ";;OTHER.EXE;;2;1.00\r\ngarbage\r\n" + toolMd5 +
              ";;TOOL.EXE;;7;1.2\r\n");
    TForm_ST& page = s.Open();

    CHECK(page.Rows.TotalCount() == 6);
    CHECK(page.Label_ST_Total.Caption() == L"6");
    CHECK(page.Label_ST_Running.Caption() == L"5");
    // Three rows run tool.exe, each matched by both lines.
    CHECK(page.Label_ST_Voted.Caption() == L"6");
    // The three tool.exe rows end with 7 votes and an average of 1.2, below the 1.60 limit, and
    // all three are active.
    CHECK(page.Label_ST_Unneeded.Caption() == L"3");
    CHECK(page.ComboBox_Filter_ST.Item(0) == MESSAGE_ST_FILTER0 + L" (6)");
    CHECK(page.ComboBox_Filter_ST.Item(1) == MESSAGE_ST_FILTER1 + L" (4)");
    CHECK(page.ComboBox_Filter_ST.Item(2) == MESSAGE_ST_FILTER2 + L" (2)");
    CHECK(page.ComboBox_Filter_ST.Item(3) == MESSAGE_ST_FILTER3 + L" (3)");
    CHECK(page.ComboBox_Filter_ST.Item(4) == MESSAGE_ST_FILTER4 + L" (3)");
    CHECK(page.ComboBox_Filter_ST.Item(6) == MESSAGE_SM_ST_UNNEEDED + L" (3)");
    auto* user = s.Select(L"User Tool");
    REQUIRE(user);
    // The later line's 7 and 1.2 replaced the earlier 5 and 3.00.
    CHECK(user->Data.Community_count == 7);
    CHECK(user->Data.Community_average == doctest::Approx(1.2f));
    CHECK(page.AdvToolBarButton_ST_Online.Enabled());
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGE_ST_ADVISE_DEACTIVATE) != std::wstring::npos);
    // Besides the advice, the bar names the Run key that holds the entry.
    CHECK(page.HTMLabel_Status.HTMLText().find(s.Run(false)) != std::wstring::npos);
    auto* old = s.Select(L"Old Tool");
    REQUIRE(old);
    // other.exe's only line carries two votes, and its rows keep a count of 0, so no verdict is
    // given.
    CHECK(old->Data.Community_count == 0);
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGE_ST_BEWERTUNG_NONE_V2) != std::wstring::npos);

    // The text filter within the shortcut item: only shortcut rows whose name holds the text.
    page.ComboBox_Filter_ST.SetItemIndex(2);
    page.CurvyEdit_Filter.SetText(L"user");
    page.ComboBox_Filter_STChange();
    std::vector<std::wstring> shown;
    page.Rows.ForEach([&](TAutoStartManager::Node& node) {
        if (node.IsVisible())
            shown.push_back(node.Data.DisplayName);
    });
    // The lower-case text still matches "User Link", so the text filter ignores case. User Tool is
    // no shortcut, and Common Link lacks the text.
    CHECK(shown == std::vector<std::wstring>{L"User Link"});
    // Refiltering keeps the chosen item, though the items' counts are rewritten.
    CHECK(page.ComboBox_Filter_ST.ItemIndex() == 2);
}

// The rules these cases pin down are as follows. The program's own entry is always needed. Fewer
// than 3 votes, or an average from 1.60 up to below 4.0, gives no verdict. Below 1.60 is useless
// and 4.0 or more is useful. The advice then depends on the check box: useless and active means
// deactivate, useful and off means activate, anything else means leave it.
TEST_CASE("startup tuner page: the verdict on a row") {
    struct Case {
        const char* name;
        bool untouchable;
        bool checked;
        std::int32_t count;
        float average;
        std::wstring expected;
    };
    const Case cases[] = {
        {"the program's own entry", true, true, 9, 1.0f, MESSAGE_ST_BEWERTUNG_NEEDED},
        {"too few votes", false, true, 2, 1.0f, MESSAGE_ST_BEWERTUNG_NONE_V2},
        {"1.60 lies above the limit", false, true, 3, 1.60f, MESSAGE_ST_BEWERTUNG_NONE_V2},
        {"useless and active", false, true, 3, 1.59f,
         MESSAGE_ST_BEWERTUNG_BAD + L"<br>" + MESSAGE_ST_ADVISE_DEACTIVATE},
        {"useless and off", false, false, 3, 1.59f,
         MESSAGE_ST_BEWERTUNG_BAD + L"<br>" + MESSAGE_ST_ADVISE_DONT_CHANGE},
        {"useful and active", false, true, 4, 4.0f,
         MESSAGE_ST_BEWERTUNG_GOOD + L"<br>" + MESSAGE_ST_ADVISE_DONT_CHANGE},
        {"useful and off", false, false, 4, 4.5f,
         MESSAGE_ST_BEWERTUNG_GOOD + L"<br>" + MESSAGE_ST_ADVISE_ACTIVATE},
        {"in between", false, true, 40, 3.99f, MESSAGE_ST_BEWERTUNG_NONE_V2},
    };
    // One model holds every case. Each row gets a check box so the node's check state, which
    // VerdictText reads beside the row's rating, is real.
    TAutoStartManager::Model rows;
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TTreeData_Autostart data;
        data.Untouchable = c.untouchable;
        data.Community_count = c.count;
        data.Community_average = c.average;
        auto* node = rows.AddChild(nullptr, data);
        rows.SetCheckType(node, CheckType::CheckBox);
        rows.WriteCheckState(node, c.checked ? CheckState::Checked : CheckState::Unchecked);
        CHECK(TForm_ST::VerdictText(*node, node->Data) == c.expected);
    }
}

TEST_CASE("startup tuner page: a deactivation through the page is undone by its backup") {
    StPage s;
    RegWriteString(s.scratch.Root(), s.Run(true), L"Machine Tool", s.tool);
    RegWriteString(s.scratch.Root(), s.Run(false), L"User Tool", s.tool);
    TForm_ST& page = s.Open();
    const RestoreRun run = RunRestoreRoundTrip(
        s.scratch.Root(), s.scratch.Sub(L"HKLM"), s.temp.File(L"Harness"), L"ST",
        [&](const std::wstring& regFile) {
            // The page's backup is pointed at the harness's file, so the harness restores from
            // what the deactivation recorded.
            page.ST->BackupFile = regFile;
            if (!s.Select(L"Machine Tool"))
                return false;
            page.MenuItem_ST_DeactivateClick();
            // The step counts as done only when the value has moved into "not active" and left the
            // Run key.
            return RegValueExists(s.scratch.Root(), s.Run(true) + L"\\not active", L"Machine Tool") &&
                   !RegValueExists(s.scratch.Root(), s.Run(true), L"Machine Tool");
        });
    CHECK(run.changed);
    CHECK(run.restored);
    CHECK(run.differenceAfterChange != L"");
    CHECK(run.differenceAfterRestore == L"");
    CHECK(s.shell.errors.empty());
}

TEST_CASE("startup tuner page: no backup, no change; the check box shows the entry's state again") {
    StPage s;
    RegWriteString(s.scratch.Root(), s.Run(true), L"Machine Tool", s.tool);
    // A folder below an existing file cannot be made, so the backup fails before anything is
    // changed.
    s.setup.backupFolder = s.tool + L"\\cannot be a folder";
    TForm_ST& page = s.Open();
    auto* node = s.Select(L"Machine Tool");
    REQUIRE(node);
    page.MenuItem_ST_DeactivateClick();
    // The failure is reported once, the registry value stays, and the check box is set back to the
    // entry's real state.
    CHECK(s.shell.errors.size() == 1);
    CHECK(node->IsChecked());
    CHECK(RegValueExists(s.scratch.Root(), s.Run(true), L"Machine Tool"));
}

TEST_CASE("startup tuner page: delete, edit and new entry ask first and keep what they replace") {
    StPage s;
    RegWriteString(s.scratch.Root(), s.Run(true), L"Machine Tool", s.tool);
    RegWriteString(s.scratch.Root(), s.Run(false), L"User Tool", s.other);
    TForm_ST& page = s.Open();

    // Delete: "No" changes nothing, "Yes" removes the value.
    REQUIRE(s.Select(L"User Tool"));
    // The fake shell answers every question with the value set here and records the question's
    // text.
    s.shell.answer = IDNO;
    page.AdvToolBarButton_ST_DeleteClick();
    CHECK(RegValueExists(s.scratch.Root(), s.Run(false), L"User Tool"));
    s.shell.answer = IDYES;
    page.AdvToolBarButton_ST_DeleteClick();
    CHECK_FALSE(RegValueExists(s.scratch.Root(), s.Run(false), L"User Tool"));
    // Only the machine entry is left after the deletion.
    CHECK(page.Rows.TotalCount() == 1);
    REQUIRE(s.shell.questions.size() == 2);
    CHECK(s.shell.questions[0].find(L"\"User Tool\"") != std::wstring::npos);

    // Edit: the same text asks nothing; a new one is written after the question.
    REQUIRE(s.Select(L"Machine Tool"));
    // Returning the command unchanged counts as no edit: no question is asked and nothing is
    // written.
    page.AskCommandLine = [&](const std::wstring& command) { return std::optional<std::wstring>(command); };
    page.AdvToolBarButton_ST_EditClick();
    CHECK(s.shell.questions.size() == 2);
    page.AskCommandLine = [&](const std::wstring&) {
        return std::optional<std::wstring>(s.other + L" /min");
    };
    REQUIRE(s.Select(L"Machine Tool"));
    page.AdvToolBarButton_ST_EditClick();
    CHECK(s.shell.questions.size() == 3);
    CHECK(RegReadString(s.scratch.Root(), s.Run(true), L"Machine Tool") == s.other + L" /min");

    // New entry over an existing name: the old command is in the page's backup first.
    page.AskNewEntry = [&] {
        // allUsers true puts the entry in the machine Run key, over the existing Machine Tool
        // value.
        return std::optional<NewStartupEntry>(NewStartupEntry{L"Machine Tool", s.tool, true});
    };
    page.AdvToolBarButton_ST_NewClick();
    CHECK(RegReadString(s.scratch.Root(), s.Run(true), L"Machine Tool") == s.tool);
    REQUIRE_FALSE(page.ST->BackupFile.empty());
    const std::string backup = ReadTestFile(page.ST->BackupFile);
    // The backup is read as little-endian UTF-16, two bytes per character, dropping an odd last
    // byte, so the old "/min" command can be searched for.
    std::wstring wide;
    for (std::size_t i = 0; i + 1 < backup.size(); i += 2)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(backup[i]) |
                                     (static_cast<unsigned char>(backup[i + 1]) << 8));
    CHECK(wide.find(L"/min") != std::wstring::npos);
    auto* added = s.Select(L"Machine Tool");
    REQUIRE(added);
    // The replaced entry is listed again as a machine Run row and is active.
    CHECK(added->Data.AutostartType == kAutostartMachineRun);
    CHECK(added->IsChecked());
    CHECK(s.shell.errors.empty());
}

TEST_CASE("startup tuner page: exceptions are named in upper case and shown instead of the verdict") {
    StPage s;
    RegWriteString(s.scratch.Root(), s.Run(false), L"Lower tool", s.tool);
    s.Ratings(FileMd5Hex(s.tool) + ";;tool.exe;;5;1.0\r\n");
    TForm_ST& page = s.Open();
    // tool.exe has 5 votes at 1.0, so the one active row counts as unneeded before it becomes an
    // exception.
    CHECK(page.Label_ST_Unneeded.Caption() == L"1");
    REQUIRE(s.Select(L"Lower tool"));
    page.MenuItem_ST_AddToExceptionClick();
    // The exception is stored under the display name in upper case with the value 1.
    CHECK(RegReadInteger(s.scratch.Root(), s.setup.places.exceptionsKey, L"LOWER TOOL") == 1);
    auto* node = s.Select(L"Lower tool");
    REQUIRE(node);
    CHECK(node->Data.is_Exception);
    // An exception is no longer counted among the unneeded rows.
    CHECK(page.Label_ST_Unneeded.Caption() == L"0");
    // The popup handler enables only the exception item that fits the selected row.
    page.AdvPopupMenu_STPopup();
    for (const MenuItem& item : page.AdvPopupMenu_ST.Items) {
        if (item.name == L"MenuItem_ST_AddToException")
            CHECK_FALSE(item.enabled);
        if (item.name == L"MenuItem_ST_RemoveException")
            CHECK(item.enabled);
    }
    page.MenuItem_ST_RemoveExceptionClick();
    CHECK_FALSE(RegValueExists(s.scratch.Root(), s.setup.places.exceptionsKey, L"LOWER TOOL"));
}

TEST_CASE("startup tuner page: ratings download and online rating report what failed") {
    StPage s;
    RegWriteString(s.scratch.Root(), s.Run(false), L"User Tool", s.tool);
    s.Ratings(FileMd5Hex(s.tool) + ";;tool.exe;;5;4.5\r\n");
    TForm_ST& page = s.Open();

    // The automatic download of the day fails silently, keeps the old file and records no day.
    page.VeskThreadTimer_StarterTimer();
    CHECK(s.shell.errors.empty());
    CHECK_FALSE(RegValueExists(s.scratch.Root(), s.setup.productKey, L"LastDownload_ST"));
    CHECK(page.Label_ST_Voted.Caption() == L"1");
    CHECK(page.AdvGlowButton_ST_DownloadDB.Enabled());
    // Asked for, the failure is shown with its code.
    page.AdvGlowButton_ST_DownloadDBClick();
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0].find(MESSAGE_ERROR_DOWNLOAD) == 0);
    // On a refused connection no HTTP status exists, so the reported code is 0.
    CHECK(s.shell.errors[0].find(L"Code: 0") != std::wstring::npos);
    // A failed download leaves the listed rows in place.
    CHECK(page.Rows.TotalCount() == 1);

    // Cancelled: nothing is sent; a star: the refused connection is reported.
    REQUIRE(s.Select(L"User Tool"));
    std::wstring asked;
    page.AskRating = [&](const std::wstring& name) {
        asked = name;
        // kNoRating stands for a cancelled dialog: nothing is sent and no error is shown.
        return kNoRating;
    };
    page.AdvToolBarButton_ST_OnlineClick();
    CHECK(asked == L"User Tool");
    CHECK(s.shell.errors.size() == 1);
    page.AskRating = [](const std::wstring&) { return 4; };
    page.AdvToolBarButton_ST_OnlineClick();
    REQUIRE(s.shell.errors.size() == 2);
    CHECK(s.shell.errors[1].find(MESSAGE_RATINGDIALOG_ERROR) == 0);
    // The rating made a machine id and kept it.
    CHECK(RegReadString(s.scratch.Root(), s.setup.preloadingKey, L"ID").size() == 38);
}

TEST_CASE("startup tuner page: the file the properties step opens") {
    InitEnvironmentGlobals();
    // Results are compared in upper case, so the case of the folder globals and of the input does
    // not matter.
    const std::wstring system = UpperAscii(gSystemFolder);
    struct Case {
        std::wstring command;
        std::wstring expected;
    };
    // The cases cover these forms. A quoted path drops its arguments, and a DLL drops its
    // ",entry". A bare program name is found in the Windows folder. rundll32's first argument
    // becomes the DLL in the system folder. Words naming no file give an empty result.
    const Case cases[] = {
        {L"\"C:\\Program Files\\Tool\\tool.exe\" -tray", L"C:\\PROGRAM FILES\\TOOL\\TOOL.EXE"},
        {L"c:\\tools\\helper.dll,Start", L"C:\\TOOLS\\HELPER.DLL"},
        {L"notepad.exe", UpperAscii(gWindowsFolder) + L"\\NOTEPAD.EXE"},
        {L"rundll32.exe shell32,Control_RunDLL", system + L"\\SHELL32.DLL"},
        {L"just some words", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(Narrow(c.command));
        CHECK(UpperAscii(TForm_ST::PropertiesFileOf(c.command)) == c.expected);
    }
}

// The last star clicked is the rating. Cancel clears OK, and only Ok sets the modal result.
TEST_CASE("rating dialog: Ok only after a star; cancelled means no rating") {
    auto dialog = CreateForm<TForm_RateOnline>();
    CHECK(dialog->Rating == kNoRating);
    CHECK_FALSE(dialog->Button_Ok.Enabled());
    dialog->ImageClick(2);
    dialog->ImageClick(4);
    CHECK(dialog->Rating == 4);
    CHECK(dialog->Button_Ok.Enabled());
    dialog->Button_CancelClick();
    CHECK_FALSE(dialog->OK);
    dialog->Button_OkClick();
    CHECK(dialog->OK);
    CHECK(dialog->ModalResult() == kModalOk);
}

TEST_CASE("startup tuner page: hostile Run values are listed and described without harm") {
    StPage s;
    const std::wstring run = s.Run(true);
    RegWriteString(s.scratch.Root(), run, L"Empty", L"");
    // Covers a value of 65000 characters and %1 %2 placeholders that a formatted message could
    // pick up.
    RegWriteString(s.scratch.Root(), run, L"Long", L"\"" + std::wstring(65000, L'x') + L".exe\" /%1 %2");
    RegWriteString(s.scratch.Root(), run, L"Quoted wrong", L"\"C:\\Program Files\\Tool\\tool.exe -tray");
    RegWriteString(s.scratch.Root(), run, L"Missing", L"C:\\Nowhere\\gone.exe");
    const std::uint8_t binary[] = {0xFF, 0x00, 0x41, 0x00, 0x00};
    // A REG_BINARY value is listed beside the string values.
    REQUIRE(RegWriteValue(s.scratch.Root(), run, L"Binary", binary, sizeof(binary), REG_BINARY));
    // startup.dat holds one line of 1000 separators and one with bytes that are not text; neither
    // may rate a row.
    REQUIRE(WriteTestFile(s.setup.dataFolder + L"\\startup.dat",
                          std::string(1000, ';') + "\r\n\xFF\xFE;;;;\r\n"));
    TForm_ST& page = s.Open();
    // All five values are listed, however odd their contents.
    CHECK(page.Rows.TotalCount() == 5);
    for (const wchar_t* name : {L"Empty", L"Long", L"Quoted wrong", L"Missing", L"Binary"}) {
        CAPTURE(std::string(name, name + std::wcslen(name)));
        auto* node = s.Select(name);
        REQUIRE(node);
        CHECK(node->Data.Community_count == 0);
        CHECK_FALSE(page.HTMLabel_Status.HTMLText().empty());
        // Opening the popup on each row must also get through without an error.
        page.AdvPopupMenu_STPopup();
    }
    CHECK(s.shell.errors.empty());
}

TEST_CASE(
    "startup tuner page: a browser helper object is switched through its Flags, never edited or deleted") {
    StPage s;
    const std::wstring ext = s.setup.places.userSoftware + L"\\Microsoft\\Windows\\CurrentVersion\\Ext";
    const std::wstring clsid = L"{11111111-0000-0000-0000-000000000001}";
    // A Stats key for the class below Ext is enough for the helper to be listed. Its name comes
    // from the class's default value, and its file comes from InprocServer32.
    REQUIRE(RegCreateKey(s.scratch.Root(), ext + L"\\Stats\\" + clsid + L"\\iexplore"));
    const std::wstring cls = s.setup.places.classesPrefix + L"CLSID\\" + clsid;
    REQUIRE(RegWriteString(s.scratch.Root(), cls, L"", L"Helper"));
    REQUIRE(RegWriteString(s.scratch.Root(), cls + L"\\InprocServer32", L"", s.tool));
    TForm_ST& page = s.Open();
    CHECK(page.ComboBox_Filter_ST.Item(5) == MESSAGE_ST_FILTER5 + L" (1)");
    auto* helper = s.Select(L"IE-PlugIn: Helper");
    REQUIRE(helper);
    REQUIRE(helper->Data.is_BHO);
    // A helper object can only be switched, so delete and edit are disabled. Calling the delete
    // handler anyway asks nothing.
    CHECK_FALSE(page.AdvToolBarButton_ST_Delete.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_ST_Edit.Enabled());
    page.AdvToolBarButton_ST_DeleteClick();
    CHECK(s.shell.questions.empty());
    page.MenuItem_ST_DeactivateClick();
    CHECK_FALSE(helper->IsChecked());
    // Deactivation writes Flags 1 under Ext\Settings for the class and clears the check box.
    CHECK(RegReadInteger(s.scratch.Root(), ext + L"\\Settings\\" + clsid, L"Flags") == 1);
    CHECK(s.shell.errors.empty());
}
