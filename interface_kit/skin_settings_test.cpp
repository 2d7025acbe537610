/*
 * Tests how skin.ini text is parsed and how a skin's values are layered over the default skin's.
 * SkinIni::Parse turns text into sections and keys that Find looks up. SkinValues pairs a skin's
 * SkinIni with a fallback one. The Read… functions turn such a pair into colour, font and
 * list-entry structures. The last two cases read the shipped default skin.ini from
 * CX_SKINS_FOLDER, so they need that file in place.
 */
#include "interface_kit/skin_settings.h"

#include <doctest/doctest.h>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The default skin's skin.ini as text (it is plain ASCII).
std::wstring DefaultSkinText() {
    // Binary mode keeps the CRLF line ends as they are. If the file cannot be opened, the
    // iterators yield nothing and the result is an empty string.
    std::ifstream file(CX_SKINS_FOLDER "/default/skin.ini", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each byte becomes one wide character of the same value.
    return std::wstring(bytes.begin(), bytes.end());
}

}  // namespace

TEST_CASE("skin.ini lines as the profile functions read them") {
    // The text covers the edge cases the cases below check: a key before any section, padding
    // around keys and values, a duplicate key in other case, a comment line, quoted values, lines
    // without key or separator, a padded header, an unclosed header, and a section that appears
    // twice.
    const SkinIni ini = SkinIni::Parse(
        L"orphan=1\r\n"
        L"[ControlBar]\r\n"
        L"  FontColor = $112233  \r\n"
        L"fontcolor=$445566\r\n"  // the first occurrence wins, without regard to case
        L"; Hidden=1\r\n"
        L"Quoted=\"  a b \"\r\n"
        L"Single='x'\r\n"
        L"Lone=\"\r\n"
        L"Empty=\r\n"
        L"no separator\r\n"
        L"=no key\r\n"
        L"[ Navi ]\n"
        L"Font_Down=$FF000000\n"
        L"[broken\n"
        L"Lost=1\n"
        L"[controlbar]\n"
        L"ColorTo=$010203\n");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        // The expected value, or null when Find must return nothing.
        const wchar_t* value;  // null: not found
    };
    // "[ Navi ]" is found as Navi, so section names are trimmed. Matching quotes are stripped but
    // keep the spaces inside them, while a lone quote stays as the value. After the unclosed
    // "[broken" header, Lost belongs to no findable section, and orphan, which comes before any
    // header, is not found under an empty section name either.
    const Case cases[] = {
        {L"ControlBar", L"FontColor", L"$112233"},
        {L"CONTROLBAR", L"fontCOLOR", L"$112233"},
        {L"ControlBar", L"Quoted", L"  a b "},
        {L"ControlBar", L"Single", L"x"},
        {L"ControlBar", L"Lone", L"\""},
        {L"ControlBar", L"Empty", L""},
        {L"ControlBar", L"ColorTo", L"$010203"},  // a section may come back
        {L"Navi", L"Font_Down", L"$FF000000"},
        {L"ControlBar", L"; Hidden", nullptr},
        {L"ControlBar", L"Hidden", nullptr},
        {L"", L"orphan", nullptr},
        {L"broken", L"Lost", nullptr},
        {L"ControlBar", L"", nullptr},
        {L"Missing", L"FontColor", nullptr},
    };
    for (const Case& c : cases) {
        // Keys are ASCII, so narrowing them byte by byte gives doctest a printable name for a
        // failing case.
        CAPTURE(std::string(c.key, c.key + std::wcslen(c.key)));
        const std::wstring* value = ini.Find(c.section, c.key);
        // REQUIRE ends the case on a mismatch, so the value is dereferenced below only when it was
        // found.
        REQUIRE((value != nullptr) == (c.value != nullptr));
        if (value)
            CHECK(*value == c.value);
    }
}

