// shell/client_library.h — the program's binding to the client library pel_inet2.dll beside it, bound at
// run time: a missing library or export makes the call do nothing (and answer 0 or the empty text).
// The start-up set-up and the shutdown pair live here; the menu and link calls serve the header menus.
// GUI thread only.
#pragma once

#include <windows.h>

#include <string>

// 1 once the library was shut down, or when the program ends through a switch that never set it up.
extern BYTE gClientLibraryShutDown;

// The product id handed to the library and the link redirector (a configuration value).
inline constexpr wchar_t kClientProductId[] = L"1201";

// Loads the library from `folder` (no trailing "\"); false when it cannot be loaded.
bool LoadClientLibrary(const std::wstring& folder);
void UnloadClientLibrary();

// The set-up calls, in their fixed order: Init(2), base folder, product id, version, name (twice),
// language, the three registry keys, the analytics manager, all checks with `checksWindow`.
void SetUpClientLibrary(const std::wstring& programFolder, const std::wstring& localeCode, HWND checksWindow);
// pinet_Shutdown(desktop) and pinet_Destroy, at most once per process (guarded by gClientLibraryShutDown).
void ShutDownClientLibrary();

void pinet_AnalyticsManagerAddFeature(const std::wstring& feature);
int pinet_GetMenuItemsCount(int menu);
std::wstring pinet_GetMenuItemsText(int menu, int index);
int pinet_GetMenuItemsID(int menu, int index);
HICON pinet_GetMenuItemsImage(int menu, int index);
// 1 or 7: the main window is to close.
int pinet_ProcessMenuItem(HWND window, int id);
void pinet_StartAnalyticsConfig(HWND owner);
void pinet_StartInfoChannelsConfig(HWND owner);
void pinet_ProblemReportSend(HWND owner);
void pinet_OpenLinkTargetInBrowser(const std::wstring& target,
                                   const std::wstring& localeCode,
                                   const std::wstring& query);
