// maintenance/file_type_icons.cpp — the shell's file-type icons as image-list entries.
#include "maintenance/file_type_icons.h"

#include <shellapi.h>

#include "platform/graphics/icon_bitmap.h"
#include "platform/graphics/image_list.h"

// Looks the extension up in known_ first, so the shell is asked at most once per extension. A
// failed lookup is stored as -1 as well, and later calls return that -1 without asking again.
int FileTypeIcons::IndexOf(const std::wstring& upperExtension) {
    if (auto found = known_.find(upperExtension); found != known_.end())
        return found->second;
    SHFILEINFOW info{};
    int index = -1;
    const std::wstring name = L"." + upperExtension;
    if (SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                       SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON) &&
        info.hIcon) {
        index = list_.Add(BitmapFromIcon(info.hIcon, list_.Width()));
        // SHGFI_ICON hands the icon to the caller, so it is destroyed once the list holds a bitmap
        // copy.
        DestroyIcon(info.hIcon);
    }
    known_.emplace(upperExtension, index);
    return index;
}
