/*
 * Turns colour text into a 32-bit colour value. The text can be a name from the table (case
 * ignored), a number ParseInt32 accepts, or a $RRGGBB or $AARRGGBB form that is reordered so red
 * lands in the low byte before parsing. Text that fits none of these gives nullopt, which the two
 * wrappers turn into 0.
 */
#include "core/color_text.h"

#include <string>

#include "core/number_text.h"
#include "core/strings.h"

namespace {
struct NamedColor {
    const wchar_t* name;
    std::uint32_t value;
};

// The platform's colour identifiers: fixed colours, then system colours (0xFF000000 | COLOR_*).
constexpr NamedColor kNamedColors[] = {
    {L"clBlack", 0x000000},
    {L"clMaroon", 0x000080},
    {L"clGreen", 0x008000},
    {L"clOlive", 0x008080},
    {L"clNavy", 0x800000},
    {L"clPurple", 0x800080},
    {L"clTeal", 0x808000},
    {L"clGray", 0x808080},
    {L"clSilver", 0xC0C0C0},
    {L"clRed", 0x0000FF},
    {L"clLime", 0x00FF00},
    {L"clYellow", 0x00FFFF},
    {L"clBlue", 0xFF0000},
    {L"clFuchsia", 0xFF00FF},
    {L"clAqua", 0xFFFF00},
    {L"clWhite", 0xFFFFFF},
    {L"clMoneyGreen", 0xC0DCC0},
    {L"clSkyBlue", 0xF0CAA6},
    {L"clCream", 0xF0FBFF},
    {L"clMedGray", 0xA4A0A0},
    {L"clNone", 0x1FFFFFFF},
    {L"clDefault", 0x20000000},
    {L"clScrollBar", 0xFF000000},
    {L"clBackground", 0xFF000001},
    {L"clActiveCaption", 0xFF000002},
    {L"clInactiveCaption", 0xFF000003},
    {L"clMenu", 0xFF000004},
    {L"clWindow", 0xFF000005},
    {L"clWindowFrame", 0xFF000006},
    {L"clMenuText", 0xFF000007},
    {L"clWindowText", 0xFF000008},
    {L"clCaptionText", 0xFF000009},
    {L"clActiveBorder", 0xFF00000A},
    {L"clInactiveBorder", 0xFF00000B},
    {L"clAppWorkSpace", 0xFF00000C},
    {L"clHighlight", 0xFF00000D},
    {L"clHighlightText", 0xFF00000E},
    {L"clBtnFace", 0xFF00000F},
    {L"clBtnShadow", 0xFF000010},
    {L"clGrayText", 0xFF000011},
    {L"clBtnText", 0xFF000012},
    {L"clInactiveCaptionText", 0xFF000013},
    {L"clBtnHighlight", 0xFF000014},
    {L"cl3DDkShadow", 0xFF000015},
    {L"cl3DLight", 0xFF000016},
    {L"clInfoText", 0xFF000017},
    {L"clInfoBk", 0xFF000018},
    {L"clHotLight", 0xFF00001A},
    {L"clGradientActiveCaption", 0xFF00001B},
    {L"clGradientInactiveCaption", 0xFF00001C},
    {L"clMenuHighlight", 0xFF00001D},
    {L"clMenuBar", 0xFF00001E},
};

// Names are tried before the number parse. A parsed int32 is cast to unsigned, so a negative
// number keeps its bit pattern.
std::optional<std::uint32_t> Convert(std::wstring_view text) {
    for (const NamedColor& named : kNamedColors) {
        if (EqualsNoCaseAscii(text, named.name))
            return named.value;
    }
    if (auto number = ParseInt32(text))
        return static_cast<std::uint32_t>(*number);
    return std::nullopt;
}
}  // namespace

std::optional<std::uint32_t> ParseColorText(std::wstring_view text, bool keepAlpha) {
    // Only text of exactly 7 or 9 characters starting with $ is reordered; other $ forms go to the
    // number parse as written.
    if (!text.empty() && text[0] == L'$' && (text.size() == 7 || text.size() == 9)) {
        // The file writes red, green, blue (after an optional alpha); the colour keeps red low.
        std::wstring_view rgb = text.substr(text.size() - 6);
        std::wstring reordered = L"$";
        // With keepAlpha false the alpha pair is replaced by 00.
        if (text.size() == 9)
            reordered.append(keepAlpha ? std::wstring(text.substr(1, 2)) : L"00");
        // The pairs are swapped so $112233 becomes $332211, putting red 0x11 in the low byte.
        // $80112233 becomes $80332211 with alpha kept, or $00332211 without it.
        reordered.append(rgb.substr(4, 2));
        reordered.append(rgb.substr(2, 2));
        reordered.append(rgb.substr(0, 2));
        return Convert(reordered);
    }
    return Convert(text);
}

std::uint32_t ColorTextToColor(std::wstring_view text) {
    // Unparsable text gives 0, the same value as clBlack.
    return ParseColorText(text, false).value_or(0);
}

std::uint32_t ColorTextToColorAlpha(std::wstring_view text) {
    return ParseColorText(text, true).value_or(0);
}
