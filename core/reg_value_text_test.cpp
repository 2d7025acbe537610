/*
 * Checks the three converters of reg_value_text against one table of byte images. Each row fixes
 * how a single stored value reads as text, as a 32-bit number and as a 64-bit number. The rows
 * cover width limits, signedness, strings without a NUL or with an odd byte, multi-strings, binary
 * data read as code units, and unknown types.
 */
#include "core/reg_value_text.h"

#include <string>
#include <vector>

#include <doctest/doctest.h>

namespace {
// Builds the little-endian UTF-16 bytes of `text`, with a two-byte NUL unless withNul is false.
std::vector<std::uint8_t> Utf16(std::wstring_view text, bool withNul = true) {
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    if (withNul)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}
}  // namespace

TEST_CASE("registry data read as text and numbers") {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* what;
        std::uint32_t type;
        Bytes data;
        std::wstring text;
        std::int32_t int32;
        std::int64_t int64;
    };
    // Example: "qword low half" has a low word of 1 and a high word of 1, which give 2^32 + 1 =
    // 4294967297 and a 32-bit reading of 1. "binary as code units" has 8 bytes, so it has no
    // 32-bit reading. Its 64-bit reading is the whole image, 0x0078000000690068, and its text
    // stops at the NUL after "hi".
    const Case cases[] = {
        {"dword all ones", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, L"4294967295", -1, 0xFFFFFFFFLL},
        {"dword 7", kRegDword, {7, 0, 0, 0}, L"7", 7, 7},
        {"qword negative", kRegQword, Bytes(8, 0xFF), L"-1", -1, -1},
        {"qword low half", kRegQword, {1, 0, 0, 0, 1, 0, 0, 0}, L"4294967297", 1, 4294967297LL},
        {"string number", kRegSz, Utf16(L"12"), L"12", 12, 12},
        {"string not a number", kRegSz, Utf16(L"abc"), L"abc", 0, 0},
        {"string hex", kRegSz, Utf16(L"$1F"), L"$1F", 31, 31},
        {"expand string", kRegExpandSz, Utf16(L"%TEMP%"), L"%TEMP%", 0, 0},
        {"multi string gives the first", kRegMultiSz,
         [] {
             Bytes b = Utf16(L"a");
             Bytes rest = Utf16(L"b");
             b.insert(b.end(), rest.begin(), rest.end());
             // These two zero bytes end the list after "a" NUL "b" NUL.
             b.insert(b.end(), {0, 0});
             return b;
         }(),
         L"a", 0, 0},
        {"string stored without its NUL keeps the last character", kRegSz, Utf16(L"abc", false), L"abc", 0,
         0},
        {"odd length drops the half code unit", kRegSz,
         [] {
             Bytes b = Utf16(L"45", false);
             // The single byte after "45" makes the length odd, so it is dropped as half a code
             // unit.
             b.push_back('6');
             return b;
         }(),
         L"45", 45, 45},
        {"binary as code units", kRegBinary, {'h', 0, 'i', 0, 0, 0, 'x', 0}, L"hi", 0, 0x78000000690068LL},
        {"binary of 5 bytes is no 32-bit number",
         kRegBinary,
         {1, 0, 0, 0, 1},
         std::wstring(L"\x0001\x0000", 1),
         0,
         0x100000001LL},
        {"binary of 9 bytes is no number", kRegBinary, Bytes(9, 1), std::wstring(L"\x0101\x0101\x0101\x0101"),
         0, 0},
        {"none like binary", kRegNone, {2, 0}, std::wstring(L"\x0002"), 2, 2},
        {"empty data", kRegSz, {}, L"", 0, 0},
        {"unknown type", 5, {1, 0, 0, 0}, L"", 0, 0},
        {"oversized dword reads only its own width", kRegDword, {1, 0, 0, 0, 9, 9}, L"1", 0, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // All three converters get the same span, so each row compares readings of one image.
        std::span<const std::uint8_t> data(c.data.data(), c.data.size());
        CHECK(RegDataToText(c.type, data) == c.text);
        CHECK(RegDataToInt32(c.type, data) == c.int32);
        CHECK(RegDataToInt64(c.type, data) == c.int64);
    }
}
