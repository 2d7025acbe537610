// file_tools/dcp_hash.h — the hash base class of the file tools' cipher framework, and the
// 64-byte-block framing (length, padding) that MD5 and SHA-1 share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// Raised by a hash used before Init ("Hash not initialized").
class EDCP_hash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDCP_hash {
public:
    TDCP_hash() = default;
    TDCP_hash(const TDCP_hash&) = delete;
    TDCP_hash& operator=(const TDCP_hash&) = delete;
    virtual ~TDCP_hash() = default;

    virtual std::string_view GetAlgorithm() const = 0;
    virtual int GetHashSize() const = 0;  // in bits
    // Checks the standard's published test vectors.
    [[nodiscard]] virtual bool SelfTest() = 0;
    virtual void Init() = 0;
    // Writes GetHashSize() / 8 bytes of digest, then burns the state.
    virtual void Final(std::uint8_t* digest) = 0;
    virtual void Burn() = 0;
    virtual void Update(const void* buffer, std::size_t size) = 0;

    // Adds the text's UTF-16LE code units, two bytes each, without terminator.
    void UpdateStr(std::wstring_view text);

    bool Initialized() const { return fInitialized; }

protected:
    bool fInitialized = false;
};

// MD5 and SHA-1: 64-byte blocks, a 64-bit bit count and the 0x80 end marker; they differ in the
// compression function and in the byte order of the count and the digest.
class BlockHash64 : public TDCP_hash {
public:
    void Update(const void* buffer, std::size_t size) override;
    void Burn() override;

protected:
    explicit BlockHash64(bool bigEndian) : bigEndian_(bigEndian) {}
    // Pads, compresses the last block(s) and stores the state words in the digest's byte order.
    void Finish(std::uint8_t* digest, int words);
    virtual void Compress() = 0;  // consumes HashBuffer into CurrentHash

    std::uint32_t LenHi = 0, LenLo = 0;  // message length in bits
    std::uint32_t Index = 0;             // bytes waiting in HashBuffer
    std::uint32_t CurrentHash[5] = {};
    std::uint8_t HashBuffer[64] = {};

private:
    bool bigEndian_;
};
