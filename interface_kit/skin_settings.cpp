// interface_kit/skin_settings.cpp — skin.ini parsing and the typed readers with their fallback.
#include "interface_kit/skin_settings.h"

#include "core/color_text.h"
#include "core/number_text.h"
#include "core/text_file.h"

#include <cwctype>

namespace {

// NUL counts as blank along with space and tab, at both ends.
std::wstring_view Trim(std::wstring_view text) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\0'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Builds the map key. For example section " Navi " and key "font_down" give "NAVI]FONT_DOWN". Both
// parts are trimmed and upper-cased, so spacing and letter case never matter.
std::wstring LookupKey(std::wstring_view section, std::wstring_view key) {
    std::wstring text;
    text.reserve(section.size() + key.size() + 1);
    for (wchar_t c : Trim(section))
        text += static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    text += L']';  // cannot occur in a section name
    for (wchar_t c : Trim(key))
        text += static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return text;
}

}  // namespace

SkinIni SkinIni::Parse(std::wstring_view text) {
    SkinIni ini;
    std::wstring section;
    bool inSection = false;
    // Lines before any section header, or after a header that lacks "]", are skipped because
    // inSection is false.
    for (const std::wstring& rawLine : SplitLines(text)) {
        std::wstring_view line = Trim(rawLine);
        if (line.empty() || line.front() == L';')
            continue;
        // Text after "]" is ignored; a header without "]" ends the current section instead of
        // continuing it.
        if (line.front() == L'[') {
            const size_t close = line.find(L']');
            inSection = close != std::wstring_view::npos;
            if (inSection)
                section = std::wstring(line.substr(1, close - 1));
            continue;
        }
        const size_t equals = line.find(L'=');
        if (!inSection || equals == std::wstring_view::npos || Trim(line.substr(0, equals)).empty())
            continue;
        std::wstring_view value = Trim(line.substr(equals + 1));
        // One matching pair is removed: "\"a\"" gives a, while "\"a" and a lone quote of size 1
        // stay as they are.
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // try_emplace leaves an existing entry untouched, so the first value for a key wins, even
        // across repeated sections of the same name.
        ini.values_.try_emplace(LookupKey(section, line.substr(0, equals)), value);
    }
    return ini;
}

const std::wstring* SkinIni::Find(std::wstring_view section, std::wstring_view key) const {
    auto found = values_.find(LookupKey(section, key));
    return found == values_.end() ? nullptr : &found->second;
}

bool SkinValues::Has(std::wstring_view section, std::wstring_view key) const {
    // Present in either file counts, even when the value would not parse.
    return skin_.Find(section, key) || fallback_.Find(section, key);
}

std::wstring SkinValues::Text(std::wstring_view section, std::wstring_view key) const {
    if (const std::wstring* value = skin_.Find(section, key))
        return *value;
    if (const std::wstring* value = fallback_.Find(section, key))
        return *value;
    return {};
}

// A value that does not parse falls through to the default skin's: FontSize=big in the skin with
// 12 in the default gives 12, and neither parsing gives -1.
std::int32_t SkinValues::Integer(std::wstring_view section, std::wstring_view key) const {
    for (const SkinIni* ini : {&skin_, &fallback_}) {
        if (const std::wstring* value = ini->Find(section, key)) {
            if (auto number = ParseInt32(*value))
                return *number;
        }
    }
    return -1;
}

// The same fallback as Integer, ending at 0 when no value parses as a colour.
std::uint32_t SkinValues::Color(std::wstring_view section, std::wstring_view key) const {
    for (const SkinIni* ini : {&skin_, &fallback_}) {
        if (const std::wstring* value = ini->Find(section, key)) {
            if (auto color = ParseColorText(*value, true))
                return *color;
        }
    }
    return 0;
}

SkinFont ReadSkinFont(const SkinValues& skin, std::wstring_view section) {
    return {skin.Text(section, L"FontName"), skin.Integer(section, L"FontSize"), skin.Integer(section, L"R"),
            skin.Integer(section, L"G"), skin.Integer(section, L"B")};
}

ControlBarColors ReadControlBarColors(const SkinValues& skin) {
    const auto color = [&](std::wstring_view key) { return skin.Color(L"ControlBar", key); };
    return {color(L"FontColor"),
            color(L"ColorFrom"),
            color(L"ColorTo"),
            color(L"ButtonColorHotFrom"),
            color(L"ButtonColorHotTo"),
            color(L"ButtonColorHotMirrorFrom"),
            color(L"ButtonColorHotMirrorTo"),
            color(L"ButtonColorDownFrom"),
            color(L"ButtonColorDownTo"),
            color(L"ButtonColorDownMirrorFrom"),
            color(L"ButtonColorDownMirrorTo")};
}

InfoBarColors ReadInfoBarColors(const SkinValues& skin) {
    // FontColor stays unset when the key is absent from both files or the colour comes out 0, for
    // instance when no value parses as a colour.
    InfoBarColors colors{skin.Color(L"InfoBar", L"ColorFrom"), skin.Color(L"InfoBar", L"ColorTo"), {}};
    if (skin.Has(L"InfoBar", L"FontColor")) {
        if (const std::uint32_t font = skin.Color(L"InfoBar", L"FontColor"); font != 0)
            colors.FontColor = font;
    }
    return colors;
}

NaviColors ReadNaviColors(const SkinValues& skin) {
    return {skin.Color(L"Navi", L"Font_Normal"), skin.Color(L"Navi", L"Font_Normal_Shadow"),
            skin.Color(L"Navi", L"Font_Down"), skin.Color(L"Navi", L"Font_Down_Shadow")};
}

SkinInfo ReadSkinInfo(const SkinIni& skin, std::wstring_view folderName) {
    // Reads the given file only, with no default-skin fallback, so missing lines show as empty.
    const auto text = [&](std::wstring_view key) {
        const std::wstring* value = skin.Find(L"SkinInfo", key);
        return value ? *value : std::wstring();
    };
    const std::wstring* name = skin.Find(L"SkinInfo", L"DisplayName");
    // Only a missing DisplayName falls back to the folder name; an empty value stays empty.
    return {name ? *name : std::wstring(folderName), text(L"Display1"), text(L"Display2")};
}
