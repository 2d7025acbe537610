// tools/page_gallery/scenes_shell.cpp — the main window's states beside its plain picture: the
// quick-access flyout open, each header menu open, and the window maximized with a resizeable page.
// They are saved next to the gallery's pictures as TForm_CX7_<state>.bmp.
#include <windows.h>

#include <string>

#include "core/environment.h"
#include "platform/forms/test_pump.h"
#include "shell/client_library.h"
#include "shell/main_window.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_capture.h"

namespace {

HWND gMenuOwner = nullptr;
std::wstring gMenuPicture;

// The flyout closes once the cursor leaves it: the cursor is put over it first.
void OpenFlyoutUnderCursor(TForm_CX7& window) {
    window.VeskLabelGDIP_CurrentModuleClick();
    POINT p{window.Panel_Schnellzugriff.Left() + 100, window.Panel_Schnellzugriff.Top() + 200};
    ClientToScreen(window.Handle(), &p);
    SetCursorPos(p.x, p.y);
    PumpFor(400);
}

void CALLBACK CaptureOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    SaveScreenPicture(gMenuOwner, gMenuPicture);
    EndMenu();
}

GALLERY_SCENE(L"TForm_CX7", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* window = dynamic_cast<TForm_CX7*>(&form);
    if (!window)
        return;
    const std::wstring out = ScenePicturePath(work, L"TForm_CX7_");
    OpenFlyoutUnderCursor(*window);
    SaveScreenPicture(window->Handle(), out + L"flyout.bmp");
    window->Close_SchnellzugriffPanel();
    PumpFor(100);
    LoadClientLibrary(gProgramFolder);  // the internet menu comes from the client library
    window->INIT_INTERNETMENU();
    for (int menu = 1; menu <= 3; ++menu) {
        if (window->MenuOf(menu).Items.empty())
            continue;
        gMenuOwner = window->Handle();
        gMenuPicture = out + L"menu" + std::to_wstring(menu) + L".bmp";
        SetTimer(nullptr, 0, 400, CaptureOpenMenu);
        window->HeaderLinkClick(menu);
        PumpFor(100);
    }
    window->ChangeModule_Real(L"TForm_DEFRAG", true);
    PumpFor(200);
    window->DorranMouseImage3State_Maximize.Click();
    PumpFor(400);
    SaveScreenPicture(window->Handle(), out + L"maximized.bmp");
    OpenFlyoutUnderCursor(*window);
    SaveScreenPicture(window->Handle(), out + L"maximized_flyout.bmp");
    window->Close_SchnellzugriffPanel();
    window->DorranMouseImage3State_Maximize.Click();
    PumpFor(200);
});

}  // namespace
