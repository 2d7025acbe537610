// tools/page_gallery/scenes_shell.cpp — the main window's states beside its plain picture: the
// quick-access flyout open, each header menu open, and the window maximized with a resizeable page.
// They are saved next to the gallery's pictures as TForm_CX7_<state>.bmp.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/environment.h"
#include "platform/forms/test_pump.h"
#include "shell/client_library.h"
#include "shell/main_window.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// The screen under the window's rectangle (popup menus included), as a 24-bit BMP file.
void SaveScreenOf(HWND window, const std::wstring& path) {
    RECT r;
    if (!GetWindowRect(window, &r))
        return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        SelectObject(memory, old);
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        const DWORD size = stride * static_cast<DWORD>(height);
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        file.bfSize = file.bfOffBits + size;
        std::ofstream out(std::filesystem::path(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof(file));
        out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
        out.write(static_cast<const char*>(bits), size);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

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
    SaveScreenOf(gMenuOwner, gMenuPicture);
    EndMenu();
}

GALLERY_SCENE(L"TForm_CX7", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* window = dynamic_cast<TForm_CX7*>(&form);
    if (!window)
        return;
    const std::wstring out = std::filesystem::path(work).parent_path().wstring() + L"\\TForm_CX7_";
    OpenFlyoutUnderCursor(*window);
    SaveScreenOf(window->Handle(), out + L"flyout.bmp");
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
    SaveScreenOf(window->Handle(), out + L"maximized.bmp");
    OpenFlyoutUnderCursor(*window);
    SaveScreenOf(window->Handle(), out + L"maximized_flyout.bmp");
    window->Close_SchnellzugriffPanel();
    window->DorranMouseImage3State_Maximize.Click();
    PumpFor(200);
});

}  // namespace
