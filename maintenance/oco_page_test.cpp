// Tests of the one-click optimizer on fixtures of all three cleaners (a browser cache in a profile of
// the test, a junk tree with a category file, a scratch registry): both working methods, the details
// view and the review delete, a stop at each cleaner, a registry backup that cannot be made, and all
// cleaners switched off.
#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/registry.h"
#include "interface_kit/messages.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/oco_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/fake_shell_services.h"
#include "shell/page_flags.h"
#include "tests/support/fixtures.h"

namespace {

// Key path of the shared-library entries; the fixture writes them inside the scratch key's HKLM
// branch.
const std::wstring kShared = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The options: the cleaners and the method; of the internet cleaner's steps only the Chrome cache.
// Every setting a page reads is reported, so a test can press Stop while a page works.
class OcoSettings : public LiveSettings {
public:
    // Option names that read as false, used to switch cleaners off.
    std::set<std::wstring> off;
    // Answers both method radio buttons: true picks method 1, false picks method 2.
    bool method1 = true;
    // Called at every read before the answer. The stop test uses it to press Stop from inside a
    // cleaner's search.
    std::function<void()> onRead;

    // The checks run in order: the method buttons, then the off set, then internet cleaner steps.
    // Any CheckBox_IC_ name not ending in _Warning is true only for the Chrome cache. Everything
    // else, including the warnings, gets its built-in value.
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (onRead)
            onRead();
        if (name == L"RadioButton_OCO_Methode1")
            return method1;
        if (name == L"RadioButton_OCO_Methode2")
            return !method1;
        if (off.contains(std::wstring(name)))
            return false;
        if (name.starts_with(L"CheckBox_IC_") && !name.ends_with(L"_Warning"))
            return name == L"CheckBox_IC_Chrome_Cache";
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    // Writes are ignored, so the answers never change during a test.
    void SetChecked(std::wstring_view, bool) override {}
};

// The main window's part: keeps the cleaner pages it makes, records the switches.
struct OcoShell : FakeShellServices {
    OcoSettings options;
    // std::less<> lets find take the string_view directly; a wstring key is built only when a page
    // is stored.
    std::map<std::wstring, std::unique_ptr<Form>, std::less<>> kept;
    std::vector<Form*> shown;
    LiveSettings& Settings() override { return options; }
    // Returns a page that is already kept. When create is set, it makes one of the three known
    // classes and keeps it; an unknown class or create false gives null and keeps nothing.
    Form* KeptPage(std::wstring_view className, bool create) override {
        if (auto found = kept.find(className); found != kept.end())
            return found->second.get();
        if (!create)
            return nullptr;
        std::unique_ptr<Form> page;
        if (className == L"TForm_IC")
            page = MakePage<TForm_IC>(this);
        else if (className == L"TForm_DC")
            page = MakePage<TForm_DC>(this);
        else if (className == L"TForm_RC")
            page = MakePage<TForm_RC>(this);
        if (!page)
            return nullptr;
        return (kept[std::wstring(className)] = std::move(page)).get();
    }
    // Records each page shown, in order, instead of switching.
    void ShowExistingPage(Form& page, bool) override { shown.push_back(&page); }
    template <class T>
    T* Page(const wchar_t* className) {
        return dynamic_cast<T*>(KeptPage(className, false));
    }
};

// Counts only files, not folders, directly inside folder that match mask; a missing folder or no
// match gives 0.
std::size_t CountFiles(const std::wstring& folder, const wchar_t* mask = L"*") {
    std::size_t files = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\" + mask).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        files += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// The three cleaners' data: 12 cached files of Chrome, 20 *.tmp files among 100, three shared-library
// entries naming missing files.
struct OcoFixture {
    // temp and scratch come first, because the path members below are built from them in
    // declaration order.
    TempFolder temp;
    ScratchKey scratch;
    std::wstring local = temp.File(L"user\\Local\\");
    std::wstring roaming = temp.File(L"user\\Roaming\\");
    std::wstring cache = local + L"Google\\Chrome\\User Data\\Default\\Cache";
    std::wstring junk = temp.File(L"junk");
    std::wstring data = temp.File(L"data");
    std::wstring backups = temp.File(L"Backups");
    std::wstring shared = scratch.Sub(L"HKLM\\" + kShared);

    OcoFixture() {
        // Parents come before children, since CreateDirectoryW makes one level at a time.
        for (const std::wstring& folder : {temp.File(L"user"), roaming, local, local + L"Google",
                                           local + L"Google\\Chrome", local + L"Google\\Chrome\\User Data",
                                           local + L"Google\\Chrome\\User Data\\Default", cache, data})
            CreateDirectoryW(folder.c_str(), nullptr);
        // Twelve files of 1000 bytes each, named f_00100 to f_00111.
        for (int i = 0; i < 12; ++i)
            WriteTestFile(cache + L"\\f_00" + std::to_wstring(100 + i), std::string(1000, 'x'));
        MakeFileTree(junk, 100, 10);  // 10 *.tmp, 10 *.log ... among 100
        // Each wchar_t is cut to one char, so the path reaches the ini unchanged only when it is
        // ASCII.
        std::string folder;
        for (wchar_t c : junk)
            folder += static_cast<char>(c);
        // Two recursive categories over the junk tree, *.tmp (ID 1) and *.log (ID 2): 20 of its
        // 100 files.
        WriteTestFile(data + L"\\dc.ini", "[ThisINI]\r\nMinVersion=10\r\n[Temp]\r\nID=1\r\nDir1=" + folder +
                                              "\r\nFilter1=*.tmp\r\nRecurse1=1\r\n[Logs]\r\nID=2\r\nDir1=" +
                                              folder + "\r\nFilter1=*.log\r\nRecurse1=1\r\n");
        // Each value name is the path of a file that is never created, so the registry optimizer
        // finds all three.
        for (const wchar_t* gone : {L"gone1.dll", L"gone2.dll", L"gone3.dll"})
            RegWriteInteger(scratch.Root(), shared, temp.File(gone), 1);
    }

    // Files directly in junk plus every file in its subfolders, at any depth.
    std::size_t JunkFiles() const { return CountFiles(junk) + CountFilesDeep(junk); }
    static std::size_t CountFilesDeep(const std::wstring& root) {
        std::size_t files = 0;
        WIN32_FIND_DATAW d;
        HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &d);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            // Skips files and any name starting with a dot, which covers "." and "..".
            if (d.cFileName[0] == L'.' || !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                continue;
            files += CountFiles(root + L"\\" + d.cFileName) + CountFilesDeep(root + L"\\" + d.cFileName);
        } while (FindNextFileW(find, &d));
        FindClose(find);
        return files;
    }
    // 3 before the registry optimizer deletes and 0 after.
    std::size_t SharedEntries() const {
        std::size_t n = 0;
        for (const wchar_t* gone : {L"gone1.dll", L"gone2.dll", L"gone3.dll"})
            n += RegValueExists(scratch.Root(), shared, temp.File(gone)) ? 1 : 0;
        return n;
    }

    // Points a cleaner page at the fixture (the optimizer's PreparePage).
    void Prepare(CleanerPage& page) {
        // The internet cleaner gets an engine over the fixture's profile folders and a scratch
        // TypedURLs key.
        if (auto* ic = dynamic_cast<TForm_IC*>(&page)) {
            ic->UseEngine([this](IcFindings& findings) {
                IcEnvironment environment;
                environment.roaming = roaming;
                environment.local = local;
                environment.typedUrlsKey = scratch.Sub(L"TypedURLs");
                environment.typedUrlsRoot = scratch.Root();
                return std::make_unique<TInternetCleaner>(findings, std::move(environment));
            });
            ic->UseSafeCookiesFile(temp.File(L"SafeCookies.txt"));
        } else if (auto* dc = dynamic_cast<TForm_DC*>(&page)) {
            // The drive cleaner reads its categories from the fixture's data folder, and its drive
            // list is emptied.
            dc->DataFolder = data;
            dc->ReloadSettings();
            dc->Drives.clear();
        } else if (auto* rc = dynamic_cast<TForm_RC*>(&page)) {
            // The registry optimizer sees the temp folder's drive letter and three roots in the
            // scratch key. The backup folder is read from the fixture when each page is prepared,
            // so a test can change it first.
            RcSystem system;
            system.localDrives = std::wstring(1, temp.Path()[0]);
            system.fontsFolder = temp.File(L"Fonts");
            RcRoots roots;
            roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
            roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
            roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
            rc->UseMachine(system, roots);
            rc->BackupFolder = backups;
            rc->ExceptionsFile = temp.File(L"rc_exceptions.txt");
        }
    }

    std::unique_ptr<TForm_OCO> MakeOptimizer(OcoShell& shell) {
        auto page = MakePage<TForm_OCO>(&shell);
        // The test starts the run itself, and every cleaner page made during the run is prepared
        // for this fixture.
        page->AutoStart = false;
        page->PreparePage = [this](CleanerPage& cleaner) { Prepare(cleaner); };
        return page;
    }
};

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

}  // namespace

