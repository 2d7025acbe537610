/*
 * Decodes a file's bytes into wide text by its byte-order mark, leaving unmarked input to the
 * caller as nullopt. It can then cut text into lines and copy out the lines under an INI-style
 * header. UTF-8 is checked sequence by sequence and written as UTF-16 units, while UTF-16 is only
 * put back together from byte pairs.
 */
#include "core/text_file.h"

#include "core/strings.h"
#include "core/trim.h"

namespace {
constexpr wchar_t kReplacement = 0xFFFD;

void AppendCodePoint(std::wstring& out, std::uint32_t cp) {
    // U+1F600 becomes 0xF600 after the subtraction; its top ten bits, 0x3D, give 0xD83D and its
    // low ten bits, 0x200, give 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

std::wstring DecodeUtf8(std::span<const std::uint8_t> bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        // Continuation bytes and 0xF8 upward give length 0. Such a byte, or a sequence cut off by
        // the end of the input, becomes one U+FFFD.
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        if (length == 0 || i + length > bytes.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes.
        std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        static const std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms, values past U+10FFFF and surrogates are rejected. Advancing by only one
        // byte means the bytes after the lead are read again, so C0 AF gives two U+FFFD.
        if (!valid || cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += length;
    }
    return out;
}

std::wstring DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    // Halving the count drops an odd trailing byte, and the units are copied without checking
    // surrogate pairing.
    std::wstring out(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
        out[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return out;
}
}  // namespace

TextEncodingMark DetectTextEncoding(std::span<const std::uint8_t> bytes) noexcept {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return {TextEncoding::Utf8, 3};
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return {TextEncoding::Utf16LE, 2};
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return {TextEncoding::Utf16BE, 2};
    return {};
}

std::optional<std::wstring> DecodeMarkedText(std::span<const std::uint8_t> bytes) {
    const TextEncodingMark mark = DetectTextEncoding(bytes);
    const auto body = bytes.subspan(mark.markBytes);
    switch (mark.encoding) {
        case TextEncoding::Utf8:
            return DecodeUtf8(body);
        case TextEncoding::Utf16LE:
            return DecodeUtf16(body, false);
        case TextEncoding::Utf16BE:
            return DecodeUtf16(body, true);
        case TextEncoding::Ansi:
            break;
    }
    return std::nullopt;
}

std::vector<std::wstring> SplitLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r' && text[i] != L'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one break, so its LF is skipped; any two other breaks in a row give an empty
        // line.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line, so a trailing break adds no line and empty
    // text gives none.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

int AppendSectionLines(const std::vector<std::wstring>& lines,
                       std::wstring_view section,
                       std::vector<std::wstring>& out) {
    const std::wstring header = L"[" + std::wstring(section) + L"]";
    size_t at = 0;
    // The header must fill the whole line, untrimmed. If no line matches, at ends past the size
    // and the loop below never runs.
    while (at < lines.size() && !EqualsNoCaseAscii(lines[at], header))
        ++at;
    int appended = 0;
    for (++at; at < lines.size(); ++at) {
        const std::wstring& line = lines[at];
        // The trim test comes first, so line[0] is never read on an empty line.
        if (Trim(line).empty() || line[0] == L'[')  // a blank line or the next section ends it
            break;
        out.push_back(line);
        ++appended;
    }
    return appended;
}
