// file_tools/cipher_test.cpp — MD5, SHA-1 and Blowfish against the published vectors; CBC with
// the remainder rule; the framework's key and state checks.
#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_tools/dcp_blowfish.h"
#include "file_tools/dcp_md5.h"
#include "file_tools/dcp_sha1.h"

namespace {
// Reads pairs of hex digits: "fe" gives 254; a trailing odd digit is ignored and a non-hex pair
// throws from std::stoi.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}
// High nibble first, then the low one: 0xAB gives "ab".
std::string ToHex(const std::uint8_t* data, std::size_t size) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < size; ++i) {
        s += kHex[data[i] >> 4];
        s += kHex[data[i] & 15];
    }
    return s;
}
// Twenty bytes fit the largest digest used here; only GetHashSize bits / 8 of them are shown, 16
// for MD5 and 20 for SHA-1.
std::string HashHex(TDCP_hash& hash, std::string_view data) {
    std::uint8_t digest[20];
    hash.Init();
    hash.Update(data.data(), data.size());
    hash.Final(digest);
    return ToHex(digest, static_cast<std::size_t>(hash.GetHashSize() / 8));
}
// Init takes the key length in bits: 16 hex digits are 8 bytes, so 64 bits.
void KeyBlowfish(TDCP_blowfish& bf, std::string_view keyHex, const void* iv = nullptr) {
    auto key = FromHex(keyHex);
    bf.Init(key.data(), static_cast<int>(key.size() * 8), iv);
}
}  // namespace

TEST_CASE("MD5 and SHA-1 give the published digests") {
    struct Case {
        std::string_view input, md5, sha1;
    };
    const std::string digits(80, '\0');
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
    };
    TDCP_md5 md5;
    TDCP_sha1 sha1;
    for (const Case& c : cases) {
        CAPTURE(c.input);
        // The same objects are reused for every input, so each HashHex must start over with Init.
        CHECK(HashHex(md5, c.input) == c.md5);
        CHECK(HashHex(sha1, c.input) == c.sha1);
    }
    CHECK(md5.SelfTest());
    CHECK(sha1.SelfTest());
    CHECK(md5.GetAlgorithm() == "MD5");
    CHECK(sha1.GetHashSize() == 160);
}

TEST_CASE("hashes fed in pieces equal one update; a million 'a' for SHA-1") {
    std::string million(1000000, 'a');
    TDCP_sha1 sha1;
    sha1.Init();
    // Pieces grow by 13 and wrap through % 997: 1, 14, 27 and so on, the last clipped by std::min
    // to what is left.
    for (std::size_t at = 0, step = 1; at < million.size(); at += step, step = step % 997 + 13)
        sha1.Update(million.data() + at, std::min(step, million.size() - at));
    std::uint8_t digest[20];
    sha1.Final(digest);
    CHECK(ToHex(digest, 20) == "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

    TDCP_md5 md5;
    // The same million bytes in one update must give the MD5 digest.
    CHECK(HashHex(md5, million) == "7707d6ae4e027c70eea2a935c2296f21");
}

TEST_CASE("UpdateStr hashes the UTF-16LE code units") {
    // P, then U+00E4 and U+20AC, each as two little-endian bytes.
    const std::string bytes("P\0\xE4\0\xAC\x20", 6);  // L"P\u00e4\u20ac"
    TDCP_md5 a, b;
    std::uint8_t da[16], db[16];
    a.Init();
    a.UpdateStr(L"P\u00e4\u20ac");
    a.Final(da);
    b.Init();
    b.Update(bytes.data(), bytes.size());
    b.Final(db);
    CHECK(std::memcmp(da, db, 16) == 0);
}

TEST_CASE("a hash used before Init raises") {
    TDCP_md5 md5;
    std::uint8_t digest[16];
    // Both Update and Final refuse to run before Init.
    CHECK_THROWS_AS(md5.Update("x", 1), EDCP_hash);
    CHECK_THROWS_WITH(md5.Final(digest), "Hash not initialized");
}

TEST_CASE("Blowfish ECB gives the published cipher texts") {
    struct Case {
        std::string_view key, plain, cipher;
    };
    // The last key is 192 bits, longer than the 64 of the others.
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        {"f0e1d2c3b4a59687", "fedcba9876543210", "e87a244e2cc85e82"},
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        TDCP_blowfish bf;
        KeyBlowfish(bf, c.key);
        auto plain = FromHex(c.plain);
        std::uint8_t out[8], back[8];
        bf.EncryptECB(plain.data(), out);
        CHECK(ToHex(out, 8) == c.cipher);
        // Decrypting the cipher text must give back the plain block.
        bf.DecryptECB(out, back);
        CHECK(ToHex(back, 8) == c.plain);
    }
    TDCP_blowfish bf;
    CHECK(bf.SelfTest());
}

