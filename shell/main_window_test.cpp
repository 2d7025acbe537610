// Tests of the main window's frame around the page switch: size rules of fixed and resizeable pages,
// the maximize image, and the resize zones as the window answers them.
#include <doctest/doctest.h>

#include <windows.h>

#include "core/environment.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "shell/frame_rules.h"
#include "shell/main_window.h"
#include "tests/support/fixtures.h"

namespace {
LRESULT HitAtClient(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}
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
