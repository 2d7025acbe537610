// platform/forms/common_dialogs.h — the system's open, save, colour and font dialogs.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/forms/font.h"

struct FileDialogOptions {
    std::wstring title;
    std::wstring filter;  // "Text files|*.txt|All files|*.*"
    std::wstring defaultExtension;
    std::wstring initialFolder;
    std::wstring fileName;
};

// The chosen path, or nothing when the user cancelled.
std::optional<std::wstring> ShowOpenDialog(HWND owner, const FileDialogOptions& options);
// Asks before overwriting an existing file.
std::optional<std::wstring> ShowSaveDialog(HWND owner, const FileDialogOptions& options);
std::optional<COLORREF> ShowColorDialog(HWND owner, COLORREF initial);
std::optional<Font> ShowFontDialog(HWND owner, const Font& initial);
