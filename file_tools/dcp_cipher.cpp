// file_tools/dcp_cipher.cpp — key checks, password keys and CBC chaining.
#include "file_tools/dcp_cipher.h"

#include <cstring>
#include <memory>

// Any earlier key is burnt first. Sizes are rejected unless they lie in 1 to GetMaxKeySize() and
// are multiples of 4: 160 passes, and 450 fails for Blowfish's 448. fInitialized is set before the
// subclass's key schedule runs.
void TDCP_cipher::Init(const void* /*key*/, int sizeBits, const void* /*iv*/) {
    if (fInitialized)
        Burn();
    if (sizeBits <= 0 || sizeBits > GetMaxKeySize() || sizeBits % 4 != 0)
        throw EDCP_cipher("Invalid key size");
    fInitialized = true;
}

void TDCP_cipher::InitStr(std::wstring_view key, TDCP_hash& hash) {
    if (fInitialized)
        Burn();
    // GetHashSize is in bits, so a 160-bit digest needs 20 bytes.
    std::size_t digestBytes = static_cast<std::size_t>(hash.GetHashSize()) / 8;
    std::unique_ptr<std::uint8_t[]> digest;
    try {
        digest = std::make_unique<std::uint8_t[]>(digestBytes);
        hash.Init();
        hash.UpdateStr(key);
        hash.Final(digest.get());
    } catch (...) {
        // Any failure in allocation or hashing is reported with this single message.
        throw EDCP_cipher("Unable to allocate sufficient memory for hash digest");
    }
    // The key is the digest cut to the cipher's maximum. For SHA-1 (160) under Blowfish (448), the
    // whole digest is used.
    int bits = hash.GetHashSize() < GetMaxKeySize() ? hash.GetHashSize() : GetMaxKeySize();
    try {
        Init(digest.get(), bits, nullptr);
    } catch (...) {
        // The digest bytes are overwritten on both the failure path and the success path.
        std::memset(digest.get(), 0xFF, digestBytes);
        throw;
    }
    std::memset(digest.get(), 0xFF, digestBytes);
}

void TDCP_blockcipher64::RequireInit() const {
    if (!fInitialized)
        throw EDCP_blockcipher("Cipher not initialized");
}

// InitKey must come before the null-IV branch, because that IV is the encryption of zero under the
// new key. EncryptECB passes RequireInit only because the base Init has already set fInitialized.
void TDCP_blockcipher64::Init(const void* key, int sizeBits, const void* iv) {
    TDCP_cipher::Init(key, sizeBits, iv);
    InitKey(key, sizeBits);
    if (iv) {
        std::memcpy(IV, iv, 8);
    } else {
        std::memset(IV, 0, 8);
        EncryptECB(IV, IV);
    }
    Reset();
}

void TDCP_blockcipher64::Burn() {
    std::memset(IV, 0xFF, 8);
    std::memset(CV, 0xFF, 8);
    TDCP_blockcipher::Burn();
}

void TDCP_blockcipher64::Reset() {
    RequireInit();
    std::memcpy(CV, IV, 8);
}

void TDCP_blockcipher64::SetIV(const void* iv) {
    RequireInit();
    std::memcpy(IV, iv, 8);
    Reset();
}

// This copies CV, the current chaining value, so after any processing it differs from the IV that
// was set.
void TDCP_blockcipher64::GetIV(void* iv) const {
    RequireInit();
    std::memcpy(iv, CV, 8);
}

// Example: 13 bytes give one chained block and 5 remainder bytes. The remainder is XORed with
// E(CV), and CV stays E(CV) rather than ciphertext, so a later call would start from a different
// chain.
void TDCP_blockcipher64::EncryptCBC(const void* in, void* out, std::size_t size) {
    RequireInit();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    std::size_t whole = size / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint8_t block[8];
        for (int j = 0; j < 8; ++j)
            block[j] = src[i + j] ^ CV[j];
        EncryptECB(block, CV);
        std::memcpy(dst + i, CV, 8);
    }
    if (std::size_t rest = size - whole) {
        EncryptECB(CV, CV);
        for (std::size_t j = 0; j < rest; ++j)
            dst[whole + j] = src[whole + j] ^ CV[j];
    }
}

void TDCP_blockcipher64::DecryptCBC(const void* in, void* out, std::size_t size) {
    RequireInit();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    std::size_t whole = size / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint8_t cipher[8], plain[8];
        std::memcpy(cipher, src + i, 8);  // in and out may be the same buffer
        DecryptECB(cipher, plain);
        for (int j = 0; j < 8; ++j)
            dst[i + j] = plain[j] ^ CV[j];
        std::memcpy(CV, cipher, 8);
    }
    if (std::size_t rest = size - whole) {
        // Encryption is used here as well because the remainder is a keystream XOR, and the same
        // E(CV) undoes it.
        EncryptECB(CV, CV);
        for (std::size_t j = 0; j < rest; ++j)
            dst[whole + j] = src[whole + j] ^ CV[j];
    }
}
