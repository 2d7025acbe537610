// The tweaking page on a scratch registry: every row of every family set to another state through its
// controls and written, the backup restoring every byte; Apply without changes writing nothing; hostile
// stored values leaving their controls disabled and their values as they are; the categories per
// Windows version.
#include "customization/tweak_page.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <map>

#include "core/backup_journal.h"
#include "core/environment.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/memo.h"
#include "shell/backups_store.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

const wchar_t* RootName(RowRoot root) {
    switch (root) {
        case RowRoot::ClassesRoot:
            return L"HKCR";
        case RowRoot::LocalMachine:
            return L"HKLM";
        case RowRoot::Users:
            return L"HKU";
        case RowRoot::CurrentUser:
            break;
    }
    return L"HKCU";
}

struct TwScene {
    ScratchKey scratch;
    TempFolder temp;
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    FakeShellServices shell;
    std::wstring data = scratch.Sub(L"Machine");
    std::unique_ptr<TForm_TW> page;
    // The system's parameters in memory: value by setter action, and the setters called.
    std::map<UINT, UINT> parameters;
    std::vector<UINT> parameterSets;
    bool hibernation = true;
    std::vector<bool> hibernationSwitches;

    void StubParameters(TForm_TW& form) {
        static const std::map<UINT, UINT> setterOf = {
            {SPI_GETWHEELSCROLLLINES, SPI_SETWHEELSCROLLLINES},
            {SPI_GETACTIVEWINDOWTRACKING, SPI_SETACTIVEWINDOWTRACKING},
            {SPI_GETACTIVEWNDTRKZORDER, SPI_SETACTIVEWNDTRKZORDER},
            {SPI_GETACTIVEWNDTRKTIMEOUT, SPI_SETACTIVEWNDTRKTIMEOUT},
            {SPI_GETCARETWIDTH, SPI_SETCARETWIDTH},
            {SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS},
            {SPI_GETANIMATION, SPI_SETANIMATION}};
        form.SystemParametersRoot = {RowRoot::CurrentUser, data + L"\\HKCU", L""};
        form.SystemParameters = [this](UINT action, UINT uiParam, void* pvParam, UINT) {
            if (const auto get = setterOf.find(action); get != setterOf.end()) {
                const UINT value = parameters.count(get->second) ? parameters[get->second] : 1;
                if (action == SPI_GETANIMATION)
                    static_cast<ANIMATIONINFO*>(pvParam)->iMinAnimate = static_cast<int>(value);
                else
                    *static_cast<UINT*>(pvParam) = value;
                return true;
            }
            parameterSets.push_back(action);
            if (action == SPI_SETANIMATION)
                parameters[action] = static_cast<UINT>(static_cast<ANIMATIONINFO*>(pvParam)->iMinAnimate);
            else if (action == SPI_SETWHEELSCROLLLINES || action == SPI_SETDRAGFULLWINDOWS)
                parameters[action] = uiParam;
            else
                parameters[action] = static_cast<UINT>(reinterpret_cast<UINT_PTR>(pvParam));
            return true;
        };
    }

    std::wstring Key(RowRoot root, const std::wstring& key) const {
        return data + L"\\" + RootName(root) + L"\\" + key;
    }

