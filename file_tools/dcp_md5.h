// file_tools/dcp_md5.h — MD5 (RFC 1321).
#pragma once

#include "file_tools/dcp_hash.h"

class TDCP_md5 final : public BlockHash64 {
public:
    // false selects little-endian order for the bit count and the digest words.
    TDCP_md5() : BlockHash64(false) {}
    ~TDCP_md5() override { Burn(); }

    std::string_view GetAlgorithm() const override { return "MD5"; }
    int GetHashSize() const override { return 128; }
    [[nodiscard]] bool SelfTest() override;
    void Init() override;
    // Four state words make 16 bytes, matching GetHashSize's 128 bits.
    void Final(std::uint8_t* digest) override { Finish(digest, 4); }

private:
    void Compress() override;
};