TEST_CASE("one click, method 1: each cleaner searches and deletes in turn, and its row counts what went") {
    OcoFixture fixture;
    OcoShell shell;
    auto oco = fixture.MakeOptimizer(shell);
    REQUIRE(fixture.JunkFiles() == 100);
    REQUIRE(fixture.SharedEntries() == 3);

    oco->AdvGlowButton_Dummy_StartClick();

    CHECK(oco->All_DONE);
    CHECK_FALSE(oco->Stopped());
    CHECK(CountFiles(fixture.cache) == 0);
    // The drive cleaner's 20 findings go; 80 of the 100 files stay.
    CHECK(fixture.JunkFiles() == 80);  // the *.tmp and *.log files
    CHECK(fixture.SharedEntries() == 0);
    for (int row = 0; row < kOcoRows; ++row) {
        CAPTURE(row);
        CHECK(oco->Row(row).Done);
        CHECK(oco->Row(row).Deleted);
        CHECK(oco->Row(row).NotDeleted.empty());
        CHECK(oco->Row(row).details->Visible());
        CHECK(oco->PageOf(row)->OCO_MODE);
    }
    CHECK(oco->Row(kOcoIC).found->Caption() == L"12");
    CHECK(oco->Row(kOcoIC).deleted->Caption() == L"12");
    CHECK(oco->Row(kOcoDC).found->Caption() == L"20");
    CHECK(oco->Row(kOcoDC).deleted->Caption() == L"20");
    CHECK(oco->Row(kOcoRC).deleted->Caption() == L"3");
    // 12 cached files + 20 junk files + 3 registry entries.
    CHECK(oco->TotalFound() == 35);
    CHECK(oco->HTMLabel_Status.HTMLText() == MESSAGEHTML_OCO_ALLDONE_DELETED_CX9);
    CHECK(oco->InfoBarIcon() == 201);
    CHECK(oco->InfoBarColorState() == 1);
    // After the run, switching is unlocked again and the maintenance mark is restored.
    CHECK_FALSE(shell.locked);
    CHECK_FALSE(gMaintenanceRunning);
    CHECK(shell.errors.empty());
    CHECK_FALSE(oco->AdvToolBarButton_Stop.Enabled());
    CHECK(oco->AdvGlowButton_Mainmenu.Enabled());
}

