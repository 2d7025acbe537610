// components/pel_inet2/pel_inet2.h — the client library's interface as the program calls it: 23 stdcall
// exports with UTF-16 texts, registry roots as 32-bit integers, plus pinet_FreeWideString for the texts it
// hands out. Shared by our stand-in DLL and the program's run-time binding (shell/client_library.*).
//
// The stand-in appends one line per call to the file named by the environment variable PEL_INET2_LOG
// (when set), for example "pinet_SetProductVersion(12.00.40)"; PEL_INET2_MENU_RESULT, when set, is the
// number pinet_ProcessMenuItem answers (else 0); PEL_INET2_MENU_ANSWERS=garbage or =nothing makes the
// internet-menu calls answer nonsense or nothing.
#pragma once

#include <windows.h>

#define PINET_API __stdcall

extern "C" {
using pinet_Init_t = int(PINET_API*)(int mode);
using pinet_SetText_t = void(PINET_API*)(const wchar_t* text);
using pinet_SetKey_t = void(PINET_API*)(int root, const wchar_t* key);
using pinet_Void_t = void(PINET_API*)();
using pinet_Window_t = int(PINET_API*)(HWND window);
using pinet_AddFeature_t = void(PINET_API*)(const wchar_t* feature, int count);
using pinet_MenuCount_t = int(PINET_API*)(int menu);
using pinet_MenuText_t = wchar_t*(PINET_API*)(int menu, int index);
using pinet_MenuId_t = int(PINET_API*)(int menu, int index);
using pinet_MenuImage_t = HICON(PINET_API*)(int menu, int index);
using pinet_ProcessMenuItem_t = int(PINET_API*)(HWND window, int id);
using pinet_OpenLink_t = void(PINET_API*)(const wchar_t* target,
                                          const wchar_t* productId,
                                          const wchar_t* version,
                                          int flags,
                                          const wchar_t* locale,
                                          const wchar_t* query);
using pinet_FreeWideString_t = void(PINET_API*)(wchar_t* text);
}

// The library's file name beside the program.
inline constexpr wchar_t kClientLibraryFile[] = L"pel_inet2.dll";
