/*
 * Writes and checks .reg text in the registry editor's format. ValueEntry turns a recorded value
 * into a key line plus one value line, choosing the quoted, dword or hex form that reproduces the
 * exact bytes and type. MissingKeyEntry writes a key deletion. RegFileBytes encodes text as
 * UTF-16LE behind the mark and header, and PrependRegContent puts a new entry in front of earlier
 * ones while keeping a single header. CheckRegFile goes through a file line by line before import
 * and returns a message for the first problem it finds.
 */
#include "core/backup_reg_text.h"

#include <algorithm>

#include "core/reg_value_text.h"
#include "core/text_file.h"

namespace {
constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

bool HasLineBreak(std::wstring_view text) {
    return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

// The text a REG_SZ value holds when the quoted form gives back exactly its bytes: the code
// units, one terminating NUL, no other NUL and no line break. Nullopt otherwise.
std::optional<std::wstring> ExactQuotableText(std::span<const std::uint8_t> bytes) {
    // A REG_SZ of 0 or an odd number of bytes cannot end in a NUL code unit, so it falls back to
    // hex(1): with its exact bytes.
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    std::wstring text;
    text.reserve(bytes.size() / 2);
    // Little-endian pairs: bytes 0x41, 0x00 give L'A'.
    for (size_t i = 0; i < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
    // Without a terminator, the quoted form would import with one added and change the bytes.
    if (text.back() != L'\0')
        return std::nullopt;
    text.pop_back();
    if (text.find(L'\0') != std::wstring::npos || HasLineBreak(text))
        return std::nullopt;
    return text;
}

std::wstring TypeHex(std::uint32_t type) {
    std::wstring digits;
    do {
        // The type is written in lowercase without padding: REG_QWORD (11) gives "b", and REG_NONE
        // gives "0".
        digits.insert(digits.begin(), L"0123456789abcdef"[type % 16]);
        type /= 16;
    } while (type != 0);
    return digits;
}

std::wstring ValueData(const RecordedValue& value) {
    const std::span<const std::uint8_t> bytes(value.bytes);
    if (value.type == kRegSz) {
        if (auto text = ExactQuotableText(bytes))
            return QuoteRegText(*text);
    } else if (value.type == kRegDword && bytes.size() == 4) {
        std::wstring data = L"dword:";
        // Bytes are printed from most to least significant: {1,2,3,4} gives dword:04030201.
        for (int i = 3; i >= 0; --i) {
            data += kHexDigits[bytes[static_cast<size_t>(i)] >> 4];
            data += kHexDigits[bytes[static_cast<size_t>(i)] & 0xF];
        }
        return data;
    } else if (value.type == kRegBinary) {
        return L"hex:" + HexList(bytes);
    }
    // REG_EXPAND_SZ, REG_MULTI_SZ, REG_QWORD, REG_NONE and any REG_SZ that cannot be quoted keep
    // their type number here, for example hex(2):.
    return L"hex(" + TypeHex(value.type) + L"):" + HexList(bytes);
}

// --- checking a file before it is imported ---

bool IsHex(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// A double-quoted text with "\" escapes starting at `pos`; the position after its closing quote,
// or npos.
size_t SkipQuoted(std::wstring_view line, size_t pos) {
    if (pos >= line.size() || line[pos] != L'"')
        return std::wstring_view::npos;
    for (++pos; pos < line.size(); ++pos) {
        // A backslash escapes the next character, so \" does not close the text.
        if (line[pos] == L'\\')
            ++pos;
        else if (line[pos] == L'"')
            return pos + 1;
    }
    return std::wstring_view::npos;
}

// Hexadecimal pairs joined by ","; `continues` is set when the list ends in ",\" (wrapped).
bool IsHexList(std::wstring_view list, bool& continues) {
    // ValueData never wraps lines, but the check also accepts wrapped lists.
    continues = false;
    if (!list.empty() && list.back() == L'\\') {
        continues = true;
        list.remove_suffix(1);
        if (list.empty() || list.back() != L',')
            return false;
        list.remove_suffix(1);
    }
    if (list.empty())
        return true;
    // Steps over "hh," groups. For "01,ab", i = 0 finds a comma at 2, and at i = 3 the pair ends
    // the list.
    for (size_t i = 0;; i += 3) {
        if (i + 2 > list.size() || !IsHex(list[i]) || !IsHex(list[i + 1]))
            return false;
        if (i + 2 == list.size())
            return true;
        if (list[i + 2] != L',')
            return false;
    }
}

bool IsValueData(std::wstring_view data, bool& continues) {
    continues = false;
    if (data == L"-")
        return true;
    if (!data.empty() && data[0] == L'"')
        return SkipQuoted(data, 0) == data.size();
    if (data.starts_with(L"dword:")) {
        data.remove_prefix(6);
        if (data.size() != 8)
            return false;
        for (wchar_t c : data) {
            if (!IsHex(c))
                return false;
        }
        return true;
    }
    if (data.starts_with(L"hex:"))
        return IsHexList(data.substr(4), continues);
    if (data.starts_with(L"hex(")) {
        const size_t close = data.find(L"):");
        // At least one hexadecimal type digit must sit between "hex(" and "):".
        if (close == std::wstring_view::npos || close == 4)
            return false;
        for (size_t i = 4; i < close; ++i) {
            if (!IsHex(data[i]))
                return false;
        }
        return IsHexList(data.substr(close + 2), continues);
    }
    return false;
}

bool IsValueLine(std::wstring_view line, bool& continues) {
    // "@" stands for the default value; any other name must be quoted and followed directly by
    // '='.
    size_t pos = line.starts_with(L"@") ? 1 : SkipQuoted(line, 0);
    if (pos == std::wstring_view::npos || pos >= line.size() || line[pos] != L'=')
        return false;
    return IsValueData(line.substr(pos + 1), continues);
}
}  // namespace

// Only backslash and quote are escaped. Line breaks never reach this point, because ValueEntry and
// ExactQuotableText refuse them first.
std::wstring QuoteRegText(std::wstring_view text) {
    std::wstring quoted = L"\"";
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"')
            quoted += L'\\';
        quoted += c;
    }
    quoted += L'"';
    return quoted;
}

std::wstring HexList(std::span<const std::uint8_t> bytes) {
    std::wstring list;
    list.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!list.empty())
            list += L',';
        list += kHexDigits[b >> 4];
        list += kHexDigits[b & 0xF];
    }
    return list;
}