TEST_CASE("one click, method 2: nothing goes before the review; the details view and the review delete") {
    OcoFixture fixture;
    OcoShell shell;
    shell.options.method1 = false;
    auto oco = fixture.MakeOptimizer(shell);

    // Method 2 deletes nothing during the run and waits for review with all 35 findings in bold.
    oco->AdvGlowButton_Dummy_StartClick();
    CHECK(fixture.JunkFiles() == 100);
    CHECK(CountFiles(fixture.cache) == 12);
    CHECK(fixture.SharedEntries() == 3);
    CHECK(oco->InfoBarIcon() == 200);
    CHECK(oco->InfoBarColorState() == 2);
    CHECK(Contains(oco->HTMLabel_Status.HTMLText(), L"<b>35</b>"));
    CHECK(oco->AdvToolBarButton_Delete.Visible());
    CHECK(oco->AdvToolBarButton_Delete.Enabled());
    CHECK(oco->DorranMouseImage3State_Delete.Visible());

    SUBCASE("the drive cleaner's details: one group unchecked there is kept, the rest goes") {
        oco->ShowDetails(kOcoDC);
        auto* dc = shell.Page<TForm_DC>(L"TForm_DC");
        REQUIRE(shell.shown == std::vector<Form*>{dc});
        CHECK(shell.locked);  // switching stays locked while the details are shown
        CHECK(gMaintenanceRunning);
        CHECK_FALSE(dc->AdvToolBarButton_Search.Visible());
        // Group 2 is the *.log category of the ini, 10 files.
        dc->UncheckGroup(2);                 // the user keeps the *.log files
        dc->AdvGlowButton_Mainmenu.Click();  // back to the optimizer
        CHECK(shell.shown.back() == oco.get());
        CHECK_FALSE(shell.locked);
        CHECK_FALSE(gMaintenanceRunning);
        // The row now counts checked findings: 20 − 10 = 10, and in all 12 + 10 + 3 = 25.
        CHECK(oco->Row(kOcoDC).found->Caption() == L"10");
        CHECK(Contains(oco->HTMLabel_Status.HTMLText(), L"<b>25</b>"));

        oco->AdvToolBarButton_DeleteClick();
        CHECK(oco->DELETE_DONE);
        // 100 − 10 *.tmp files = 90.
        CHECK(fixture.JunkFiles() == 90);  // the *.log files stay
        CHECK(CountFiles(fixture.cache) == 0);
        CHECK(fixture.SharedEntries() == 0);
        CHECK(oco->HTMLabel_Status.HTMLText() == MESSAGEHTML_OCO_ALLDONE_DELETED_CX9);
        CHECK_FALSE(oco->AdvToolBarButton_Delete.Enabled());
        CHECK_FALSE(shell.locked);

        // The deleted findings' details: a record without check boxes.
        oco->ShowDetails(kOcoDC);
        CHECK(dc->OCO_DELETE_DONE);
        CHECK(dc->CheckedCount() == 0);
        CHECK(dc->FindingCount() == 10);
        dc->AdvGlowButton_Mainmenu.Click();
    }
}

