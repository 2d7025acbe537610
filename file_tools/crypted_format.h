// file_tools/crypted_format.h — the `.crypted` file format: 32 upper-case hex digits of the MD5
// digest of the plain data, then the plain data in Blowfish-CBC under the SHA-1 digest of the
// password's UTF-16LE bytes (IV = the encryption of eight zero bytes, remainder rule for the last
// n mod 8 bytes, nothing added). The format is kept because files exist in it; it is weak
// (unsalted key, fixed IV, the plain data's digest in clear) and is never presented as strong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "file_tools/dcp_blowfish.h"
#include "file_tools/dcp_md5.h"

constexpr std::size_t kCryptedHeaderSize = 32;
constexpr std::wstring_view kCryptedExtension = L".crypted";

// 4 to 16 UTF-16 code units; letter case counts.
[[nodiscard]] bool IsValidCryptPassword(std::wstring_view password);

// 32 characters "0"-"9", "A"-"F": the only digest text the format holds.
[[nodiscard]] bool IsValidCryptedHeader(std::string_view header);

// The digest as the format writes it: each byte as two upper-case hex digits.
std::string DigestText(const std::uint8_t (&digest)[16]);

// Encrypts a plain stream chunk by chunk, hashing the plain bytes. Every chunk but the last must
// be a multiple of 8 bytes, or the chain breaks (the remainder rule changes the chaining value).
class CryptedEncoder {
public:
    explicit CryptedEncoder(std::wstring_view password);
    ~CryptedEncoder();
    CryptedEncoder(const CryptedEncoder&) = delete;
    CryptedEncoder& operator=(const CryptedEncoder&) = delete;

    void Process(std::uint8_t* data, std::size_t size);  // in place
    // Into a separate buffer: the plain bytes are hashed on a second thread meanwhile.
    void Process(const std::uint8_t* plain, std::uint8_t* cipher, std::size_t size);
    std::string Header();  // after the last chunk

private:
    class HashThread;
    TDCP_md5 md5_;
    TDCP_blowfish cipher_;
    std::unique_ptr<HashThread> hashThread_;
    bool chainEnded_ = false;
};

// Decrypts the data after a valid header chunk by chunk (same chunk rule) and checks the digest.
class CryptedDecoder {
public:
    CryptedDecoder(std::wstring_view password, std::string_view header);
    void Process(std::uint8_t* data, std::size_t size);  // in place
    [[nodiscard]] bool DigestMatches();                  // after the last chunk

private:
    TDCP_md5 md5_;
    TDCP_blowfish cipher_;
    std::string header_;
    bool chainEnded_ = false;
};

// Whole-buffer forms of the above.
std::string EncodeCrypted(std::string_view plain, std::wstring_view password);
// Empty when the header is invalid or the password does not give the stored digest.
std::optional<std::string> DecodeCrypted(std::string_view file, std::wstring_view password);