std::wstring MissingKeyEntry(std::wstring_view rootName, std::wstring_view key) {
    return L"[-" + std::wstring(rootName) + L"\\" + std::wstring(key) + L"]\r\n";
}

std::optional<std::wstring> ValueEntry(std::wstring_view rootName,
                                       std::wstring_view key,
                                       std::wstring_view name,
                                       const std::optional<RecordedValue>& value) {
    // A line break would split the entry across lines. Nullopt lets the caller refuse to record
    // the value instead of writing a line that cannot be imported.
    if (HasLineBreak(key) || HasLineBreak(name) || HasLineBreak(rootName))
        return std::nullopt;
    std::wstring entry = L"[" + std::wstring(rootName) + L"\\" + std::wstring(key) + L"]\r\n";
    entry += name.empty() ? L"@" : QuoteRegText(name);
    entry += L'=';
    // A missing value becomes "=-", which removes the value on import.
    entry += value ? ValueData(*value) : L"-";
    entry += L"\r\n\r\n";
    return entry;
}

std::vector<std::uint8_t> RegFileBytes(std::wstring_view text) {
    // The FF FE mark comes first, then the header text, then the body, each as little-endian code
    // units.
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    bytes.reserve(kRegHeaderBytes + text.size() * 2);
    auto push = [&bytes](std::uint32_t unit) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
    };
    for (std::wstring_view part : {kRegHeaderText, text}) {
        for (wchar_t c : part) {
            const auto code = static_cast<std::uint32_t>(c);
            if (code > 0xFFFF) {  // 32-bit wchar_t (native builds): a surrogate pair
                // U+1D11E gives 0xD11E after subtracting 0x10000, which becomes D834 and DD1E.
                push(0xD800 + ((code - 0x10000) >> 10));
                push(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                push(code);
            }
        }
    }
    return bytes;
}

bool HasRegHeader(std::span<const std::uint8_t> content) {
    const std::vector<std::uint8_t> header = RegFileBytes({});
    return content.size() >= header.size() && std::equal(header.begin(), header.end(), content.begin());
}

std::vector<std::uint8_t> PrependRegContent(std::span<const std::uint8_t> front,
                                            std::span<const std::uint8_t> earlier) {
    std::vector<std::uint8_t> content(front.begin(), front.end());
    // The new entry already carries the header. The header is stripped from the earlier content,
    // so only one remains at the top. A new, empty file adds nothing.
    if (HasRegHeader(earlier))
        earlier = earlier.subspan(kRegHeaderBytes);
    content.insert(content.end(), earlier.begin(), earlier.end());
    return content;
}

std::optional<std::wstring> CheckRegFile(std::span<const std::uint8_t> content) {
    if (content.size() < 2 || content[0] != 0xFF || content[1] != 0xFE)
        return L"The registry backup has no UTF-16 byte-order mark.";
    if (!HasRegHeader(content))
        return L"The registry backup does not begin with the registry editor's header.";
    // A file cut in the middle of a UTF-16 code unit shows up as an odd byte count.
    if (content.size() % 2 != 0)
        return L"The registry backup is truncated (odd byte count).";
    const std::optional<std::wstring> text = DecodeMarkedText(content);
    if (!text)
        return L"The registry backup cannot be decoded.";
    const std::wstring_view body = std::wstring_view(*text).substr(kRegHeaderText.size());
    // Because the body must end in \r\n, the search for \r\n below always finds one.
    if (!body.empty() && !body.ends_with(L"\r\n"))
        return L"The registry backup is truncated (its last line is incomplete).";
    bool inKey = false;
    bool continues = false;
    size_t lineNumber = 3;
    for (size_t start = 0; start < body.size(); ++lineNumber) {
        const size_t end = body.find(L"\r\n", start);
        const std::wstring_view line = body.substr(start, end - start);
        start = end + 2;
        bool ok = true;
        if (continues) {
            // A wrapped hex list continues on a line that starts with two spaces.
            ok = line.starts_with(L"  ") && IsHexList(line.substr(2), continues);
        } else if (line.empty() || line.starts_with(L";")) {
        } else if (line.starts_with(L"[")) {
            ok = line.size() > 2 && line.back() == L']' && !HasLineBreak(line);
            // Value lines that follow a deletion key are refused, because that key is being
            // removed.
            inKey = !line.starts_with(L"[-");
        } else {
            ok = inKey && IsValueLine(line, continues);
        }
        if (!ok)
            return L"Line " + std::to_wstring(lineNumber) + L" of the registry backup cannot be imported.";
    }
    // A last hex list ending in ",\" means its continuation line was cut off.
    if (continues)
        return L"The registry backup is truncated (a wrapped value has no end).";
    return std::nullopt;
}