TEST_CASE("CBC over whole blocks is plain CBC; the remainder rule adds nothing") {
    // The published CBC vector: its 29-byte text padded with zeros to 32 bytes.
    TDCP_blowfish bf;
    auto iv = FromHex("fedcba9876543210");
    // A 128-bit key with an explicit IV.
    KeyBlowfish(bf, "0123456789abcdeff0e1d2c3b4a59687", iv.data());
    // The length of 32 is given so that the three zero bytes of padding stay in the string.
    std::string text("7654321 Now is the time for \0\0\0\0", 32);
    std::vector<std::uint8_t> out(32);
    bf.EncryptCBC(text.data(), out.data(), 32);
    CHECK(ToHex(out.data(), 32) == "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc");

    // 13 bytes: one block, then 5 bytes XOR the encryption of that cipher block.
    bf.Reset();
    std::uint8_t thirteen[13], expect[13], back[13];
    bf.EncryptCBC(text.data(), thirteen, 13);
    // The first block equals the first 8 bytes of the 32-byte result; the last 5 bytes are the
    // text XOR the ECB encryption of that cipher block.
    std::memcpy(expect, out.data(), 8);
    std::uint8_t pad[8];
    bf.EncryptECB(out.data(), pad);
    for (int i = 0; i < 5; ++i)
        expect[8 + i] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(8 + i)] ^ pad[i]);
    CHECK(std::memcmp(thirteen, expect, 13) == 0);
    bf.Reset();
    // After another Reset, CBC decryption undoes the 13-byte remainder rule.
    bf.DecryptCBC(thirteen, back, 13);
    CHECK(std::memcmp(back, text.data(), 13) == 0);

    // Without a vector the IV is the encryption of eight zero bytes.
    TDCP_blowfish plainIv, zeroIv;
    KeyBlowfish(plainIv, "0123456789abcdef");
    std::uint8_t zeros[8] = {}, e0[8], ivOut[8];
    plainIv.EncryptECB(zeros, e0);
    // GetIV reads the vector the cipher starts from after Init without one.
    plainIv.GetIV(ivOut);
    CHECK(std::memcmp(e0, ivOut, 8) == 0);
}

TEST_CASE("password keys: SHA-1 of UTF-16LE, 160 bits, case counts") {
    // Keys the cipher from the password through InitStr and SHA-1 and encrypts a zero block.
    auto encryptZero = [](std::wstring_view password) {
        TDCP_blowfish bf;
        TDCP_sha1 sha1;
        bf.InitStr(password, sha1);
        std::uint8_t block[8] = {};
        bf.EncryptECB(block, block);
        return ToHex(block, 8);
    };
    // Keys the cipher by hand with the 160-bit SHA-1 digest of the UTF-16LE password; matching
    // results show InitStr does the same.
    auto keyedByDigest = [](std::wstring_view password) {
        TDCP_sha1 sha1;
        std::uint8_t digest[20];
        sha1.Init();
        sha1.UpdateStr(password);
        sha1.Final(digest);
        TDCP_blowfish bf;
        bf.Init(digest, 160, nullptr);
        std::uint8_t block[8] = {};
        bf.EncryptECB(block, block);
        return ToHex(block, 8);
    };
    for (std::wstring_view pw : {L"abcd", L"abcdefghijklmnop", L"Kennw\u00f6rt"})
        CHECK(encryptZero(pw) == keyedByDigest(pw));
    // Passwords that differ only in case give different keys.
    CHECK(encryptZero(L"Secret") != encryptZero(L"secret"));
}

TEST_CASE("key sizes and burnt ciphers raise") {
    TDCP_blowfish bf;
    std::uint8_t key[60] = {1, 2, 3};
    std::uint8_t block[8] = {};
    // 0 and negative sizes, 450 above 448 bits and 130, which is not a multiple of 4 bits, are all
    // refused.
    for (int bits : {0, 450, 130, -8})
        CHECK_THROWS_WITH_AS(bf.Init(key, bits, nullptr), "Invalid key size", EDCP_cipher);
    // Encrypting before any Init raises.
    CHECK_THROWS_WITH_AS(bf.EncryptECB(block, block), "Cipher not initialized", EDCP_blockcipher);
    bf.Init(key, 448, nullptr);
    bf.EncryptCBC(block, block, 8);
    // After Burn the cipher counts as not initialized, so both encryption and Reset raise.
    bf.Burn();
    CHECK_THROWS_AS(bf.EncryptCBC(block, block, 8), EDCP_blockcipher);
    CHECK_THROWS_AS(bf.Reset(), EDCP_blockcipher);
    bf.Init(key, 4, nullptr);  // a multiple of 4 bits: the half byte is taken whole
    bf.EncryptECB(block, block);
}
