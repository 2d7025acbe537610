// Tests of the main window's frame around the page switch: size rules of fixed and resizeable pages,
// the maximize image, and the resize zones as the window answers them.
#include <doctest/doctest.h>

#include <windows.h>

#include "core/environment.h"
#include "interface_kit/messages.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/oco_page.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "platform/rich_controls/panels.h"
#include "shell/frame_rules.h"
#include "shell/main_window.h"
#include "shell/module_page.h"
#include "shell/page_factory.h"
#include "shell/page_flags.h"
#include "tests/support/fixtures.h"

namespace {
LRESULT HitAtClient(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

// A resizeable page with an information bar at the bottom, as the module pages have it.
class InfoBarPage : public ModulePage {
public:
    explicit InfoBarPage(ShellServices* shell) : ModulePage(shell, L"Form_FONTS") {
        SetClientSize(830, 500);
        AdvSmoothPanel_InfoBar.SetParent(this);
        AdvSmoothPanel_InfoBar.SetBounds(0, 440, 830, 60);
        AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    }
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
};

std::unique_ptr<TForm_CX7> MakeMainWindow() {
    gSkinFolder = TestDistFolder() + L"\\skins\\default";
    auto window = CreateForm<TForm_CX7>();
    window->Perform_EveryThingAfterOnCreate();
    window->ShowMainmenu_Real();
    window->Show();
    PumpFor(50);
    return window;
}

bool ShowsPage(TForm_CX7& window, std::wstring_view className) {
    return window.Host().CurrentPage() && window.Host().CurrentPage()->className == className;
}

// The one-click optimizer (made without its own start, which would clean this machine) and the drive
// cleaner as the real pages for one test; the stand-ins again when the scope ends.
struct RealOneClickPages {
    RealOneClickPages() {
        RegisterPageFactory(L"TForm_OCO", [](ShellServices* shell) -> std::unique_ptr<Form> {
            auto page = MakePage<TForm_OCO>(shell);
            page->AutoStart = false;
            return page;
        });
        RegisterPageFactory(L"TForm_DC", PageFactoryOf<TForm_DC>());
    }
    ~RealOneClickPages() {
        RegisterPageFactory(L"TForm_OCO", nullptr);
        RegisterPageFactory(L"TForm_DC", nullptr);
    }
};
}  // namespace

TEST_CASE("main window: fixed pages fix the size and grey the maximize image, resizeable ones have edges") {
    gSkinFolder = TestDistFolder() + L"\\skins\\default";
    auto window = CreateForm<TForm_CX7>();
    window->Perform_EveryThingAfterOnCreate();
    window->ShowMainmenu_Real();  // the start page: a fixed navigation page
    window->Show();
    PumpFor(100);
    HWND hwnd = window->Handle();
    REQUIRE(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    CHECK(client.right == 830);
    CHECK(client.bottom == 581);
    CHECK(window->AdvPanel_Navi.Visible());
    CHECK_FALSE(window->DorranMouseImage3State_Maximize.Enabled());
    CHECK_FALSE(window->DorranMouseImage3State_Navi1.Enabled());  // the selected page is not re-clicked
    CHECK(window->DorranMouseImage3State_Navi2.Enabled());
    CHECK(HitAtClient(hwnd, 829, 580) == HTCLIENT);  // fixed: no resize zones

    REQUIRE(window->ChangeModule_Real(L"TForm_DEFRAG", true));
    PumpFor(100);
    CHECK(window->DorranMouseImage3State_Maximize.Enabled());
    GetClientRect(hwnd, &client);
    CHECK(HitAtClient(hwnd, client.right - 1, client.bottom - 1) == HTBOTTOMRIGHT);
    CHECK(HitAtClient(hwnd, 0, 200) == HTLEFT);
    CHECK(HitAtClient(hwnd, 300, 300) == HTCLIENT);

    // The slow tweaking page shows a please-wait box only while it is made.
    REQUIRE(window->ChangeModule_Real(L"TForm_TW", false));
    CHECK(window->Host().CurrentPage()->className == L"TForm_TW");
    CHECK(window->Host().Idle());

    // Locked switching: the navigation images do nothing.
    window->EnableDisable_Modulwechsel(false);
    window->NaviClick(2);
    CHECK(window->Host().CurrentPage()->className == L"TForm_TW");
    window->EnableDisable_Modulwechsel(true);
    window->NaviClick(2);
    CHECK(window->Host().CurrentPage()->className == L"TForm_MainNavi_Module");
    CHECK(window->Current_MainNavi_Index == 2);
    window.reset();
}

TEST_CASE("a box answers with the dialog's button and holds page switches back while it is open") {
    gSkinFolder = TestDistFolder() + L"\\skins\\default";
    auto window = CreateForm<TForm_CX7>();
    window->Perform_EveryThingAfterOnCreate();
    window->Show();
    REQUIRE(window->ChangeModule_Real(L"TForm_SI", false));
    Form* page = window->Host().CurrentModuleForm();
    // While the box is open a page request comes in; then the box is answered with Yes.
    static TForm_CX7* target = nullptr;
    static bool pageKeptWhileOpen = false;
    static Form* pageBefore = nullptr;
    target = window.get();
    pageBefore = page;
    window->ChangeModule(L"TForm_SB", false);
    SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        pageKeptWhileOpen = target->Host().CurrentModuleForm() == pageBefore;
        if (Form_YesNo)
            Form_YesNo->Button_Ja.Click();
    });
    CHECK(window->AskYesOrNo(L"Continue?", 7) == 6);
    CHECK(pageKeptWhileOpen);
    // Answered: the held-back request is served.
    CHECK(PumpUntil([&] { return window->Host().CurrentPage()->className == L"TForm_SB"; }));
    window.reset();
}

