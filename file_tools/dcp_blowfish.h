// file_tools/dcp_blowfish.h — Blowfish (standard key schedule, big-endian 32-bit halves).
#pragma once

#include "file_tools/dcp_cipher.h"

class TDCP_blowfish final : public TDCP_blockcipher64 {
public:
    TDCP_blowfish() = default;
    ~TDCP_blowfish() override;

    std::string_view GetAlgorithm() const override { return "Blowfish"; }
    int GetMaxKeySize() const override { return 448; }
    [[nodiscard]] bool SelfTest() override;
    void Burn() override;
    void EncryptECB(const void* in, void* out) override;
    void DecryptECB(const void* in, void* out) override;
    // Whole blocks chained without a call per block; the remainder by the base rule.
    void EncryptCBC(const void* in, void* out, std::size_t size) override;
    void DecryptCBC(const void* in, void* out, std::size_t size) override;

protected:
    void InitKey(const void* key, int sizeBits) override;

private:
    std::uint32_t Round(std::uint32_t x) const;
    void EncryptHalves(std::uint32_t& left, std::uint32_t& right) const;
    void DecryptHalves(std::uint32_t& left, std::uint32_t& right) const;
    void OneBlock(const void* in, void* out, bool decrypt) const;

    std::uint32_t SBox[4][256] = {};
    std::uint32_t PBox[18] = {};
};