    TForm_TW& Open(int version, const std::wstring& firefox = L"") {
        InitEnvironmentGlobals();
        TweakContext context;
        context.wow64Twins = true;
        context.officeVersion = L"16.0";
        context.outlookVersion = L"16.0";
        page = std::make_unique<TForm_TW>(&shell, &context);
        page->AutoStart = false;
        page->WindowsVersion = version;
        page->BackupFolder = temp.File(L"Backups");
        page->FirefoxFolder = firefox;
        StubParameters(*page);
        page->HibernationOn = [this] { return hibernation; };
        page->SwitchHibernation = [this](bool enable) {
            hibernationSwitches.push_back(enable);
            hibernation = enable;
            return true;
        };
        page->RelocateRows([this](const RowLocation& at) {
            return RowLocation{RowRoot::CurrentUser, Key(at.root, at.key), at.name};
        });
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    RegistrySnapshot Snapshot() const { return SnapshotRegistry(scratch.Root(), data); }
    size_t BackupCount() const {
        size_t count = 0;
        WIN32_FIND_DATAW found{};
        HANDLE h = FindFirstFileW((temp.File(L"Backups") + L"\\*.ini").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ++count;
            while (FindNextFileW(h, &found));
            FindClose(h);
        }
        return count;
    }
    // Restores the page's last backup through TBackups, as the backups page does.
    bool RestoreLast(std::wstring& why) const {
        BackupTree tree;
        TBackups backups(tree, temp.File(L"Backups"));
        backups.Read_Backups();
        const std::wstring descriptor =
            page->LastBackupFile.substr(0, page->LastBackupFile.size() - 4) + L".ini";
        tree.ForEach([&](BackupTree::Node& node) {
            if (_wcsicmp(node.Data.FullPath_Inifile.c_str(), descriptor.c_str()) == 0)
                tree.SetSelected(&node, true);
        });
        return backups.Restore_Selected(&why);
    }
    void Seed(RowRoot root, const std::wstring& key, const std::wstring& name, DWORD value) const {
        RegWriteInteger(scratch.Root(), Key(root, key), name, static_cast<std::int32_t>(value));
    }
};

const wchar_t kFs[] = L"SYSTEM\\CurrentControlSet\\Control\\FileSystem";
const wchar_t kPs[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
const wchar_t kPe[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// Values of a machine as Windows 7 and later leave them, several of them outside what the boxes write.
void SeedMachine(const TwScene& s) {
    s.Seed(RowRoot::LocalMachine, kPs, L"ConsentPromptBehaviorAdmin", 5);
    s.Seed(RowRoot::LocalMachine, kPs, L"EnableLUA", 1);
    s.Seed(RowRoot::LocalMachine, kFs, L"NtfsDisable8dot3NameCreation", 2);
    s.Seed(RowRoot::LocalMachine, kFs, L"NTFSDisableLastAccessUpdate", 0x80000003);
    s.Seed(RowRoot::LocalMachine, kPe, L"NoDriveAutoRun", 0x91);
    s.Seed(RowRoot::CurrentUser, kPe, L"NoDriveAutoRun", 0x91);
    const std::uint8_t mask[8] = {0x9e, 0x1e, 0x07, 0x80, 0x12, 0, 0, 0};
    RegWriteValue(s.scratch.Root(), s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"),
                  L"UserPreferencesMask", mask, sizeof mask, REG_BINARY);
    RegWriteString(s.scratch.Root(), s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"), L"MenuShowDelay",
                   L"400");
}

// Puts a row's controls into another state than they show.
void ChangeControls(TForm_TW& page, const SettingRow& row) {
    Component* first = page.FindComponent(row.id);
    if (!first && row.view == RowView::Check && page.ControlOf(row.id))
        return;  // a second row of another row's box: that box was changed already
    if (auto* spin = dynamic_cast<SpinEdit*>(first)) {
        if (auto* check = dynamic_cast<CheckBox*>(page.FindComponent(row.id + L"_Check")))
            check->SetChecked(!check->Checked());
        if (auto* custom = dynamic_cast<RadioButton*>(page.FindComponent(row.id + L"_Custom")))
            custom->SetChecked(true);
        spin->SetValue(spin->Value() == spin->MinValue ? spin->MinValue + 1 : spin->MinValue);
    } else if (auto* check = dynamic_cast<CheckBox*>(first)) {
        check->SetChecked(!check->Checked());
    } else if (auto* edit = dynamic_cast<Edit*>(first)) {
        edit->SetText(edit->Text() + L"X");
    } else if (auto* second = dynamic_cast<RadioButton*>(page.FindComponent(row.id + L"2"))) {
        auto* one = dynamic_cast<RadioButton*>(page.FindComponent(row.id + L"1"));
        (second->Checked() ? one : second)->SetChecked(true);
    } else if (auto* drive = dynamic_cast<CheckBox*>(page.FindComponent(row.id + L"_C"))) {
        drive->SetChecked(!drive->Checked());
    } else if (auto* type = dynamic_cast<CheckBox*>(page.FindComponent(row.id + L"_vbs"))) {
        type->SetChecked(!type->Checked());
    } else {
        FAIL("no control for " << std::string(row.id.begin(), row.id.end()));
    }
}

}  // namespace

TEST_CASE(
    "tweaking page: every row changed through its controls is written, and the backup restores every byte") {
    for (int version : {501, 601}) {
        CAPTURE(version);
        TwScene s;
        SeedMachine(s);
        const RegistrySnapshot before = s.Snapshot();
        TForm_TW& page = s.Open(version);
        size_t changed = 0;
        for (size_t f = 0; f < page.FamilyCount(); ++f) {
            const SettingRows& rows = page.Family(f);
            for (size_t i = 0; i < rows.Count(); ++i) {
                if (rows.Enabled(i)) {
                    ChangeControls(page, rows.Row(i));
                    ++changed;
                }
            }
        }
        CHECK(changed > 40);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        REQUIRE_FALSE(page.LastBackupFile.empty());
        CHECK(s.BackupCount() == 1);

        // Each row now reads as what its controls were set to: nothing was refused or lost.
        for (size_t f = 0; f < page.FamilyCount(); ++f) {
            SettingRows& rows = page.Family(f);
            if (rows.Row(0).at.key.ends_with(L".js"))
                continue;  // Firefox's rows live in its files (tested apart)
            std::vector<RowShown> applied;
            for (size_t i = 0; i < rows.Count(); ++i)
                applied.push_back(rows.Shown(i));
            rows.Read(version);
            for (size_t i = 0; i < rows.Count(); ++i) {
                CAPTURE(std::string(rows.Row(i).id.begin(), rows.Row(i).id.end()));
                CHECK(rows.Shown(i) == applied[i]);
            }
        }
        const HKEY root = s.scratch.Root();
        CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kFs), L"NtfsDisable8dot3NameCreation") == 2);
        CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kPe), L"NoDriveAutoRun") == 0x91);
        if (version == 601) {
            // The menu shadow changes its bit alone.
            REQUIRE(RegReadBinary(root, s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"),
                                  L"UserPreferencesMask") == 8);
            CHECK(gRegBinaryBuffer[2] == 0x03);
            CHECK(gRegBinaryBuffer[1] == 0x1e);
        }

        std::wstring why;
        CHECK(s.RestoreLast(why));
        const std::wstring difference = DescribeDifferences(before, s.Snapshot());
        CAPTURE(std::string(difference.begin(), difference.end()));
        CHECK(difference.empty());
    }
}

