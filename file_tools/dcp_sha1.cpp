// file_tools/dcp_sha1.cpp — SHA-1 as FIPS 180 defines it.
#include "file_tools/dcp_sha1.h"

#include <cstring>

namespace {
constexpr std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
}  // namespace

void TDCP_sha1::Init() {
    Burn();
    CurrentHash[0] = 0x67452301;
    CurrentHash[1] = 0xefcdab89;
    CurrentHash[2] = 0x98badcfe;
    CurrentHash[3] = 0x10325476;
    CurrentHash[4] = 0xc3d2e1f0;
    fInitialized = true;
}

void TDCP_sha1::Compress() {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* p = HashBuffer + 4 * i;
        // Words are read big-endian, unlike MD5: bytes 01 02 03 04 give 0x01020304.
        w[i] = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    // Each later word XORs the words 3, 8, 14 and 16 places back and rotates by one, so w[16]
    // comes from w[13], w[8], w[2] and w[0].
    for (int i = 16; i < 80; ++i)
        w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = CurrentHash[0], b = CurrentHash[1], c = CurrentHash[2], d = CurrentHash[3],
                  e = CurrentHash[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            // This is the bitwise majority of b, c and d.
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            // Steps 20–39 and 60–79 share the parity function and differ only in k.
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        std::uint32_t next = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        // Only c is rotated as the words move one place; the new value enters at a.
        c = Rotl(b, 30);
        b = a;
        a = next;
    }
    // The result is added to the state modulo 2^32, as in MD5.
    CurrentHash[0] += a;
    CurrentHash[1] += b;
    CurrentHash[2] += c;
    CurrentHash[3] += d;
    CurrentHash[4] += e;
}

bool TDCP_sha1::SelfTest() {
    static const std::uint8_t kExpected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                               0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    std::uint8_t digest[20];
    // Init discards any hash in progress, and "abc" goes in as three bytes without a terminator.
    Init();
    Update("abc", 3);
    Final(digest);
    return std::memcmp(digest, kExpected, sizeof digest) == 0;
}