TEST_CASE("the default skin's values stand in for missing and damaged ones") {
    // Stands in for the default skin, which is the fallback for every value.
    const SkinIni fallback = SkinIni::Parse(
        L"[ControlBar]\nFontColor=$102030\nColorFrom=$FFFFFF\nColorTo=$EEEEEE\n"
        L"[InfoBar]\nFontColor=$203040\n[Font]\nFontName=Tahoma\nFontSize=13\nR=1\nG=2\nB=3\n");
    const SkinIni skin = SkinIni::Parse(
        L"[ControlBar]\nFontColor=$A0B0C0\nColorFrom=not a colour\nButtonColorHotFrom=$0000FF\n"
        L"[Font]\nFontSize=big\nR=200\n");
    // Lookups go to skin first and to fallback when the skin's value is missing or cannot be read.
    const SkinValues values(skin, fallback);

    const ControlBarColors bar = ReadControlBarColors(values);
    // The colour pairs are reversed: $A0B0C0 yields 0xC0B0A0.
    CHECK(bar.FontColor == 0xC0B0A0);  // the skin's own, red in the low byte
    CHECK(bar.ColorFrom == 0xFFFFFF);  // damaged: the default skin's
    CHECK(bar.ColorTo == 0xEEEEEE);    // missing: the default skin's
    // ButtonColorHotFrom=$0000FF reverses to 0xFF0000, and the fallback has no such key.
    CHECK(bar.HotFrom == 0xFF0000);    // only the skin has it
    CHECK(bar.DownMirrorTo == 0);      // neither: 0

    // FontSize=big cannot be read, so the fallback's 13 is used. R=200 is the skin's own value,
    // and G comes only from the fallback.
    const SkinFont font = ReadSkinFont(values, L"Font");
    CHECK(font.FontName == L"Tahoma");
    CHECK(font.FontSize == 13);
    CHECK(font.R == 200);
    CHECK(font.G == 2);
    // With the section in neither skin, the name stays empty and every number is -1.
    const SkinFont none = ReadSkinFont(values, L"Nothing");
    CHECK(none.FontName.empty());
    CHECK(none.FontSize == -1);
    CHECK(none.B == -1);

    // FontColor can be absent. $203040 reads as 0x403020.
    CHECK(ReadInfoBarColors(values).FontColor == 0x403020u);
    // An info bar font colour of 0, or none at all, leaves the labels as designed.
    CHECK_FALSE(
        ReadInfoBarColors(SkinValues(SkinIni::Parse(L"[InfoBar]\nFontColor=$000000\n"), {})).FontColor);
    CHECK_FALSE(ReadInfoBarColors(SkinValues()).FontColor);
}

TEST_CASE("the shipped default skin reads completely; a damaged skin.ini falls back to it") {
    // REQUIRE_FALSE stops the case if the shipped file was not found, because the comparisons
    // below depend on it.
    const SkinIni defaults = SkinIni::Parse(DefaultSkinText());
    REQUIRE_FALSE(defaults.Empty());

    // Bytes of a picture saved as skin.ini: nothing usable in them.
    std::wstring garbage = L"\x89PNG\r\n\x1a\n";
    // Because 37 and 256 share no factor, each run of 256 steps produces every byte value once.
    for (int i = 0; i < 512; ++i)
        garbage += static_cast<wchar_t>((i * 37) % 256);
    // The default skin itself, a garbage file and an empty SkinIni must all give exactly the
    // default skin's values.
    for (const SkinIni& skin : {defaults, SkinIni::Parse(garbage), SkinIni()}) {
        const SkinValues values(skin, defaults);
        const ControlBarColors bar = ReadControlBarColors(values);
        CHECK(bar.FontColor == 0x40342B);  // $2B3440
        CHECK(bar.ColorFrom == 0xFFFFFF);
        CHECK(bar.DownMirrorTo == 0xF4CCB0);
        const InfoBarColors info = ReadInfoBarColors(values);
        CHECK(info.ColorTo == 0xF4EEE9);
        CHECK(info.FontColor == 0x40342Bu);
        // Eight-digit GDI+ texts keep their alpha on top: $507A3A0B reaches GDI+ as 0x500B3A7A.
        const NaviColors navi = ReadNaviColors(values);
        CHECK(navi.Normal == 0xFFFFFFFF);
        CHECK(navi.DownShadow == 0x500B3A7A);
        // Only the alpha byte is checked here.
        CHECK((navi.NormalShadow >> 24) == 0x70);
        const SkinFont font = ReadSkinFont(values, L"MainNavi_Buttons_Font");
        CHECK(font.FontName == L"Tahoma");
        CHECK(font.FontSize == 13);
    }
}

TEST_CASE("a skin's list entry") {
    // The second argument is the skin's folder name.
    const SkinInfo named = ReadSkinInfo(SkinIni::Parse(DefaultSkinText()), L"default");
    CHECK(named.DisplayName == L"Default");
    CHECK_FALSE(named.Display1.empty());
    // With no DisplayName in [SkinInfo], the folder name becomes the display name.
    const SkinInfo bare = ReadSkinInfo(SkinIni::Parse(L"[SkinInfo]\nDisplay2=second\n"), L"Dark");
    CHECK(bare.DisplayName == L"Dark");
    CHECK(bare.Display1.empty());
    CHECK(bare.Display2 == L"second");
}
