// Tests of the SMART vocabulary: names, classes, raw values and the attribute count.
#include "analysis/smart_vocabulary.h"

#include <doctest/doctest.h>

#include <vector>

#include "analysis/smart_record.h"

TEST_CASE("attribute names and classes") {
    struct Case {
        int id;
        std::wstring_view name;
        int cls;
    };
    // Boundary cases for both tables. Ids 13 and 14 sit at the end of kLowNames; 169 and 173 sit
    // before and inside the start of the high table; 254 and 255 sit at its end; -1 and 300 lie
    // outside the byte range. Ids 13 and 201 share a name but have different classes.
    const Case cases[] = {
        {0, L"", 0},
        {9, L"Power On Count", 2},
        {13, L"Soft Read Error Rate", 3},
        {201, L"Soft Read Error Rate", 4},
        {14, L"", 0},
        {169, L"", 0},
        {173, L"", 0},
        {194, L"Temperature", 2},
        {6, L"Read Channel Margin", 0},
        {195, L"Hardware ECC Recovered", 5},
        {242, L"Lifetime Reads from Hist", 2},
        {254, L"Free Fall Protection", 0},
        {255, L"", 0},
        {-1, L"", 0},
        {300, L"", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.id);
        CHECK(SmartAttributeName(c.id) == c.name);
        CHECK(SmartAttributeClass(c.id) == c.cls);
    }
}

TEST_CASE("raw value is 48-bit little-endian") {
    struct Case {
        std::uint8_t raw[6];
        std::uint64_t value;
    };
    // Each case sets one byte to show its weight: byte 4 is worth 2^32, byte 5 is worth 2^40, and
    // all ones give the 48-bit maximum.
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0}, 1},
        {{0, 0, 0, 0, 1, 0}, 4294967296ull},
        {{0, 0, 0, 0, 0, 1}, 1099511627776ull},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, (1ull << 48) - 1},
    };
    for (const Case& c : cases)
        CHECK(SmartRawValue(std::span<const std::uint8_t, 6>(c.raw)) == c.value);
}

TEST_CASE("attribute count stops at the first empty slot") {
    std::vector<std::uint8_t> values(kSmartValuesSize, 0);
    // The id 0 in the third slot ends the count at 2, although slots 3 and 4 hold non-zero ids.
    const int ids[] = {1, 3, 0, 5, 9};
    for (std::size_t k = 0; k < 5; ++k)
        values[2 + 12 * k] = static_cast<std::uint8_t>(ids[k]);
    CHECK(SmartAttributeCount(values) == 2);

    for (std::size_t k = 0; k < 30; ++k)
        values[2 + 12 * k] = 7;
    CHECK(SmartAttributeCount(values) == 30);
    // A truncated sector holds only the entries that fit.
    CHECK(SmartAttributeCount(std::span<const std::uint8_t>(values).first(2 + 12 * 4 + 11)) == 4);
    CHECK(SmartAttributeCount({}) == 0);
}

// Kind codes 0 to 4 have names; codes 5 and above, and negative codes, give an empty text.
TEST_CASE("kind names") {
    CHECK(SmartKindName(0) == L"Not yet tested");
    CHECK(SmartKindName(1) == L"None found");
    CHECK(SmartKindName(2) == L"WMI");
    CHECK(SmartKindName(3) == L"DFP");
    CHECK(SmartKindName(4) == L"ATA_PASS_THROUGH");
    CHECK(SmartKindName(5).empty());
    CHECK(SmartKindName(6).empty());
    CHECK(SmartKindName(11).empty());
    CHECK(SmartKindName(-1).empty());
}
