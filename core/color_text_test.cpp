/*
 * Each colour text is checked through ParseColorText, both with and without alpha, and through the
 * two wrappers. The wrappers must give 0 wherever the parse gives nullopt.
 */
#include "core/color_text.h"

#include <doctest/doctest.h>

TEST_CASE("colour texts") {
    struct Case {
        const wchar_t* text;
        std::optional<std::uint32_t> noAlpha;
        std::optional<std::uint32_t> alpha;
    };
    // "$80FF8000" shows the difference between the two modes: without keepAlpha its leading byte
    // is dropped, and with it that byte lands in the high byte as 0x80.
    const Case cases[] = {
        {L"$FF8000", 0x000080FF, 0x000080FF},    // red, green, blue in the file
        {L"$80FF8000", 0x000080FF, 0x800080FF},  // alpha first
        {L"$FF", 0x000000FF, 0x000000FF},        // other lengths convert as they stand
        {L"255", 255, 255},
        {L"clRed", 0x000000FF, 0x000000FF},
        {L"CLBTNFACE", 0xFF00000F, 0xFF00000F},
        {L"clNone", 0x1FFFFFFF, 0x1FFFFFFF},
        {L"$GG0000", std::nullopt, std::nullopt},
        {L"red", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        CHECK(ParseColorText(c.text, false) == c.noAlpha);
        CHECK(ParseColorText(c.text, true) == c.alpha);
        // The wrappers are compared against value_or(0), so a text that is no colour and real
        // black both read 0 here.
        CHECK(ColorTextToColor(c.text) == c.noAlpha.value_or(0));
        CHECK(ColorTextToColorAlpha(c.text) == c.alpha.value_or(0));
    }
}
