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