TEST_CASE("module buttons: each requests its page, the cleaners start afresh, HOME shows the overview") {
    auto window = MakeMainWindow();
    int questions = 0;
    window->AskOneClickFirstStart = [&] {
        ++questions;
        CHECK(window->Host().KeptPage(L"TForm_DC") != nullptr);  // asked before the cleaners are freed
    };
    struct Row {
        const wchar_t* key;
        const wchar_t* page;
        bool resizeable;
    };
    const Row rows[] = {{L"DEFRAG", L"TForm_DEFRAG", true}, {L"DSP", L"TForm_DSP", true},
                        {L"DS", L"TForm_DSP", true},        {L"UNDELETER", L"TForm_UNDELETE", true},
                        {L"SI", L"TForm_SI", false},        {L"DC", L"TForm_DC", true}};
    for (const Row& row : rows) {
        CAPTURE(std::wstring(row.key).size());
        window->ModuleButtonClick(row.key);
        CHECK(PumpUntil([&] { return ShowsPage(*window, row.page); }));
        CHECK(window->Host().CurrentModuleForm_resizeable == row.resizeable);
    }
    // The current-page label shows the module's name, not its key.
    CHECK(window->VeskLabelGDIP_CurrentModule.Caption() == window->GetModuleName(L"DC"));
    CHECK(window->VeskLabelGDIP_CurrentModule.Caption() != L"DC");

    // The drive cleaner's button on the drive cleaner page: a fresh page, the overview marked stale.
    std::weak_ptr<const void> first = window->Host().CurrentModuleForm()->Liveness();
    gOverviewResultsStale = 0;
    window->ModuleButtonClick(L"OCO");
    CHECK(questions == 1);
    CHECK(gOverviewResultsStale == 1);
    CHECK(window->Host().KeptPage(L"TForm_DC") == nullptr);
    CHECK(PumpUntil([&] { return ShowsPage(*window, L"TForm_OCO") && first.expired(); }));

    window->ModuleButtonClick(L"HOME");
    CHECK(PumpUntil([&] { return ShowsPage(*window, L"TForm_MainNavi_Start"); }));
    CHECK(window->Current_MainNavi_Index == 1);
    CHECK(window->VeskLabelGDIP_CurrentModule.Caption() == MESSAGE_MODULENAME_MAINMENU);
    window->ModuleButtonClick(L"NOSUCHMODULE");  // nothing happens
    window.reset();
}

