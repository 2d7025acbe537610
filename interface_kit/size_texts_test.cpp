/*
 * Checks the size texts against tables of bytes and expected text. The cases cover each threshold
 * of FormatFileSize on both sides, negative and largest sizes, and halves that round to even. They
 * also cover the overload that takes its unit words from the message table, FormatDiskSize's
 * switch from MB to GB, and DivideRoundEven with negative dividends, where the floor step matters.
 */
#include "interface_kit/size_texts.h"

#include <doctest/doctest.h>

#include <cstdint>

#include "interface_kit/messages.h"

TEST_CASE("file size texts") {
    struct Case {
        std::int64_t bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"0 Byte"},
        {1, L"1 Bytes"},
        {10239, L"10239 Bytes"},
        {10240, L"10 KB"},
        {10485759, L"10240 KB"},
        {10485760, L"10 MB"},
        {1572864, L"1536 KB"},
        {-5, L"-5 Bytes"},
        {10752, L"10 KB"},  // 10.5 rounds to even
        {11776, L"12 KB"},  // 11.5 rounds to even
        {9223372036854775807, L"8796093022208 MB"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.bytes);
        CHECK(FormatFileSize(c.bytes, L"Byte", L"Bytes") == c.text);
    }
}

TEST_CASE("file size texts in the message table's words") {
    CHECK(FormatFileSize(0) == L"0 " + MESSAGE_BYTE);
    CHECK(FormatFileSize(5) == L"5 " + MESSAGE_BYTES);
    CHECK(FormatFileSize(10240) == L"10 KB");
}

TEST_CASE("disk size texts") {
    struct Case {
        std::int64_t bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        {9999000000, L"9999 MB"},
        {10000000000, L"10 GB"},
        {2500000, L"2 MB"},
        {3500000, L"4 MB"},
        {0, L"0 MB"},
        {500000000000, L"500 GB"},
        {1500000, L"2 MB"},
        {2000499999, L"2000 MB"},  // 2000500 KB is a tie: 2000 is even
    };
    for (const Case& c : cases) {
        CAPTURE(c.bytes);
        CHECK(FormatDiskSize(c.bytes) == c.text);
    }
    // -3 / 2 truncates to -1 with remainder -1; the floor step turns that into -2 with remainder
    // 1, an exact half whose quotient is already even, so -2 is kept.
    CHECK(DivideRoundEven(-3, 2) == -2);  // -1.5 to even
    CHECK(DivideRoundEven(-5, 2) == -2);  // -2.5 to even
    CHECK(DivideRoundEven(-7, 4) == -2);
}
