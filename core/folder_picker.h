// core/folder_picker.h — the shell's folder browser for the file wiper, the undeleter and the
// disk space explorer. The calling thread must have COM/OLE initialized (the GUI thread has).
#pragma once

#include <windows.h>

#include <string>

// The chosen file-system folder; empty when the user cancels or picks no file-system folder.
// The initial folder, when given, is selected when the browser opens. No new folder can be made
// from it (on Vista and later, where the browser offers that).
std::wstring BrowseForExistingFolder(const std::wstring& title,
                                     const std::wstring& initialFolder,
                                     HWND owner);
// The same, with the new-folder button.
std::wstring BrowseForFolder(const std::wstring& title, const std::wstring& initialFolder, HWND owner);
