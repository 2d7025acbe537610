// maintenance/file_type_icons.h — the shell's small icon of a file type ("." + extension), asked by
// attributes only (the file is never touched), added to an image list once per type.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>

#include "platform/graphics/bitmap32.h"
#include "platform/graphics/icon_bitmap.h"

class ImageList;

class FileTypeIcons {
public:
    explicit FileTypeIcons(ImageList& list) : list_(list) {}
    // The list index of the type's icon (upper-cased extension without the point); -1 when the shell
    // has none.
    int IndexOf(const std::wstring& upperExtension);

private:
    ImageList& list_;
    std::unordered_map<std::wstring, int> known_;
};