TEST_CASE("tweaking page: Apply and Set to defaults without any change write nothing and make no backup") {
    TwScene s;
    SeedMachine(s);
    const RegistrySnapshot before = s.Snapshot();
    TForm_TW& page = s.Open(601);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK(s.BackupCount() == 0);
    const std::wstring written = DescribeDifferences(before, s.Snapshot());
    CAPTURE(std::string(written.begin(), written.end()));
    CHECK(written.empty());

    // Asked "no": nothing either.
    s.shell.answer = IDNO;
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(s.BackupCount() == 0);

    // Defaults differ from the seeded machine in a few rows: those alone are written, one backup.
    s.shell.answer = IDYES;
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(s.BackupCount() == 1);
    const HKEY root = s.scratch.Root();
    CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kPs), L"ConsentPromptBehaviorAdmin") == 5);
    CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kFs), L"NtfsDisable8dot3NameCreation") == 2);
    CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kFs), L"NTFSDisableLastAccessUpdate") ==
          static_cast<std::int32_t>(0x80000003));
    CHECK(RegValueExists(root, s.Key(RowRoot::LocalMachine, kPe), L"NoDriveAutoRun"));
    CHECK_FALSE(
        RegValueExists(root, s.Key(RowRoot::CurrentUser, kPe), L"NoDriveAutoRun"));  // all drives checked

    // Applying again right after the reset writes nothing more.
    page.AdvGlowButton_ApplyClick();
    CHECK(s.BackupCount() == 1);
}

TEST_CASE("tweaking page: hostile stored values leave their controls disabled and the values as they are") {
    TwScene s;
    const HKEY root = s.scratch.Root();
    RegWriteString(root, s.Key(RowRoot::LocalMachine, kPs), L"EnableLUA", L"1");  // a text for a DWORD
    s.Seed(RowRoot::LocalMachine, L"SOFTWARE\\Policies\\Microsoft\\Windows\\Psched", L"NonBestEffortLimit",
           500);
    const std::uint8_t shortMask[2] = {1, 2};
    RegWriteValue(root, s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"), L"UserPreferencesMask",
                  shortMask, 2, REG_BINARY);
    RegWriteString(root, s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"), L"WaitToKillAppTimeout",
                   L"lange");
    s.Seed(RowRoot::CurrentUser, L"Control Panel\\Desktop", L"FontSmoothing", 2);  // a DWORD for a text
    const RegistrySnapshot before = s.Snapshot();
    TForm_TW& page = s.Open(601);
    for (const wchar_t* id :
         {L"CheckBox_Vista_EnableLUA", L"AdvSpinEdit_Network_NonBestEffortLimit", L"CheckBox_MenuSchatten",
          L"SpinEdit_AutoEndTasks", L"CheckBox_FontSmoothing"}) {
        CAPTURE(std::string(id, id + wcslen(id)));
        REQUIRE(page.ControlOf(id));
        CHECK_FALSE(page.ControlOf(id)->Enabled());
        CHECK_FALSE(page.ControlOf(id)->Hint.empty());
    }
    CHECK(page.ControlOf(L"CheckBox_Vista_PromptOnSecureDesktop")->Enabled());  // the rest works
    s.shell.answer = IDYES;
    page.AdvToolBarButton_SetToDefaultsClick();
    const std::wstring difference = DescribeDifferences(before, s.Snapshot());
    for (const wchar_t* name : {L"ENABLELUA", L"NONBESTEFFORTLIMIT", L"USERPREFERENCESMASK",
                                L"WAITTOKILLAPPTIMEOUT", L"FONTSMOOTHING"}) {
        CAPTURE(std::string(name, name + wcslen(name)));
        CHECK(difference.find(std::wstring(L"] ") + name + L" ") == std::wstring::npos);
    }
}

