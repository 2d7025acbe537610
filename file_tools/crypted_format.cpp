// file_tools/crypted_format.cpp — encoding and checking of `.crypted` data.
#include "file_tools/crypted_format.h"

#include <stdexcept>

#include "file_tools/dcp_sha1.h"

namespace {
void KeyWithPassword(TDCP_blowfish& cipher, std::wstring_view password) {
    TDCP_sha1 sha1;
    cipher.InitStr(password, sha1);
}

void CheckChain(bool& ended, std::size_t size) {
    if (ended)
        throw std::logic_error("a .crypted stream continued after a chunk that was not a multiple of 8");
    if (size % 8 != 0)
        ended = true;
}
}  // namespace

bool IsValidCryptPassword(std::wstring_view password) {
    return password.size() >= 4 && password.size() <= 16;
}

bool IsValidCryptedHeader(std::string_view header) {
    if (header.size() != kCryptedHeaderSize)
        return false;
    for (char c : header) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string DigestText(const std::uint8_t (&digest)[16]) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

CryptedEncoder::CryptedEncoder(std::wstring_view password) {
    md5_.Init();
    KeyWithPassword(cipher_, password);
}

void CryptedEncoder::Process(std::uint8_t* data, std::size_t size) {
    CheckChain(chainEnded_, size);
    md5_.Update(data, size);
    cipher_.EncryptCBC(data, data, size);
}

std::string CryptedEncoder::Header() {
    std::uint8_t digest[16];
    md5_.Final(digest);
    cipher_.Burn();
    return DigestText(digest);
}

CryptedDecoder::CryptedDecoder(std::wstring_view password, std::string_view header) : header_(header) {
    if (!IsValidCryptedHeader(header))
        throw std::invalid_argument("not a .crypted header");
    md5_.Init();
    KeyWithPassword(cipher_, password);
}

void CryptedDecoder::Process(std::uint8_t* data, std::size_t size) {
    CheckChain(chainEnded_, size);
    cipher_.DecryptCBC(data, data, size);
    md5_.Update(data, size);
}

bool CryptedDecoder::DigestMatches() {
    std::uint8_t digest[16];
    md5_.Final(digest);
    cipher_.Burn();
    return DigestText(digest) == header_;
}

std::string EncodeCrypted(std::string_view plain, std::wstring_view password) {
    std::string body(plain);
    CryptedEncoder encoder(password);
    encoder.Process(reinterpret_cast<std::uint8_t*>(body.data()), body.size());
    return encoder.Header() + body;
}

std::optional<std::string> DecodeCrypted(std::string_view file, std::wstring_view password) {
    if (file.size() < kCryptedHeaderSize || !IsValidCryptedHeader(file.substr(0, kCryptedHeaderSize)))
        return std::nullopt;
    CryptedDecoder decoder(password, file.substr(0, kCryptedHeaderSize));
    std::string body(file.substr(kCryptedHeaderSize));
    decoder.Process(reinterpret_cast<std::uint8_t*>(body.data()), body.size());
    if (!decoder.DigestMatches())
        return std::nullopt;
    return body;
}
