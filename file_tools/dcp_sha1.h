// file_tools/dcp_sha1.h — SHA-1 (FIPS 180).
#pragma once

#include "file_tools/dcp_hash.h"

class TDCP_sha1 final : public BlockHash64 {
public:
    // true selects big-endian order for the bit count and the digest words.
    TDCP_sha1() : BlockHash64(true) {}
    ~TDCP_sha1() override { Burn(); }

    std::string_view GetAlgorithm() const override { return "SHA1"; }
    int GetHashSize() const override { return 160; }
    [[nodiscard]] bool SelfTest() override;
    void Init() override;
    // Five state words make 20 bytes, matching GetHashSize's 160 bits.
    void Final(std::uint8_t* digest) override { Finish(digest, 5); }

private:
    void Compress() override;
};
