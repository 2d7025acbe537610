// file_tools/dcp_md5.cpp — MD5 as RFC 1321 defines it.
#include "file_tools/dcp_md5.h"

#include <cstring>

namespace {
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Row i / 16 picks the round and column i % 4 the step within it, so step 17 rotates by
// kShift[1][1], which is 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie in 1..31, since shifting a 32-bit value by 32 is undefined; every count passed in
// this file does.
constexpr std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
}  // namespace

// Burn runs before the state words are set; CurrentHash[4] is not set here, as MD5 uses only the
// first four words.
void TDCP_md5::Init() {
    Burn();
    CurrentHash[0] = 0x67452301;
    CurrentHash[1] = 0xefcdab89;
    CurrentHash[2] = 0x98badcfe;
    CurrentHash[3] = 0x10325476;
    fInitialized = true;
}

void TDCP_md5::Compress() {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* p = HashBuffer + 4 * i;
        // Words are read little-endian: bytes 01 02 03 04 give 0x04030201.
        x[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    std::uint32_t a = CurrentHash[0], b = CurrentHash[1], c = CurrentHash[2], d = CurrentHash[3];
    // One loop per round function, so that no step decides which function it runs.
    auto step = [&](std::uint32_t f, int i, int g) {
        // The new value becomes b while a, b, c and d each move one place, so after four steps
        // every word has been replaced once.
        std::uint32_t next = b + Rotl(a + f + kSine[i] + x[g], kShift[i / 16][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    };
    for (int i = 0; i < 16; ++i)
        step((b & c) | (~b & d), i, i);
    for (int i = 16; i < 32; ++i)
        step((d & b) | (~d & c), i, (5 * i + 1) % 16);
    for (int i = 32; i < 48; ++i)
        step(b ^ c ^ d, i, (3 * i + 5) % 16);
    for (int i = 48; i < 64; ++i)
        step(c ^ (b | ~d), i, (7 * i) % 16);
    // The block's result is added to the state modulo 2^32 rather than replacing it.
    CurrentHash[0] += a;
    CurrentHash[1] += b;
    CurrentHash[2] += c;
    CurrentHash[3] += d;
}

bool TDCP_md5::SelfTest() {
    static const std::uint8_t kExpected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                               0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    std::uint8_t digest[16];
    // Init discards any hash in progress, and the three bytes of "abc" go in without a terminator.
    Init();
    Update("abc", 3);
    Final(digest);
    return std::memcmp(digest, kExpected, sizeof digest) == 0;
}
