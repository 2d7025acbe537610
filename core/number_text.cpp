/*
 * Implements ParseInt32 and ParseInt64 over one parser that reads blanks, a sign, an optional
 * hexadecimal prefix and digits, checking each digit against a magnitude limit. Decimal limits
 * differ by sign so that the most negative value still fits, while hexadecimal takes any bit
 * pattern of the width and is then read as signed.
 */
#include "core/number_text.h"

namespace {
// Magnitude and sign of a number text; `limit` bounds decimal magnitudes, hexadecimal ones may
// use every bit of `hexBits`.
std::optional<std::int64_t> Parse(std::wstring_view text,
                                  std::uint64_t decimalLimitPositive,
                                  std::uint64_t decimalLimitNegative,
                                  int hexBits) noexcept {
    size_t pos = 0;
    // Only spaces and tabs are skipped, and only in front; a trailing blank makes the text fail.
    while (pos < text.size() && (text[pos] == L' ' || text[pos] == L'\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'-' || text[pos] == L'+')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    bool hex = false;
    if (pos < text.size() && text[pos] == L'$') {
        hex = true;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == L'0' &&
               (text[pos + 1] == L'x' || text[pos + 1] == L'X')) {
        hex = true;
        pos += 2;
    }
    // An empty text, or a sign or prefix with no digits after it, is not a number.
    if (pos == text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    // For 32 bits the limit is 0xFFFFFFFF; 64 needs its own case because shifting by the full
    // width is undefined.
    const std::uint64_t hexLimit = hexBits == 64 ? ~0ULL : (1ULL << hexBits) - 1;
    for (; pos < text.size(); ++pos) {
        wchar_t c = text[pos];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else
            return std::nullopt;
        const std::uint64_t base = hex ? 16 : 10;
        const std::uint64_t limit = hex ? hexLimit : (negative ? decimalLimitNegative : decimalLimitPositive);
        // Checked before multiplying, so value * base + digit can neither pass the limit nor wrap:
        // for "2147483648" the last step compares 214748364 with (2147483647 - 8) / 10 = 214748363
        // and fails, yet with a minus sign the limit 2147483648 lets it through.
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    // Hexadecimal texts wrap into the signed range of their width.
    if (hex && hexBits == 32)
        value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
    std::int64_t result = static_cast<std::int64_t>(value);
    // A minus in front of a wrapped hexadecimal value negates the signed result: "-$FFFFFFFF"
    // gives 1.
    if (negative)
        result = static_cast<std::int64_t>(0ULL - value);
    return result;
}
}  // namespace

std::optional<std::int32_t> ParseInt32(std::wstring_view text) noexcept {
    auto v = Parse(text, 0x7FFFFFFFULL, 0x80000000ULL, 32);
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> ParseInt64(std::wstring_view text) noexcept {
    return Parse(text, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, 64);
}
