// file_tools/dcp_blowfish.cpp — Blowfish as published: P-array and S-boxes from the digits of pi.
#include "file_tools/dcp_blowfish.h"

#include <cstring>

namespace {
#include "file_tools/blowfish_tables.inc"

// The first byte is the most significant: bytes 01 02 03 04 load as 0x01020304.
std::uint32_t LoadBig(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
void StoreBig(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
}  // namespace

TDCP_blowfish::~TDCP_blowfish() {
    if (fInitialized)
        Burn();
}

void TDCP_blowfish::Burn() {
    std::memset(SBox, 0xFF, sizeof SBox);
    std::memset(PBox, 0xFF, sizeof PBox);
    TDCP_blockcipher64::Burn();
}

// The round function uses each byte of x, from high to low, to select from one S-box. It adds
// modulo 2^32, XORs, then adds again.
inline std::uint32_t TDCP_blowfish::Round(std::uint32_t x) const {
    return ((SBox[0][x >> 24] + SBox[1][(x >> 16) & 0xFF]) ^ SBox[2][(x >> 8) & 0xFF]) + SBox[3][x & 0xFF];
}

// Each loop pass does two rounds, 16 in all. The final crossed assignment undoes the exchange of
// the last round, and PBox[16] and PBox[17] are applied after it.
inline void TDCP_blowfish::EncryptHalves(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= PBox[i];
        r ^= Round(l);
        r ^= PBox[i + 1];
        l ^= Round(r);
    }
    l ^= PBox[16];
    r ^= PBox[17];
    left = r;
    right = l;
}

// Key bytes are reused cyclically to fill 18 words (72 bytes). A 20-byte SHA-1 key repeats after
// byte 19. Then a block chained from zero is encrypted 9 times to replace P and 512 times to
// replace S. Each step uses the entries already replaced, so the order cannot change.
void TDCP_blowfish::InitKey(const void* key, int sizeBits) {
    const auto* k = static_cast<const std::uint8_t*>(key);
    std::size_t length = (static_cast<std::size_t>(sizeBits) + 7) / 8;
    // The S-boxes go back to their starting tables on every key, so re-keying never builds on the
    // previous key's tables.
    std::memcpy(SBox, kInitialS, sizeof SBox);
    std::size_t at = 0;
    for (int i = 0; i < 18; ++i) {
        std::uint32_t word = 0;
        for (int j = 0; j < 4; ++j) {
            // length is at least 1, because the base Init rejects sizeBits <= 0 before InitKey
            // runs, so the modulus is never zero.
            word = word << 8 | k[at];
            at = (at + 1) % length;
        }
        PBox[i] = kInitialP[i] ^ word;
    }
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptHalves(l, r);
        PBox[i] = l;
        PBox[i + 1] = r;
    }
    for (auto& box : SBox) {
        for (int i = 0; i < 256; i += 2) {
            EncryptHalves(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

void TDCP_blowfish::OneBlock(const void* in, void* out, bool decrypt) const {
    RequireInit();
    const auto* src = static_cast<const std::uint8_t*>(in);
    std::uint32_t l = LoadBig(src), r = LoadBig(src + 4);
    if (decrypt)
        DecryptHalves(l, r);
    else
        EncryptHalves(l, r);
    auto* dst = static_cast<std::uint8_t*>(out);
    StoreBig(dst, l);
    StoreBig(dst + 4, r);
}

void TDCP_blowfish::EncryptECB(const void* in, void* out) {
    OneBlock(in, out, false);
}

// This walks the P-array in reverse, from 17 down to 2, then 1 and 0, and so exactly inverts
// EncryptHalves.
inline void TDCP_blowfish::DecryptHalves(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= PBox[i];
        r ^= Round(l);
        r ^= PBox[i - 1];
        l ^= Round(r);
    }
    l ^= PBox[1];
    r ^= PBox[0];
    left = r;
    right = l;
}

void TDCP_blowfish::DecryptECB(const void* in, void* out) {
    OneBlock(in, out, true);
}

// The chaining value stays in cl and cr across whole blocks and is written back to CV before the
// remainder, because the base remainder rule reads CV.
void TDCP_blowfish::EncryptCBC(const void* in, void* out, std::size_t size) {
    RequireInit();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    const std::size_t whole = size / 8 * 8;
    std::uint32_t cl = LoadBig(CV), cr = LoadBig(CV + 4);
    for (std::size_t i = 0; i < whole; i += 8) {
        cl ^= LoadBig(src + i);
        cr ^= LoadBig(src + i + 4);
        EncryptHalves(cl, cr);
        StoreBig(dst + i, cl);
        StoreBig(dst + i + 4, cr);
    }
    StoreBig(CV, cl);
    StoreBig(CV + 4, cr);
    if (whole < size)
        TDCP_blockcipher64::EncryptCBC(src + whole, dst + whole, size - whole);
}

void TDCP_blowfish::DecryptCBC(const void* in, void* out, std::size_t size) {
    RequireInit();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    const std::size_t whole = size / 8 * 8;
    std::uint32_t cl = LoadBig(CV), cr = LoadBig(CV + 4);
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint32_t l = LoadBig(src + i), r = LoadBig(src + i + 4);  // in and out may be one buffer
        std::uint32_t nextL = l, nextR = r;
        DecryptHalves(l, r);
        StoreBig(dst + i, l ^ cl);
        StoreBig(dst + i + 4, r ^ cr);
        cl = nextL;
        cr = nextR;
    }
    StoreBig(CV, cl);
    StoreBig(CV + 4, cr);
    if (whole < size)
        TDCP_blockcipher64::DecryptCBC(src + whole, dst + whole, size - whole);
}

// Besides the published value, the test checks that decryption returns the zero block. Burn leaves
// the cipher uninitialised afterwards.
bool TDCP_blowfish::SelfTest() {
    // Published vector: key 00..00, plain 00..00 -> 4EF997456198DD78.
    static const std::uint8_t kKey[8] = {};
    static const std::uint8_t kExpected[8] = {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78};
    std::uint8_t block[8] = {};
    Init(kKey, 64, nullptr);
    EncryptECB(block, block);
    bool ok = std::memcmp(block, kExpected, 8) == 0;
    DecryptECB(block, block);
    ok = ok && std::memcmp(block, kKey, 8) == 0;
    Burn();
    return ok;
}
