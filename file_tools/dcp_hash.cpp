// file_tools/dcp_hash.cpp — shared framing of the block hashes.
#include "file_tools/dcp_hash.h"

#include <cstring>

// Each code unit is written low byte first: "ab" hashes as 61 00 62 00.
void TDCP_hash::UpdateStr(std::wstring_view text) {
    std::uint8_t chunk[512];
    std::size_t used = 0;
    for (wchar_t c : text) {
        auto unit = static_cast<std::uint16_t>(c);  // the program's text is UTF-16
        chunk[used++] = static_cast<std::uint8_t>(unit & 0xFF);
        chunk[used++] = static_cast<std::uint8_t>(unit >> 8);
        // The chunk is even in size and used grows by 2, so it reaches exactly 512, or 256 code
        // units, before each flush.
        if (used == sizeof chunk) {
            Update(chunk, used);
            used = 0;
        }
    }
    if (used)
        Update(chunk, used);
}

// The message length in bits is kept as a 64-bit value split across LenHi and LenLo. Example: 100
// bytes from Index 0 compress one 64-byte block and leave Index at 36.
void BlockHash64::Update(const void* buffer, std::size_t size) {
    if (!fInitialized)
        throw EDCP_hash("Hash not initialized");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::uint64_t bits = (std::uint64_t{LenHi} << 32 | LenLo) + std::uint64_t{size} * 8;
    LenHi = static_cast<std::uint32_t>(bits >> 32);
    LenLo = static_cast<std::uint32_t>(bits);
    while (size > 0) {
        std::size_t take = 64 - Index;
        if (take > size)
            take = size;
        std::memcpy(HashBuffer + Index, in, take);
        Index += static_cast<std::uint32_t>(take);
        in += take;
        size -= take;
        if (Index == 64) {
            Compress();
            Index = 0;
        }
    }
}

void BlockHash64::Finish(std::uint8_t* digest, int words) {
    if (!fInitialized)
        throw EDCP_hash("Hash not initialized");
    std::uint64_t bits = std::uint64_t{LenHi} << 32 | LenLo;
    HashBuffer[Index++] = 0x80;
    // The 0x80 marker may leave no room for the 8 length bytes. Example: Index 56 becomes 57, so
    // this block is zero-filled and compressed, and a second block carries the length; Index 55
    // becomes 56 and still fits.
    if (Index > 56) {
        std::memset(HashBuffer + Index, 0, 64 - Index);
        Compress();
        Index = 0;
    }
    std::memset(HashBuffer + Index, 0, 56 - Index);
    for (int i = 0; i < 8; ++i) {
        // bigEndian_ selects the byte order for both the length field and the output words;
        // `words` words give 4 × words digest bytes.
        int shift = bigEndian_ ? 8 * (7 - i) : 8 * i;
        HashBuffer[56 + i] = static_cast<std::uint8_t>(bits >> shift);
    }
    Compress();
    for (int w = 0; w < words; ++w) {
        for (int i = 0; i < 4; ++i) {
            int shift = bigEndian_ ? 8 * (3 - i) : 8 * i;
            digest[4 * w + i] = static_cast<std::uint8_t>(CurrentHash[w] >> shift);
        }
    }
    // After Finish the state is cleared and fInitialized is false, so Update throws until Init is
    // called again.
    Burn();
}

void BlockHash64::Burn() {
    LenHi = LenLo = Index = 0;
    std::memset(CurrentHash, 0, sizeof CurrentHash);
    std::memset(HashBuffer, 0, sizeof HashBuffer);
    fInitialized = false;
}
