// core/explorer_integration.h — registration of the Explorer integration: our context-menu
// handler for files, folders and drives, the two Recycle Bin verbs, and the program paths the
// handler reads. Registry failures are silent (without administrator rights nothing registers).
#pragma once

#include <windows.h>

#include <string>

inline constexpr wchar_t kRecycleBinClsid[] = L"{645FF040-5081-101B-9F08-00AA002F954E}";
inline constexpr wchar_t kRecycleBinWipeVerb[] = L"CX_FileWiper";
inline constexpr wchar_t kRecycleBinUndeleteVerb[] = L"CX_Undeleter";

// Where the integration is written: the classes root and the product key, each as a root and
// a key below it. The program uses DefaultExplorerRegistry(); tests point both at scratch keys.
struct ExplorerRegistry {
    HKEY classesRoot;
    std::wstring classesKey;  // empty: the root itself
    HKEY productRoot;
    std::wstring productKey;
};
[[nodiscard]] ExplorerRegistry DefaultExplorerRegistry();

// "CLSID\{645FF040-...}\shell\<verb>" below the classes root.
[[nodiscard]] std::wstring RecycleBinVerbKey(const std::wstring& verb);

// The handler library for the Explorer that sees the registration: the 64-bit one in a 64-bit
// process or under WOW64 (the layer writes the 64-bit view), else the 32-bit one.
[[nodiscard]] std::wstring ContextHandlerLibraryPath();

// `contextmenus`: EXE = the running executable, EXE_FW = the wiping program beside it.
void WriteContextMenuPaths();
void RegisterContextMenuHandler();
// Removes everything RegisterContextMenuHandler wrote, and the parent keys it left empty.
void UnregisterContextMenuHandler();
bool IsContextMenuHandlerRegistered();
void AddRecycleBinVerbs(bool wipe, bool undelete);
void RemoveRecycleBinVerbs(bool wipe, bool undelete);

// The same against a given place.
void WriteContextMenuPaths(const ExplorerRegistry& place);
void RegisterContextMenuHandler(const ExplorerRegistry& place);
void UnregisterContextMenuHandler(const ExplorerRegistry& place);
bool IsContextMenuHandlerRegistered(const ExplorerRegistry& place);
void AddRecycleBinVerbs(const ExplorerRegistry& place, bool wipe, bool undelete);
void RemoveRecycleBinVerbs(const ExplorerRegistry& place, bool wipe, bool undelete);
