// core/reg_value_text.h — how registry value data reads as text and as numbers; pure, so the
// conversions are tested natively on byte images of stored values.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The registry's value types (the REG_* numbers, fixed by the platform).
enum RegValueType : std::uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
    kRegQword = 11,
};

[[nodiscard]] bool IsRegStringType(std::uint32_t type) noexcept;

// The stored UTF-16 text: size / 2 code units (an odd trailing byte is dropped), cut at the
// first NUL, so a value stored without its NUL keeps every character and a multi-string gives
// its first string.
[[nodiscard]] std::wstring RegDataAsUtf16(std::span<const std::uint8_t> data);

// Text of a value: strings as stored (not expanded), REG_DWORD as unsigned decimal, REG_QWORD as
// signed decimal, REG_BINARY and REG_NONE as UTF-16 code units; other types and empty data give
// the empty text. Only the type's own width of a DWORD or QWORD is read.
[[nodiscard]] std::wstring RegDataToText(std::uint32_t type, std::span<const std::uint8_t> data);

// 32-bit reading: string types through the number rules (0 when not a number), REG_DWORD of at
// most 4 bytes, the low half of REG_QWORD of at most 8 bytes, REG_BINARY/REG_NONE of at most 4
// bytes little-endian; anything else 0.
[[nodiscard]] std::int32_t RegDataToInt32(std::uint32_t type, std::span<const std::uint8_t> data) noexcept;

// 64-bit reading: REG_QWORD, REG_DWORD zero-extended, REG_BINARY/REG_NONE of at most 8 bytes
// little-endian, strings through the 64-bit number rules; anything else 0.
[[nodiscard]] std::int64_t RegDataToInt64(std::uint32_t type, std::span<const std::uint8_t> data) noexcept;