TEST_CASE("a stop ends the run: nothing of the stopped cleaner is deleted and no later cleaner starts") {
    struct Case {
        int row;
        bool method1;
    };
    // A stop in each cleaner under method 1, and in the drive cleaner under method 2.
    for (const Case c : {Case{kOcoIC, true}, Case{kOcoDC, true}, Case{kOcoRC, true}, Case{kOcoDC, false}}) {
        CAPTURE(c.row);
        CAPTURE(c.method1);
        OcoFixture fixture;
        OcoShell shell;
        shell.options.method1 = c.method1;
        auto oco = fixture.MakeOptimizer(shell);
        const wchar_t* classes[] = {L"TForm_IC", L"TForm_DC", L"TForm_RC"};
        bool pressed = false;
        // Stop, pressed while the chosen cleaner searches (it reads its settings as it goes).
        shell.options.onRead = [&] {
            auto* page = dynamic_cast<CleanerPage*>(shell.KeptPage(classes[c.row], false));
            if (!pressed && page && page->OperationRunning() && !page->SEARCH_COMPLETE) {
                pressed = true;
                oco->AdvToolBarButton_Stop.Click();
            }
        };

        oco->AdvGlowButton_Dummy_StartClick();

        REQUIRE(pressed);
        CHECK(oco->Stopped());
        CHECK(oco->Row(c.row).Stopped);
        CHECK_FALSE(oco->Row(c.row).Done);
        CHECK_FALSE(oco->Row(c.row).Deleted);
        for (int later = c.row + 1; later < kOcoRows; ++later) {
            // Later cleaners' pages are never made, and their rows show the aborted text.
            CHECK(shell.KeptPage(classes[later], false) == nullptr);
            CHECK(oco->Row(later).found->Caption() == MESSAGE_OCO_SHORTSTATUS_ABORTED);
        }
        for (int before = 0; before < c.row; ++before)
            CHECK(oco->Row(before).Deleted == c.method1);
        // What the stopped cleaner and the later ones found stays.
        CHECK(fixture.SharedEntries() == 3);
        // Junk goes only when the stop hit the registry optimizer under method 1, after the drive
        // cleaner had already deleted.
        CHECK(fixture.JunkFiles() == (c.row > kOcoDC && c.method1 ? 80u : 100u));
        // The cache goes only when the stop came after the internet cleaner, under method 1.
        CHECK(CountFiles(fixture.cache) == (c.row > kOcoIC && c.method1 ? 0u : 12u));
        if (c.method1) {
            CHECK(oco->HTMLabel_Status.HTMLText() == MESSAGEHTML_OCO_ALLDONE_DELETED_CX9_STOPPED);
            CHECK(oco->InfoBarIcon() == 7);
        }
        CHECK_FALSE(shell.locked);
        CHECK_FALSE(oco->AdvToolBarButton_Stop.Enabled());
    }
}

