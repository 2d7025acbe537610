// interface_kit/skin.h — the active skin: the values of its skin.ini over the default skin's, and its
// pictures with the default skin's (or a blank) standing in for missing or misfit ones, so that a
// damaged skin folder never stops a page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "interface_kit/skin_settings.h"
#include "platform/graphics/bitmap32.h"

class Skin {
public:
    Skin() = default;
    // Reads <folder>\skin.ini over <defaultFolder>\skin.ini; a missing, unreadable or damaged file
    // reads as empty.
    static Skin Load(const std::wstring& folder, const std::wstring& defaultFolder);

    const std::wstring& Folder() const { return folder_; }
    const SkinValues& Values() const { return values_; }
    bool HasPicture(std::wstring_view name) const;  // the skin folder holds the file
    // The skin's picture when it loads with the expected size (0 = any), else the default skin's,
    // else a transparent picture of the expected size (empty without one).
    Bitmap32 Picture(std::wstring_view name, int width = 0, int height = 0) const;

private:
    std::wstring folder_;
    std::wstring defaultFolder_;
    SkinValues values_;
};

// Reads a skin.ini's text: encoding by byte-order mark, else the ANSI code page. Empty for a file
// that is missing, unreadable or larger than any skin.ini (1 MiB).
std::wstring ReadSkinIniText(const std::wstring& path);

// The skin every page draws with, loaded from gSkinFolder by LoadSkin at start-up.
extern Skin gSkin;
void LoadSkin();

// The fixed reader of a font description of the active skin: a missing name is the empty text, a
// missing number -1.
void ReadSkinFont(const std::wstring& section,
                  std::wstring& fontName,
                  std::int32_t& fontSize,
                  std::int32_t& r,
                  std::int32_t& g,
                  std::int32_t& b);
