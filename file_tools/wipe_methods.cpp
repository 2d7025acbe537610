// file_tools/wipe_methods.cpp — pass sequences and random content of the file wiper.
#include "file_tools/wipe_methods.h"

// Gutmann returns before the skip, so its 35 passes stay whole; an unknown method returns the
// empty list.
std::vector<int> WipePasses(int method, bool skipFirstNull) {
    std::vector<int> passes;
    switch (method) {
        case kWipeStandard:
            passes = {0x00, 0xFF, 0x00};
            break;
        case kWipeQuick:
            passes = {0x00};
            break;
        case kWipeDoD:
            passes = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, kRandomPass};
            break;
        case kWipeGutmann:
            passes = {kRandomPass, kRandomPass, kRandomPass, kRandomPass, 0x55, 0xAA, 0x92, 0x49,
                      0x24,        0x00,        0x11,        0x22,        0x33, 0x44, 0x55, 0x66,
                      0x77,        0x88,        0x99,        0xAA,        0xBB, 0xCC, 0xDD, 0xEE,
                      0xFF,        0x92,        0x49,        0x24,        0x6D, 0xB6, 0xDB, kRandomPass,
                      kRandomPass, kRandomPass, kRandomPass};
            return passes;  // all 35 passes, also for dummy files
        default:
            return passes;
    }
    if (skipFirstNull)
        passes.erase(passes.begin());
    return passes;
}

int WipeProgressFactor(int method) {
    // Counts passes without skipping, so dummy files of Standard, Quick and DoD run one pass fewer
    // than the factor.
    return static_cast<int>(WipePasses(method, false).size());
}

void FillRandomWords(std::uint8_t* buffer, std::size_t words, std::mt19937& generator) {
    // Draws stay at most 2,147,483,646, so the top bit of every word's last byte is zero.
    std::uniform_int_distribution<std::uint32_t> draw(0, 2147483646u);
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t v = draw(generator);
        // Bytes go out least significant first, the same on any host.
        buffer[4 * i] = static_cast<std::uint8_t>(v);
        buffer[4 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        buffer[4 * i + 2] = static_cast<std::uint8_t>(v >> 16);
        buffer[4 * i + 3] = static_cast<std::uint8_t>(v >> 24);
    }
}
