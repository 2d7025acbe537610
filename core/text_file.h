// core/text_file.h — decoding a text file's bytes by its byte-order mark and splitting it into
// lines; pure. Files without a mark are left to the caller's ANSI code page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding {
    Ansi,  // no byte-order mark: the system's ANSI code page
    Utf8,
    Utf16LE,
    Utf16BE,
};

// The encoding the byte-order mark names, and the mark's length.
struct TextEncodingMark {
    TextEncoding encoding = TextEncoding::Ansi;
    size_t markBytes = 0;
};
[[nodiscard]] TextEncodingMark DetectTextEncoding(std::span<const std::uint8_t> bytes) noexcept;

// Decodes the bytes after the mark; nullopt for Ansi, which needs the code page. Malformed UTF-8
// becomes U+FFFD; an odd trailing byte of UTF-16 is dropped.
[[nodiscard]] std::optional<std::wstring> DecodeMarkedText(std::span<const std::uint8_t> bytes);

// Lines split at CR LF, LF or CR; a final line break adds no empty line.
[[nodiscard]] std::vector<std::wstring> SplitLines(std::wstring_view text);

// The lines of an INI section read as plain text: after the first line equal to "[SECTION]" (upper
// case, untrimmed) up to a line that is blank after trimming, begins with "[", or the end.
// Appends them unchanged to `out` and returns how many.
int AppendSectionLines(const std::vector<std::wstring>& lines,
                       std::wstring_view section,
                       std::vector<std::wstring>& out);
