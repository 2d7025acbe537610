// analysis/benchmark_compare.cpp — the comparison request's text and encoding.
#include "analysis/benchmark_compare.h"

#include <cstdint>

// Each separator goes before a line, never after, so there is no trailing CR LF and an empty list
// gives an empty string. Keys and values pass through unescaped.
std::wstring ComparisonText(const ComparisonFields& fields) {
    std::wstring text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += L"&*";
        text += fields[i].first;
        text += L'=';
        text += fields[i].second;
    }
    return text;
}

// Each 3 bytes form a 24-bit n, split into four 6-bit indices. The unsigned char casts keep bytes
// above 127 from sign-extending: "\xff\xfe\xfd" gives 63, 63, 59, 61, which is "//79".
std::wstring EncodeBase64(std::string_view bytes) {
    static constexpr wchar_t kAlphabet[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::wstring out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    // One leftover byte gives two characters and "==" ("f" gives "Zg=="); two leftover bytes give
    // three characters and "=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : L'=';
        out += L'=';
    }
    return out;
}

// Plain concatenation, so '+', '/' and '=' reach the address unescaped.
std::wstring ComparisonAddress(std::wstring_view server, std::wstring_view path, std::string_view ansiText) {
    std::wstring address(server);
    address += path;
    address += EncodeBase64(ansiText);
    return address;
}