TEST_CASE("a registry backup that cannot be made: nothing is deleted and the row says so with the reason") {
    OcoFixture fixture;
    // A file named blocker makes any folder under it impossible, so the registry backup cannot be
    // made.
    WriteTestFile(fixture.temp.File(L"blocker"), "a file where the backup folder would be");
    fixture.backups = fixture.temp.File(L"blocker\\Backups");
    OcoShell shell;
    auto oco = fixture.MakeOptimizer(shell);

    oco->AdvGlowButton_Dummy_StartClick();

    CHECK(fixture.SharedEntries() == 3);
    const OcoRow& rc = oco->Row(kOcoRC);
    // The search finished, but the deletion did not run; a reason is recorded and 0 is shown as
    // deleted.
    CHECK(rc.Done);
    CHECK_FALSE(rc.Deleted);
    CHECK_FALSE(rc.NotDeleted.empty());
    CHECK(rc.deleted->Caption() == L"0");
    CHECK(Contains(rc.description->HTMLText(), oco->Label_OCO_NotDeleted.Caption()));
    CHECK(Contains(rc.description->HTMLText(), L"backup"));
    // 3 is kIconProblem, set by MarkNotDeleted.
    CHECK(rc.statusImage->HelpContext == 3);
    CHECK(shell.errors.size() == 1);  // the registry optimizer's own box
    // The other cleaners did their part; the result does not claim everything was fixed.
    CHECK(oco->Row(kOcoDC).Deleted);
    // A reason in any row gives the stopped text on red, although no stop was pressed.
    CHECK(oco->HTMLabel_Status.HTMLText() == MESSAGEHTML_OCO_ALLDONE_DELETED_CX9_STOPPED);
    CHECK(oco->InfoBarColorState() == 2);
}

TEST_CASE("all cleaners switched off: nothing runs, each method ends with its own text") {
    for (bool method1 : {true, false}) {
        CAPTURE(method1);
        OcoFixture fixture;
        OcoShell shell;
        shell.options.method1 = method1;
        shell.options.off = {L"CheckBox_OCO_IC", L"CheckBox_OCO_DC", L"CheckBox_OCO_RC"};
        auto oco = fixture.MakeOptimizer(shell);
        oco->AdvGlowButton_Dummy_StartClick();
        // No cleaner page is made when every cleaner is off.
        CHECK(shell.kept.empty());
        CHECK(oco->HTMLabel_Status.HTMLText() ==
              (method1 ? MESSAGEHTML_OCO_ALLDONE_DELETED_CX9 : MESSAGEHTML_OCO_ALLDONE_NOTHINGFOUND_CX9));
        CHECK(oco->InfoBarIcon() == 201);
        for (int row = 0; row < kOcoRows; ++row) {
            CHECK(oco->Row(row).description->HTMLText() == MESSAGE_OCO_TEXT_NOT_IN_OPTIONS);
            CHECK_FALSE(oco->Row(row).found->Visible());
        }
    }
}

TEST_CASE("the first-start question offers both methods, the first one checked") {
    auto dialog = CreateForm<TForm_OCO_FirstStart>();
    // Method 1 is checked by default, and the radio buttons exclude each other.
    CHECK(dialog->RadioButton_OCO_Methode1.Checked());
    CHECK_FALSE(dialog->RadioButton_OCO_Methode2.Checked());
    dialog->RadioButton_OCO_Methode2.SetChecked(true);
    CHECK_FALSE(dialog->RadioButton_OCO_Methode1.Checked());
}
