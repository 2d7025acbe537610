// shell/file_icon.cpp — icons out of program files and libraries.
#include "shell/file_icon.h"

#include <windows.h>

#include <shellapi.h>

#include "core/strings.h"
#include "core/wow64.h"
#include "platform/graphics/icon_bitmap.h"

Bitmap32 FileIcon(const std::wstring& file, int index, bool large) {
    if (file.empty() || file == L"%1")
        return {};
    PVOID previous = nullptr;
    // Redirection is turned off only for paths containing "SYSTEM32" in any case, and only when
    // the call succeeds. `off` records this so that the revert happens only then.
    const bool off =
        UpperAscii(file).find(L"SYSTEM32") != std::wstring::npos && DisableWow64Redirection(previous);
    HICON icon = nullptr;
    // One icon is asked for, through the large slot or the small slot depending on `large`.
    ExtractIconExW(file.c_str(), index, large ? &icon : nullptr, large ? nullptr : &icon, 1);
    if (off)
        RevertWow64Redirection(previous);
    if (!icon)
        return {};
    // The icon is drawn into a 32- or 16-pixel bitmap and then destroyed; the returned picture
    // does not depend on the handle.
    Bitmap32 picture = BitmapFromIcon(icon, large ? 32 : 16);
    DestroyIcon(icon);
    return picture;
}
