// interface_kit/skin_settings.h — reading a skin's skin.ini without the system: the parsed file,
// the active skin's values with the default skin's standing in for what it lacks or garbles, and
// the settings the interface kit itself draws with. Pure.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One parsed skin.ini. Sections and keys are found without regard to case, the first occurrence
// wins, values are trimmed and lose one pair of enclosing quotes, as the profile functions give
// them; lines starting with ";" and lines without "=" are ignored.
class SkinIni {
public:
    static SkinIni Parse(std::wstring_view text);
    [[nodiscard]] const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;
    bool Empty() const noexcept { return values_.empty(); }

private:
    std::map<std::wstring, std::wstring, std::less<>> values_;  // "SECTION]KEY" upper-cased -> value
};

// The active skin's values over the default skin's. A key the skin lacks, or whose value does not
// read as the asked type, takes the default skin's value; when neither has a usable value the
// readers give what the INI routines give for a missing key (empty text, -1, colour 0).
class SkinValues {
public:
    SkinValues() = default;
    SkinValues(SkinIni skin, SkinIni fallback) : skin_(std::move(skin)), fallback_(std::move(fallback)) {}

    bool Has(std::wstring_view section, std::wstring_view key) const;
    std::wstring Text(std::wstring_view section, std::wstring_view key) const;
    std::int32_t Integer(std::wstring_view section, std::wstring_view key) const;
    // 0x00BBGGRR with the alpha byte of an eight-digit "$AARRGGBB" text kept on top.
    std::uint32_t Color(std::wstring_view section, std::wstring_view key) const;

private:
    SkinIni skin_;
    SkinIni fallback_;
};

// A font face, its pixel size and a colour as three numbers; -1 for each missing number.
struct SkinFont {
    std::wstring FontName;
    std::int32_t FontSize = -1;
    std::int32_t R = -1;
    std::int32_t G = -1;
    std::int32_t B = -1;
};
SkinFont ReadSkinFont(const SkinValues& skin, std::wstring_view section);

// A module page's tool bar: its text and gradient and the glow buttons' hot and down looks
// (upper half, then the mirrored lower half).
struct ControlBarColors {
    std::uint32_t FontColor = 0;
    std::uint32_t ColorFrom = 0;
    std::uint32_t ColorTo = 0;
    std::uint32_t HotFrom = 0;
    std::uint32_t HotTo = 0;
    std::uint32_t HotMirrorFrom = 0;
    std::uint32_t HotMirrorTo = 0;
    std::uint32_t DownFrom = 0;
    std::uint32_t DownTo = 0;
    std::uint32_t DownMirrorFrom = 0;
    std::uint32_t DownMirrorTo = 0;
};
ControlBarColors ReadControlBarColors(const SkinValues& skin);

// A module page's info bar; FontColor only when the key exists and is not 0, as otherwise the
// labels keep their designed colour.
struct InfoBarColors {
    std::uint32_t ColorFrom = 0;
    std::uint32_t ColorTo = 0;
    std::optional<std::uint32_t> FontColor;
};
InfoBarColors ReadInfoBarColors(const SkinValues& skin);

// The navigation buttons' caption colours, used unchanged as GDI+ ARGB values (so six-digit skin
// texts give alpha 0: invisible).
struct NaviColors {
    std::uint32_t Normal = 0;
    std::uint32_t NormalShadow = 0;
    std::uint32_t Down = 0;
    std::uint32_t DownShadow = 0;
};
NaviColors ReadNaviColors(const SkinValues& skin);

// The list entry of a skin: its shown name (the folder name without DisplayName) and two lines.
struct SkinInfo {
    std::wstring DisplayName;
    std::wstring Display1;
    std::wstring Display2;
};
SkinInfo ReadSkinInfo(const SkinIni& skin, std::wstring_view folderName);
