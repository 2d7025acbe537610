// interface_kit/skin.cpp — loading the active skin's settings and pictures.
#include "interface_kit/skin.h"

#include <windows.h>

#include <vector>

#include "core/environment.h"
#include "core/files.h"
#include "core/strings_win.h"
#include "core/text_file.h"
#include "core/win_handles.h"
#include "platform/graphics/image_decode.h"

// Replaced as a whole by LoadSkin; until then both folders are empty, so Picture gives blanks and
// the readers give their missing-key values.
Skin gSkin;

namespace {

// A width or height of 0 or below accepts any size; an empty picture never fits, so an empty load
// result moves Picture on to the next folder.
bool Fits(const Bitmap32& picture, int width, int height) {
    return !picture.Empty() && (width <= 0 || picture.Width() == width) &&
           (height <= 0 || picture.Height() == height);
}

}  // namespace

std::wstring ReadSkinIniText(const std::wstring& path) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    LARGE_INTEGER size = {};
    // The limit is checked before the buffer is sized, so the DWORD cast of the length below
    // cannot truncate.
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > (1 << 20))
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    // A zero-length file skips ReadFile and decodes from no bytes; a short read counts as a
    // failure and gives the empty text.
    if (!bytes.empty() &&
        (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
         got != bytes.size()))
        return {};
    if (std::optional<std::wstring> text = DecodeMarkedText(bytes))
        return *text;
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Skin Skin::Load(const std::wstring& folder, const std::wstring& defaultFolder) {
    Skin skin;
    skin.folder_ = folder;
    skin.defaultFolder_ = defaultFolder;
    SkinIni own = SkinIni::Parse(ReadSkinIniText(folder + L"\\skin.ini"));
    // A skin that is the default folder gets an empty fallback instead of a second parse of the
    // same file.
    SkinIni fallback =
        folder == defaultFolder ? SkinIni() : SkinIni::Parse(ReadSkinIniText(defaultFolder + L"\\skin.ini"));
    skin.values_ = SkinValues(std::move(own), std::move(fallback));
    return skin;
}

bool Skin::HasPicture(std::wstring_view name) const {
    return !folder_.empty() && FileExists(folder_ + L"\\" + std::wstring(name));
}

Bitmap32 Skin::Picture(std::wstring_view name, int width, int height) const {
    // The skin folder first, then the default's; a missing file or a picture of the wrong size
    // moves on to the next folder, and the wrong size is logged with a " (size)" suffix.
    for (const std::wstring* folder : {&folder_, &defaultFolder_}) {
        if (folder->empty())
            continue;
        const std::wstring path = *folder + L"\\" + std::wstring(name);
        if (!FileExists(path))
            continue;
        Bitmap32 picture = LoadPictureOrBlank(path);  // decoded once, shared by every page
        if (Fits(picture, width, height))
            return picture;
        LogMissingPictureOnce(path + L" (size)");
    }
    LogMissingPictureOnce(name);
    // A negative expected size is clamped to 0, which gives an empty picture.
    return Bitmap32(std::max(0, width), std::max(0, height));
}

void LoadSkin() {
    gSkin = Skin::Load(gSkinFolder, gProgramFolder + L"\\skins\\default");
}

void ReadSkinFont(const std::wstring& section,
                  std::wstring& fontName,
                  std::int32_t& fontSize,
                  std::int32_t& r,
                  std::int32_t& g,
                  std::int32_t& b) {
    // The leading :: picks the SkinValues overload from skin_settings, not this output-parameter
    // wrapper.
    SkinFont font = ::ReadSkinFont(gSkin.Values(), section);
    fontName = std::move(font.FontName);
    fontSize = font.FontSize;
    r = font.R;
    g = font.G;
    b = font.B;
}
