/*
 * Checks ParseInt32 and ParseInt64 against one table: each row gives a text and the value each
 * parser must return, or nullopt where it must refuse the text. The rows cover signs, leading
 * spaces, the "$" and "0x" hex prefixes, the edges of both ranges and malformed input.
 */
#include "core/number_text.h"

#include <string>

#include <doctest/doctest.h>

TEST_CASE("number texts") {
    struct Case {
        const wchar_t* text;
        std::optional<std::int32_t> int32;
        std::optional<std::int64_t> int64;
    };
    // Hex fills the whole width as two's complement. "$FFFFFFFF" is -1 at 32 bits but 4294967295
    // at 64, and "$100000000" fits only 64 bits.
    const Case cases[] = {
        {L"12", 12, 12},
        {L"-12", -12, -12},
        {L"+7", 7, 7},
        {L"  42", 42, 42},
        {L"$1F", 31, 31},
        {L"0x1F", 31, 31},
        {L"0X1f", 31, 31},
        {L"$FFFFFFFF", -1, 0xFFFFFFFFLL},  // hexadecimal uses the full width
        {L"2147483647", 2147483647, 2147483647},
        {L"-2147483648", -2147483647 - 1, -2147483648LL},
        {L"2147483648", std::nullopt, 2147483648LL},
        {L"9223372036854775807", std::nullopt, 9223372036854775807LL},
        {L"9223372036854775808", std::nullopt, std::nullopt},
        {L"$100000000", std::nullopt, 0x100000000LL},
        {L"abc", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},
        {L"$", std::nullopt, std::nullopt},
        {L"0x", std::nullopt, std::nullopt},
        {L"12 ", std::nullopt, std::nullopt},
        {L"1F", std::nullopt, std::nullopt},
        {L"-", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // A failing check reports the length of its row's text with it.
        CAPTURE(std::wstring(c.text).size());
        CHECK(ParseInt32(c.text) == c.int32);
        CHECK(ParseInt64(c.text) == c.int64);
    }
}