TEST_CASE("tweaking page: categories and sheets per Windows version, version-bound rows disabled") {
    struct Case {
        int version;
        size_t desktopTabs, ieTabs;
        bool uac, startMenuDelay;
    };
    for (const Case& c : {Case{501, 6, 7, false, true}, Case{601, 5, 6, true, false}}) {
        CAPTURE(c.version);
        TwScene s;
        TForm_TW& page = s.Open(c.version);
        CHECK(page.CategorySheets(4).size() == c.desktopTabs);
        CHECK(page.CategorySheets(6).size() == c.ieTabs);
        CHECK(page.ControlOf(L"CheckBox_Vista_EnableLUA")->Enabled() == c.uac);
        CHECK(page.ControlOf(L"SpinEdit_MenuShowDelay")->Enabled() == c.startMenuDelay);

        page.DorranMouseImage3State1Click(*page.NaviButtons[5]);
        CHECK(page.ActiveSheet() == 25);
        CHECK_FALSE(page.NaviButtons[5]->Enabled());
        CHECK(page.AdvOfficeTabSet1.AdvOfficeTabs.size() == 5);
        page.AdvOfficeTabSet1.SetActiveTabIndex(1);
        CHECK(page.ActiveSheet() == 19);
    }
}

TEST_CASE("tweaking page: boot options through bcdedit, only the changed option's command, unknown answers") {
    struct Case {
        const char* what;
        std::string global;
        bool usable;
    };
    const Case cases[] = {
        {"English answer", "identifier              {globalsettings}\r\ncustom:16000067         Yes\r\n",
         true},
        {"another language", "Bezeichner              {globalsettings}\r\nadvancedoptions         Ja\r\n",
         false},
        {"bcdedit missing", "", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TwScene s;
        std::vector<std::wstring> commands;
        TweakContext context;
        s.page = std::make_unique<TForm_TW>(&s.shell, &context);
        TForm_TW& page = *s.page;
        page.AutoStart = false;
        page.WindowsVersion = 602;
        page.BackupFolder = s.temp.File(L"Backups");
        page.RelocateRows([&s](const RowLocation& at) {
            return RowLocation{RowRoot::CurrentUser, s.Key(at.root, at.key), at.name};
        });
        page.RunBcdedit = [&](const std::wstring& arguments) -> std::string {
            if (arguments.starts_with(L"/enum"))
                return arguments.find(L"globalsettings") != std::wstring::npos
                           ? c.global
                           : (c.usable ? "identifier              {current}\r\nbootmenupolicy          "
                                         "Standard\r\n"
                                       : "");
            commands.push_back(arguments);
            return {};
        };
        page.DoCreate();
        page.FinishCreation();
        page.AdvToolBarButton_RefreshClick();
        auto* logo = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Win8_bcdedit_bootlogo"));
        auto* legacy = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Win8_bcdedit_legacybootmenu"));
        REQUIRE(logo);
        REQUIRE(legacy);
        CHECK(logo->Enabled() == c.usable);
        CHECK(legacy->Enabled() == c.usable);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();  // nothing changed: no command
        CHECK(commands.empty());
        if (!c.usable)
            continue;
        CHECK_FALSE(logo->Checked());  // "Yes" for custom:16000067 hides the logo
        logo->SetChecked(true);
        page.AdvGlowButton_ApplyClick();
        CHECK(commands == std::vector<std::wstring>{L"/deletevalue {globalsettings} custom:16000067"});
    }
}

TEST_CASE("tweaking page: the folders' command prompt verb changes drive too, and its backup removes it") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    auto* prompt = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_CommandPrompt"));
    REQUIRE(prompt);
    CHECK_FALSE(prompt->Checked());
    const RegistrySnapshot before = s.Snapshot();
    prompt->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    const std::wstring key = s.Key(RowRoot::ClassesRoot, L"Directory\\shell\\CommandPrompt");
    CHECK(RegReadString(s.scratch.Root(), key + L"\\Command", L"") == L"cmd.exe /k cd /d \"%1\"");
    CHECK(RegReadString(s.scratch.Root(), key, L"") == L"Commandprompt from here");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE(
    "tweaking page: Firefox preferences change their own lines byte for byte, and the backup restores the "
    "files") {
    TwScene s;
    const std::wstring profile = s.temp.File(L"profile");
    const std::string prefs =
        "// Mozilla User Preferences\r\n"
        "/* user_pref(\"browser.blink_allowed\", true); */\r\n"
        "user_pref(\"browser.blink_allowed_extra\", true);\r\n"
        "user_pref(\"browser.startup.homepage\", \"https://example.org/Gr\xC3\xBC\xC3\x9F\xC3\xA9\");\r\n"
        "user_pref(\"browser.blink_allowed\", false);\r\n";
    const std::string user = "user_pref(\"browser.tabs.tabMinWidth\", 80);\n";
    REQUIRE(WriteTestFile(profile + L"\\prefs.js", prefs));
    REQUIRE(WriteTestFile(profile + L"\\user.js", user));
    TForm_TW& page = s.Open(601, profile);
    auto* blink = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Firefox_browser_blink_allowed"));
    auto* width =
        dynamic_cast<SpinEdit*>(page.FindComponent(L"AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"));
    auto* http = dynamic_cast<SpinEdit*>(page.FindComponent(L"SpinEdit_Firefox_HTTP"));
    REQUIRE(blink);
    REQUIRE(width);
    REQUIRE(http);
    CHECK(blink->Enabled());
    CHECK_FALSE(blink->Checked());  // the comment and the longer name do not count
    CHECK(width->Value() == 80);
    CHECK(http->Value() == 6);

    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();  // nothing changed
    CHECK(s.BackupCount() == 0);

    blink->SetChecked(true);
    width->SetValue(120);
    http->SetValue(10);
    page.AdvGlowButton_ApplyClick();
    std::string expectedPrefs = prefs;
    expectedPrefs.replace(expectedPrefs.rfind("false"), 5, "true");
    expectedPrefs += "user_pref(\"network.http.max-persistent-connections-per-server\", 10);\r\n";
    CHECK(ReadTestFile(profile + L"\\prefs.js") == expectedPrefs);
    CHECK(ReadTestFile(profile + L"\\user.js") == "user_pref(\"browser.tabs.tabMinWidth\", 120);\n");

    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(ReadTestFile(profile + L"\\prefs.js") == prefs);
    CHECK(ReadTestFile(profile + L"\\user.js") == user);
}

TEST_CASE(
    "tweaking page: a Firefox profile it does not take on, or none, leaves the Firefox sheets disabled") {
    struct Case {
        const char* what;
        std::string prefs;
        bool profile;
    };
    const Case cases[] = {
        {"prefs.js in UTF-16", std::string("\xFF\xFEu\0s\0e\0r\0_\0", 12), true},
        {"prefs.js of 5 MB", std::string(5u << 20, '/'), true},
        {"no profile", "", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TwScene s;
        const std::wstring profile = s.temp.File(L"profile");
        if (c.profile)
            REQUIRE(WriteTestFile(profile + L"\\prefs.js", c.prefs));
        TForm_TW& page = s.Open(601, c.profile ? profile : L"");
        WinControl* blink = page.ControlOf(L"CheckBox_Firefox_browser_blink_allowed");
        REQUIRE(blink);
        CHECK_FALSE(blink->Enabled());
        CHECK(page.ControlOf(L"CheckBox_Vista_EnableLUA")->Enabled());  // the rest works
        s.shell.answer = IDYES;
        page.AdvToolBarButton_SetToDefaultsClick();
        if (c.profile)
            CHECK(ReadTestFile(profile + L"\\prefs.js") == c.prefs);
    }
}

TEST_CASE("tweaking page: the automatic logon's password goes to the protected store, never into a backup") {
    TwScene s;
    const std::wstring winlogon =
        s.Key(RowRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
    RegWriteString(s.scratch.Root(), winlogon, L"DefaultUserName", L"Anna");
    RegWriteString(s.scratch.Root(), winlogon, L"DefaultPassword",
                   L"alt-geheim-4711");  // plain, as older tools left it
    std::vector<std::wstring> stored;
    TweakContext context;
    s.page = std::make_unique<TForm_TW>(&s.shell, &context);
    TForm_TW& page = *s.page;
    page.AutoStart = false;
    page.WindowsVersion = 601;
    page.BackupFolder = s.temp.File(L"Backups");
    page.StorePasswordSecret = [&](const std::wstring* password) {
        stored.push_back(password ? *password : L"<removed>");
        return true;
    };
    page.PasswordSecretExists = [] { return false; };
    page.RelocateRows([&s](const RowLocation& at) {
        return RowLocation{RowRoot::CurrentUser, s.Key(at.root, at.key), at.name};
    });
    page.DoCreate();
    page.FinishCreation();
    page.AdvToolBarButton_RefreshClick();
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_AutoLogON"));
    auto* password = dynamic_cast<Edit*>(page.FindComponent(L"Edit_Kennwort"));
    REQUIRE(box);
    REQUIRE(password);
    CHECK(password->Text().empty());  // the stored password is never shown

    box->SetChecked(true);
    password->SetText(L"neu-geheim-0815");
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK(stored == std::vector<std::wstring>{L"neu-geheim-0815"});
    CHECK(RegReadString(s.scratch.Root(), winlogon, L"AutoAdminLogon") == L"1");
    CHECK(RegReadString(s.scratch.Root(), winlogon, L"DefaultUserName") == L"Anna");
    CHECK_FALSE(RegValueExists(s.scratch.Root(), winlogon, L"DefaultPassword"));
    const std::string backup = ReadTestFile(page.LastBackupFile);
    REQUIRE_FALSE(backup.empty());
    auto contains = [&](const std::wstring& text) {
        const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return backup.find(wide) != std::string::npos;
    };
    CHECK(contains(L"DefaultPassword"));  // that there was one
    CHECK_FALSE(contains(L"alt-geheim-4711"));
    CHECK_FALSE(contains(L"neu-geheim-0815"));

    // Switched off again: the stored secret is removed.
    box->SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    CHECK(stored.back() == L"<removed>");
    CHECK(RegReadString(s.scratch.Root(), winlogon, L"AutoAdminLogon") == L"0");
}

TEST_CASE("tweaking page: automatic logon without any password before Windows 8 is refused with a warning") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    page.StorePasswordSecret = [](const std::wstring*) { return true; };
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_AutoLogON"));
    REQUIRE(box);
    box->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK_FALSE(box->Checked());
    CHECK(s.shell.warnings.size() == 1);
    const std::wstring winlogon =
        s.Key(RowRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
    CHECK_FALSE(RegValueExists(s.scratch.Root(), winlogon, L"AutoAdminLogon"));
}

TEST_CASE("tweaking page: Windows XP's OEM file is copied into the backup before it changes") {
    TwScene s;
    const std::wstring folder = s.temp.File(L"system32");
    const std::string original =
        "[General]\r\nManufacturer=Muster AG\r\nModel=Office 2000\r\n[Support Information]\r\nLine1=Hotline "
        "0800\r\n"
        "Line2=Mo-Fr\r\n";
    REQUIRE(WriteTestFile(folder + L"\\oeminfo.ini", original));
    TweakContext context;
    s.page = std::make_unique<TForm_TW>(&s.shell, &context);
    TForm_TW& page = *s.page;
    page.AutoStart = false;
    page.WindowsVersion = 501;
    page.BackupFolder = s.temp.File(L"Backups");
    page.OemFolder = folder;
    page.RelocateRows([&s](const RowLocation& at) {
        return RowLocation{RowRoot::CurrentUser, s.Key(at.root, at.key), at.name};
    });
    page.DoCreate();
    page.FinishCreation();
    page.AdvToolBarButton_RefreshClick();
    auto* maker = dynamic_cast<Edit*>(page.FindComponent(L"Edit_OemXP_Manufacturer"));
    auto* support = dynamic_cast<Memo*>(page.FindComponent(L"Memo_OEM"));
    REQUIRE(maker);
    REQUIRE(support);
    CHECK(maker->Text() == L"Muster AG");
    CHECK(support->Lines() == std::vector<std::wstring>{L"Hotline 0800", L"Mo-Fr"});
    maker->SetText(L"Beispiel GmbH");
    support->SetLines({L"Hotline 0900"});
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    wchar_t text[64] = {};
    GetPrivateProfileStringW(L"General", L"Manufacturer", L"", text, 64, (folder + L"\\oeminfo.ini").c_str());
    CHECK(std::wstring(text) == L"Beispiel GmbH");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(ReadTestFile(folder + L"\\oeminfo.ini") == original);
}

TEST_CASE(
    "tweaking page: Firefox style rules of the page alone are added and removed; the backup restores the "
    "sheets") {
    TwScene s;
    const std::wstring profile = s.temp.File(L"profile");
    const std::string chrome =
        "@namespace url(\"http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul\");\r\n"
        "#nav-bar  toolbarbutton:hover { list-style-image: url(\"chrome://a b.png\") !important; }\r\n";
    const std::string content = "a:hover { text-decoration : underline ; }\r\n";
    REQUIRE(WriteTestFile(profile + L"\\prefs.js", "user_pref(\"a\", 1);\n"));
    REQUIRE(WriteTestFile(profile + L"\\chrome\\userChrome.css", chrome));
    REQUIRE(WriteTestFile(profile + L"\\chrome\\userContent.css", content));
    TForm_TW& page = s.Open(601, profile);
    auto* tab = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_FireFox_ColorActiveTab"));
    auto* swatch = dynamic_cast<Panel*>(page.FindComponent(L"Shape_FireFox_ActiveTabColor"));
    auto* marquee = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_FireFox_Marquee"));
    auto* right = dynamic_cast<RadioButton*>(page.FindComponent(L"RadioButton_FireFox_SideBarPosition2"));
    REQUIRE(tab);
    REQUIRE(swatch);
    REQUIRE(marquee);
    REQUIRE(right);
    CHECK_FALSE(tab->Checked());
    CHECK(marquee->Checked());
    tab->SetChecked(true);
    swatch->SetColor(RGB(255, 0, 0));
    marquee->SetChecked(false);
    right->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    const std::string newChrome = ReadTestFile(profile + L"\\chrome\\userChrome.css");
    CHECK(newChrome.starts_with(chrome));  // the sheet's own rules untouched, byte for byte
    CHECK(newChrome.find("tab[selected=\"true\"] { background-color: rgb(255,0,0) !important;") !=
          std::string::npos);
    CHECK(newChrome.find("hbox#browser>vbox{direction:ltr;}\r\n") != std::string::npos);
    CHECK(ReadTestFile(profile + L"\\chrome\\userContent.css").starts_with(content));

    page.AdvToolBarButton_RefreshClick();  // read back: the same colour, the same choices
    CHECK(tab->Checked());
    CHECK(swatch->Color() == RGB(255, 0, 0));
    CHECK_FALSE(marquee->Checked());
    CHECK(right->Checked());

    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(ReadTestFile(profile + L"\\chrome\\userChrome.css") == chrome);
    CHECK(ReadTestFile(profile + L"\\chrome\\userContent.css") == content);
}

TEST_CASE(
    "tweaking page: mouse, keyboard and window settings set through the system, their profile values "
    "recorded first") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    auto* caret = dynamic_cast<SpinEdit*>(page.FindComponent(L"AdvSpinEdit_CaretWidth"));
    auto* page_ = dynamic_cast<RadioButton*>(page.FindComponent(L"RadioButton_WheelScrollLines1"));
    auto* animate = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_MinAnimate"));
    REQUIRE(caret);
    REQUIRE(page_);
    REQUIRE(animate);
    CHECK(caret->Value() == 1);
    CHECK(animate->Checked());
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();  // nothing changed: the system is not asked to set anything
    CHECK(s.parameterSets.empty());

    const std::wstring desktop = s.data + L"\\HKCU\\Control Panel\\Desktop";
    RegWriteString(s.scratch.Root(), desktop, L"CaretWidth", L"1");
    RegWriteString(s.scratch.Root(), desktop + L"\\WindowMetrics", L"MinAnimate",
                   L"1");  // keys every profile has
    const RegistrySnapshot before = s.Snapshot();
    caret->SetValue(4);
    page_->SetChecked(true);  // one screen at a time
    animate->SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    CHECK(s.parameterSets == std::vector<UINT>{SPI_SETWHEELSCROLLLINES, SPI_SETCARETWIDTH, SPI_SETANIMATION});
    CHECK(s.parameters[SPI_SETCARETWIDTH] == 4);
    CHECK(s.parameters[SPI_SETWHEELSCROLLLINES] == WHEEL_PAGESCROLL);
    CHECK(s.parameters[SPI_SETANIMATION] == 0);
    // The fake system does not write the profile; the backup holds its values as they were.
    const std::string backup = ReadTestFile(page.LastBackupFile);
    const std::wstring name = L"CaretWidth";
    CHECK(backup.find(std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2)) !=
          std::string::npos);
    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE("tweaking page: hibernation is switched only when its box changed") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Ruhezustand"));
    REQUIRE(box);
    CHECK(box->Checked());
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(s.hibernationSwitches.empty());
    box->SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    CHECK(s.hibernationSwitches == std::vector<bool>{false});
    page.AdvGlowButton_ApplyClick();
    CHECK(s.hibernationSwitches.size() == 1);
}

TEST_CASE("tweaking page: the shutdown script is written once and never over another file") {
    TwScene s;
    TForm_TW& page = s.Open(602);
    page.ShutdownScriptFolder = s.temp.Path();
    auto* create = dynamic_cast<Button*>(page.FindComponent(L"Button_Win8_ShutdownWindows"));
    REQUIRE(create);
    CHECK(create->Enabled());
    CHECK(page.CreateShutdownScript(L"Aus"));
    CHECK(ReadTestFile(s.temp.File(L"Aus.vbs")).find("objshell.ShutdownWindows\r\n") != std::string::npos);
    CHECK(s.shell.infos.size() == 1);
    REQUIRE(WriteTestFile(s.temp.File(L"Mine.vbs"), "keep"));
    CHECK_FALSE(page.CreateShutdownScript(L"Mine"));
    CHECK(ReadTestFile(s.temp.File(L"Mine.vbs")) == "keep");
    CHECK_FALSE(page.CreateShutdownScript(L"..\\up"));
    CHECK(s.shell.warnings.size() == 2);
}

TEST_CASE(
    "tweaking page: the pin-to-Start verb for every file type, copied from the programs' verb and undone") {
    TwScene s;
    const std::wstring model = s.Key(RowRoot::ClassesRoot, L"exefile\\shell\\pintostartscreen");
    RegWriteString(s.scratch.Root(), model, L"MUIVerb", L"@shell32.dll,-51201");
    RegWriteString(s.scratch.Root(), model + L"\\command", L"DelegateExecute",
                   L"{470C0EBD-5D73-4d58-9CED-E91E22E23282}");
    TForm_TW& page = s.Open(602);
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Win8_PintoStartScreen"));
    REQUIRE(box);
    CHECK(box->Enabled());
    CHECK_FALSE(box->Checked());
    const RegistrySnapshot before = s.Snapshot();
    box->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    const std::wstring key = s.Key(RowRoot::ClassesRoot, L"*\\shell\\pintostartscreen");
    CHECK(RegReadString(s.scratch.Root(), key + L"\\command", L"DelegateExecute") ==
          L"{470C0EBD-5D73-4d58-9CED-E91E22E23282}");
    CHECK(RegReadString(s.scratch.Root(), key, L"Description") == L"@shell32.dll,-51202");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE(
    "tweaking page: the video preview handler moved aside and back, bitmap icons with the old icon kept") {
    TwScene s;
    const HKEY root = s.scratch.Root();
    const std::wstring classes = s.Key(RowRoot::ClassesRoot, L"");
    RegWriteString(root, classes + L"CLSID\\{87D62D94-71B3-4b9a-9489-5FE6850DC73E}", L"", L"Video preview");
    RegWriteString(root, classes + L".bmp", L"", L"Paint.Picture");
    RegWriteString(root, classes + L"Paint.Picture\\DefaultIcon", L"", L"imageres.dll,-70");
    TForm_TW& page = s.Open(601);
    auto* video = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_AVI_CX8"));
    auto* picture = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_PaintPicture"));
    REQUIRE(video);
    REQUIRE(picture);
    CHECK(video->Checked());
    CHECK_FALSE(picture->Checked());
    const RegistrySnapshot before = s.Snapshot();
    video->SetChecked(false);
    picture->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK_FALSE(RegKeyExists(root, classes + L"CLSID\\{87D62D94-71B3-4b9a-9489-5FE6850DC73E}"));
    CHECK(RegReadString(root, classes + L"CLSID\\-{87D62D94-71B3-4b9a-9489-5FE6850DC73E}", L"") ==
          L"Video preview");
    CHECK(RegReadString(root, classes + L"Paint.Picture\\DefaultIcon", L"") == L"%1");
    CHECK(RegReadString(root, classes + L"Paint.Picture\\DefaultIcon", L"Old") == L"imageres.dll,-70");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE("tweaking page: a sheet's windows and header picture are made when the sheet is first shown") {
    const std::wstring skins = L"" CX_SKINS_FOLDER_W;
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    REQUIRE(gStripeSkinner->LoadFromStripeFile(skins + L"\\stripe.png") > 0);
    {
        TwScene s;
        TForm_TW& page = s.Open(601);
        page.Show();
        auto header = [&](const wchar_t* name) -> const Bitmap32& {
            auto* image = dynamic_cast<Image*>(page.FindComponent(name));
            REQUIRE(image);
            return image->Picture();
        };
        auto* logon = dynamic_cast<WinControl*>(page.FindComponent(L"CheckBox_AutoLogON"));
        REQUIRE(logon);
        auto* lua = dynamic_cast<CheckBox*>(page.ControlOf(L"CheckBox_Vista_EnableLUA"));
        REQUIRE(lua);
        CHECK(page.ActiveSheet() == 4);
        CHECK(header(L"Image_Anmeldung1").Width() == 48);
        CHECK(header(L"Image_Vista1").Width() == 0);
        CHECK_FALSE(lua->HandleAllocated());
        CHECK(logon->HandleAllocated());
        // Changed while its sheet was never shown: the window shows it when it is made.
        lua->SetChecked(!lua->Checked());
        lua->SetCaption(L"Benutzerkontensteuerung (neu)");

        page.DorranMouseImage3State1Click(*page.NaviButtons[5]);
        CHECK(page.ActiveSheet() == 25);
        CHECK(header(L"Image_Vista1").Width() == 48);
        REQUIRE(lua->HandleAllocated());
        CHECK(::IsWindowVisible(lua->Handle()));
        CHECK((::SendMessageW(lua->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED) == lua->Checked());
        wchar_t caption[64] = {};
        ::GetWindowTextW(lua->Handle(), caption, 64);
        CHECK(std::wstring(caption) == L"Benutzerkontensteuerung (neu)");
        page.Hide();
    }
    gStripeSkinner.reset();
}
