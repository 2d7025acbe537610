// core/color_text.h — colour texts of skin and data files: a colour identifier ("clRed",
// "clBtnFace") or a number, where "$RRGGBB" and "$AARRGGBB" read as red, green, blue. Colours are
// 0x00BBGGRR (red in the low byte); the high byte may carry alpha or a system-colour code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// nullopt when the text is neither an identifier nor a number.
[[nodiscard]] std::optional<std::uint32_t> ParseColorText(std::wstring_view text, bool keepAlpha);

// The colour, any alpha dropped; 0 (black) for a text that is no colour.
std::uint32_t ColorTextToColor(std::wstring_view text);
// The colour with an alpha byte kept; 0 for a text that is no colour.
std::uint32_t ColorTextToColorAlpha(std::wstring_view text);
