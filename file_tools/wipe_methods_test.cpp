// file_tools/wipe_methods_test.cpp — the wiper's pass sequences and random content.
#include <doctest/doctest.h>

#include "file_tools/wipe_methods.h"

// Skipping removes only a leading 0x00, leaving Quick with no pass. Methods 4 and -1 are unknown
// and yield nothing.
TEST_CASE("pass sequences of the four methods") {
    const int R = kRandomPass;
    struct Case {
        int method;
        bool skipFirstNull;
        std::vector<int> passes;
    };
    const Case cases[] = {
        {kWipeStandard, false, {0x00, 0xFF, 0x00}},
        {kWipeStandard, true, {0xFF, 0x00}},
        {kWipeQuick, false, {0x00}},
        {kWipeQuick, true, {}},
        {kWipeDoD, false, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, R}},
        {kWipeDoD, true, {0xFF, 0x00, 0xFF, 0x00, 0xFF, R}},
        {4, false, {}},
        {-1, false, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.method);
        CHECK(WipePasses(c.method, c.skipFirstNull) == c.passes);
    }
    const std::vector<int> gutmann = {R,    R,    R,    R,    0x55, 0xAA, 0x92, 0x49, 0x24, 0x00, 0x11, 0x22,
                                      0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                                      0xFF, 0x92, 0x49, 0x24, 0x6D, 0xB6, 0xDB, R,    R,    R,    R};
    CHECK(WipePasses(kWipeGutmann, false) == gutmann);
    // Gutmann ignores skipFirstNull.
    CHECK(WipePasses(kWipeGutmann, true) == gutmann);
    // Each factor equals the untrimmed pass count.
    CHECK(WipeProgressFactor(kWipeStandard) == 3);
    CHECK(WipeProgressFactor(kWipeQuick) == 1);
    CHECK(WipeProgressFactor(kWipeDoD) == 7);
    CHECK(WipeProgressFactor(kWipeGutmann) == 35);
}

TEST_CASE("random words stay below 2^31 - 1 and vary") {
    // A fixed seed makes the words the same on every run.
    std::mt19937 generator(7);
    std::vector<std::uint8_t> buffer(4 * 4096);
    FillRandomWords(buffer.data(), 4096, generator);
    std::uint32_t distinct = 0, previous = 0;
    for (std::size_t i = 0; i < 4096; ++i) {
        // Reassembles each little-endian word; the top byte is cast first so the shift by 24 stays
        // unsigned.
        std::uint32_t v = buffer[4 * i] | buffer[4 * i + 1] << 8 | buffer[4 * i + 2] << 16 |
                          static_cast<std::uint32_t>(buffer[4 * i + 3]) << 24;
        CHECK(v <= 2147483646u);
        // Counts words that differ from the one before, and 557 requires more than 4000 of 4096.
        distinct += v != previous;
        previous = v;
    }
    CHECK(distinct > 4000);
}
