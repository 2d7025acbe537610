// shell/file_icon.h — the icon a program file or library holds, as the list pages show it beside a row
// and in the information bar.
#pragma once

#include <string>

#include "platform/graphics/bitmap32.h"

// Icon number `index` of `file`, large (32 pixels) or small (16); an empty picture when the file has
// none, is not named ("" or a bare "%1") or cannot be read. System32 files are read with WOW64
// file-system redirection off, so a 32-bit program sees the native ones.
[[nodiscard]] Bitmap32 FileIcon(const std::wstring& file, int index, bool large);
