// components/undelete/volume_names.h — names read from a raw volume are untrusted: these turn them
// into names that are safe as one component of a file path on Windows, and read the little-endian
// fields the readers need. No windows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A name fit to be one path component: no "\", "/", ":", wildcards, quotes, pipes or control
// characters (each becomes "_"), no trailing dots or spaces, never "", "." or "..", never a reserved
// device name (CON, NUL, COM1, LPT1 ... also with an extension: "_" is put in front), at most 255
// characters. Unpaired surrogates become "_". Names that were fine come back unchanged.
[[nodiscard]] std::wstring SafeEntryName(std::wstring_view name);

// Little-endian fields from a byte buffer; the caller has checked the bounds.
inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t Le64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

// UTF-16LE text of `units` code units at `p`.
[[nodiscard]] std::wstring Utf16LeText(const std::uint8_t* p, std::size_t units);