TEST_CASE("help command: the page's keyword while a page is shown, else the main topic") {
    auto window = MakeMainWindow();
    window->SetLastHelpKeyword(L"dc");
    CHECK(window->HelpTopicNow() == L"dc");
    window->Host().Shutdown();  // no current page any more
    CHECK(window->HelpTopicNow() == L"main");
    window->SetLastHelpKeyword(L"");
    CHECK(window->HelpTopicNow() == L"main");
    window.reset();
}

TEST_CASE("information bar of a resizeable page: size grip and fold button, folding to 12 pixels and back") {
    RegisterPageFactory(L"TForm_FONTS", PageFactoryOf<InfoBarPage>());
    auto window = MakeMainWindow();
    REQUIRE(window->ChangeModule_Real(L"TForm_FONTS", true));
    PumpFor(50);
    WinControl* bar = window->FindInfoBar();
    REQUIRE(bar);
    auto* grip = dynamic_cast<Control*>(bar->FindComponent(L"Image_Sizegrip"));
    auto* fold = dynamic_cast<Control*>(bar->FindComponent(L"Image_Infobarklapp"));
    REQUIRE(grip);
    REQUIRE(fold);
    CHECK(grip->Visible());
    CHECK(grip->Left() + grip->Width() == bar->ClientSize().width - 1);
    const int unfolded = bar->ClientSize().height;
    CHECK(unfolded == 60);
    CHECK(fold->Top() == 0);
    fold->Click();
    CHECK(bar->ClientSize().height == 12);
    CHECK(fold->Top() == 12 - fold->Height());
    fold->Click();
    CHECK(bar->ClientSize().height == unfolded);
    // A second showing finds the grip and fold button and makes no more.
    window->Update_MaximizeButtons_and_Sizegrip();
    int grips = 0;
    for (Control* child : bar->Controls())
        grips += child->Name() == L"Image_Sizegrip" ? 1 : 0;
    CHECK(grips == 1);
    // Resizing keeps the fold button centred.
    SetWindowPos(window->Handle(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(50);
    CHECK(fold->Left() == (bar->ClientSize().width - fold->Width()) / 2);
    window.reset();
    RegisterPageFactory(L"TForm_FONTS", nullptr);
}

TEST_CASE("quick-access flyout: opens beside the image, closes on a second click, stays shut while locked") {
    auto window = MakeMainWindow();
    REQUIRE(window->AdvPanel_Navi.Visible());
    window->VeskLabelGDIP_CurrentModuleClick();
    REQUIRE(window->FlyoutVisible());
    CHECK(window->PngImageList16_Module.Count() == 37);  // the buttons' icons, made at the first opening
    const Size client = window->ClientSize();
    CHECK(window->Panel_Schnellzugriff.Width() == 340);  // 581 pixels high: two columns
    CHECK(window->Panel_Schnellzugriff.Left() + 340 + 2 == client.width);
    CHECK(window->Panel_Schnellzugriff.Top() == window->AdvPanel_Navi.Top() + window->AdvPanel_Navi.Height());
    REQUIRE(window->FlyoutButton(L"SI"));
    CHECK(window->FlyoutButton(L"SI")->Left() == 164);
    CHECK(window->FlyoutButton(L"SI")->Caption() == window->GetModuleName(L"SI"));
    window->VeskLabelGDIP_CurrentModuleClick();
    CHECK_FALSE(window->FlyoutVisible());
    // A flyout button closes the flyout and opens its module.
    window->VeskLabelGDIP_CurrentModuleClick();
    window->FlyoutButton(L"IT")->Click();
    CHECK_FALSE(window->FlyoutVisible());
    CHECK(PumpUntil([&] { return ShowsPage(*window, L"TForm_IT"); }));
    window->EnableDisable_Modulwechsel(false);
    window->VeskLabelGDIP_CurrentModuleClick();
    CHECK_FALSE(window->FlyoutVisible());
    window->EnableDisable_Modulwechsel(true);
    gMaintenanceRunning = true;
    window->VeskLabelGDIP_CurrentModuleClick();
    CHECK_FALSE(window->FlyoutVisible());
    gMaintenanceRunning = false;
    window.reset();
}

TEST_CASE("header menus: their items and icons; the internet menu survives a library that answers nonsense") {
    auto window = MakeMainWindow();
    PopupMenu& options = window->MenuOf(1);
    REQUIRE(options.Items.size() == 4);
    CHECK(options.Items[0].name == L"MenuItem_Options");
    CHECK(options.Items[0].imageIndex == 1);
    CHECK(options.Items[3].name == L"MenuItem_Taskplaner");
    CHECK(options.Items[3].imageIndex == 6);
    CHECK(window->PngImageList_16.Count() == 9);
    CHECK(window->PngImageList16_Module.Count() == 37);
    PopupMenu& help = window->MenuOf(3);
    CHECK(help.Items.front().name == L"MenuItem_help_Help");
    CHECK(help.Items.back().name == L"MenuItem_help_About");
    // Without the library (none is loaded here) the internet menu is empty, and building it is harmless.
    window->INIT_INTERNETMENU();
    CHECK(window->MenuOf(2).Items.empty());
    window.reset();
}

TEST_CASE(
    "the one-click optimizer's details view: the cleaner's own page while switching is locked, and back") {
    // Only the drive cleaner, with a review before deleting, over a junk folder of the test.
    class Options : public LiveSettings {
    public:
        bool Checked(std::wstring_view name, bool builtIn) const override {
            if (name == L"CheckBox_OCO_IC" || name == L"CheckBox_OCO_RC" ||
                name == L"RadioButton_OCO_Methode1")
                return false;
            if (name == L"RadioButton_OCO_Methode2")
                return true;
            return builtIn;
        }
        bool Enabled(std::wstring_view) const override { return true; }
        int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
        std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
            return std::wstring(builtIn);
        }
        void SetChecked(std::wstring_view, bool) override {}
    } options;
    TempFolder temp;
    MakeFileTree(temp.File(L"junk"), 100, 10);
    std::string folder;
    for (wchar_t c : temp.File(L"junk"))
        folder += static_cast<char>(c);
    REQUIRE(WriteTestFile(temp.File(L"dc.ini"), "[ThisINI]\r\nMinVersion=10\r\n[Temp]\r\nID=1\r\nDir1=" +
                                                    folder + "\r\nFilter1=*.tmp\r\nRecurse1=1\r\n"));
    RealOneClickPages pages;
    auto window = MakeMainWindow();
    window->SetSettingsSource(&options);
    REQUIRE(window->ChangeModule_Real(L"TForm_OCO", false));
    auto* oco = dynamic_cast<TForm_OCO*>(window->Host().CurrentModuleForm());
    REQUIRE(oco);
    oco->PreparePage = [&](CleanerPage& page) {
        if (auto* dc = dynamic_cast<TForm_DC*>(&page)) {
            dc->DataFolder = temp.Path();
            dc->ReloadSettings();
            dc->Drives.clear();
        }
    };
    oco->AdvGlowButton_Dummy_StartClick();
    REQUIRE(oco->TotalFound() == 10);
    CHECK_FALSE(window->Host().SwitchingLocked());

    oco->ShowDetails(kOcoDC);
    CHECK(PumpUntil([&] { return ShowsPage(*window, L"TForm_DC"); }));
    auto* dc = dynamic_cast<TForm_DC*>(window->Host().KeptPage(L"TForm_DC"));
    REQUIRE(dc);
    CHECK(window->Host().CurrentModuleForm() == dc);  // the page the optimizer drove, not a new one
    CHECK(dc->FindingCount() == 10);
    CHECK(window->Host().SwitchingLocked());
    dc->AdvGlowButton_Mainmenu.Click();  // the back button leads to the optimizer
    CHECK(PumpUntil([&] { return ShowsPage(*window, L"TForm_OCO"); }));
    CHECK(window->Host().CurrentModuleForm() == oco);
    CHECK_FALSE(window->Host().SwitchingLocked());
    CHECK(oco->TotalFound() == 10);
    window->SetSettingsSource(nullptr);
    window.reset();
}
