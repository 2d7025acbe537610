// file_tools/wipe_methods.h — the file wiper's overwrite methods: the byte of every pass in order
// (kRandomPass = a pass with the random buffer) and the random buffer's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

constexpr int kRandomPass = -1;
constexpr std::size_t kWipeBlockSize = 2097152;  // 2 MiB: a multiple of every sector size

// USE_WIPE_METHOD values.
enum WipeMethod : int {
    kWipeStandard = 0,  // 0x00, 0xFF, 0x00
    kWipeQuick = 1,     // 0x00
    kWipeDoD = 2,       // 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, random
    kWipeGutmann = 3,   // random x4, 27 single bytes, random x4
};

// The passes of a method; with skipFirstNull (dummy files of free-space wiping, already written
// with zeros) methods 0 to 2 leave out their leading 0x00 pass. Unknown methods run no pass.
std::vector<int> WipePasses(int method, bool skipFirstNull);

// The progress factor of a method: its number of passes (0 for unknown methods).
int WipeProgressFactor(int method);

// Fills `words` 32-bit little-endian words with draws from 0 to 2,147,483,646.
void FillRandomWords(std::uint8_t* buffer, std::size_t words, std::mt19937& generator);
