// file_tools/dcp_cipher.h — cipher base classes of the file tools: key checks, password keys,
// and the 64-bit block cipher with its vectors and CBC chaining (with the remainder rule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "file_tools/dcp_hash.h"

// "Invalid key size", "Unable to allocate sufficient memory for hash digest".
class EDCP_cipher : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// "Cipher not initialized".
class EDCP_blockcipher : public EDCP_cipher {
public:
    using EDCP_cipher::EDCP_cipher;
};

class TDCP_cipher {
public:
    TDCP_cipher() = default;
    TDCP_cipher(const TDCP_cipher&) = delete;
    TDCP_cipher& operator=(const TDCP_cipher&) = delete;
    virtual ~TDCP_cipher() = default;

    virtual std::string_view GetAlgorithm() const = 0;
    virtual int GetMaxKeySize() const = 0;  // in bits
    [[nodiscard]] virtual bool SelfTest() = 0;
    // Key of `sizeBits` bits (0 < size <= GetMaxKeySize(), a multiple of 4); iv may be null.
    virtual void Init(const void* key, int sizeBits, const void* iv);
    // Keys the cipher with the digest of the text's UTF-16LE bytes under `hash` (a fresh object).
    void InitStr(std::wstring_view key, TDCP_hash& hash);
    virtual void Burn() { fInitialized = false; }
    virtual void Reset() = 0;
    virtual void Encrypt(const void* in, void* out, std::size_t size) = 0;
    virtual void Decrypt(const void* in, void* out, std::size_t size) = 0;

    bool Initialized() const { return fInitialized; }

protected:
    bool fInitialized = false;
};

// The file tools use CBC only; Encrypt and Decrypt are CBC.
class TDCP_blockcipher : public TDCP_cipher {
public:
    virtual int GetBlockSize() const = 0;  // in bits
    virtual void EncryptECB(const void* in, void* out) = 0;
    virtual void DecryptECB(const void* in, void* out) = 0;
    virtual void EncryptCBC(const void* in, void* out, std::size_t size) = 0;
    virtual void DecryptCBC(const void* in, void* out, std::size_t size) = 0;
    void Encrypt(const void* in, void* out, std::size_t size) override { EncryptCBC(in, out, size); }
    void Decrypt(const void* in, void* out, std::size_t size) override { DecryptCBC(in, out, size); }

protected:
    virtual void InitKey(const void* key, int sizeBits) = 0;
};

class TDCP_blockcipher64 : public TDCP_blockcipher {
public:
    int GetBlockSize() const override { return 64; }
    // Runs the key schedule; IV := iv, or the encryption of eight zero bytes when iv is null.
    void Init(const void* key, int sizeBits, const void* iv) override;
    void Burn() override;
    void Reset() override;  // CV := IV
    void SetIV(const void* iv);
    void GetIV(void* iv) const;

    // Whole blocks are chained; a final n mod 8 bytes are XORed with the encryption of CV
    // (encryption also when decrypting). A stream stays one chain only when every call but the
    // last passes a multiple of 8 bytes.
    void EncryptCBC(const void* in, void* out, std::size_t size) override;
    void DecryptCBC(const void* in, void* out, std::size_t size) override;

protected:
    void RequireInit() const;

    std::uint8_t IV[8] = {};
    std::uint8_t CV[8] = {};
};
