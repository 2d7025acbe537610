// customization/is_desktop_probe.cpp — a stand-in for Explorer's desktop in a process of its own, for
// the icon saver's tests: a top window of class "Progman" (titled by the first argument) holding a
// "SHELLDLL_DefView" with an icon list view ("SysListView32") whose items are the remaining arguments,
// each "caption|x|y". With the second argument "garbage" the list view is a window of our own class of
// that name that claims items and answers every question without giving anything. Ends when its top
// window is closed.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK GarbageProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case LVM_GETITEMCOUNT:
            return 5;
        case LVM_GETITEMW:
        case LVM_GETITEMPOSITION:
        case LVM_SETITEMPOSITION:
            return TRUE;
        default:
            return DefWindowProcW(window, message, wp, lp);
    }
}

LRESULT CALLBACK TopProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wp, lp);
}

ATOM Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSW window{};
    window.lpfnWndProc = proc;
    window.hInstance = GetModuleHandleW(nullptr);
    window.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window.lpszClassName = name;
    return RegisterClassW(&window);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    const bool garbage = std::wstring(argv[2]) == L"garbage";
    if (!garbage) {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    } else if (!Register(L"SysListView32", &GarbageProc)) {
        return 3;
    }
    if (!Register(L"Progman", &TopProc) || !Register(L"SHELLDLL_DefView", &DefWindowProcW))
        return 3;
    HWND top = CreateWindowExW(0, L"Progman", argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND view = CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 680, 460, top,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND list = CreateWindowExW(0, L"SysListView32", L"FolderView", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0,
                                680, 460, view, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!top || !view || !list)
        return 4;
    for (int i = 3; i < argc; ++i) {
        const std::wstring item = argv[i];
        const std::size_t first = item.find(L'|');
        const std::size_t second = item.find(L'|', first + 1);
        if (first == std::wstring::npos || second == std::wstring::npos)
            continue;
        std::wstring caption = item.substr(0, first);
        LVITEMW entry{};
        entry.mask = LVIF_TEXT;
        entry.iItem = i - 3;
        entry.pszText = caption.data();
        const int index =
            static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
        const int x = std::wcstol(item.c_str() + first + 1, nullptr, 10);
        const int y = std::wcstol(item.c_str() + second + 1, nullptr, 10);
        SendMessageW(list, LVM_SETITEMPOSITION, static_cast<WPARAM>(index), MAKELPARAM(x, y));
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    LocalFree(argv);
    return 0;
}
