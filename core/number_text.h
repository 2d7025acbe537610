// core/number_text.h — text-to-integer conversion with the program's number rules: optional
// blanks in front, an optional sign, decimal digits or hexadecimal after "$", "0x" or "0X".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// nullopt when the text is not a number or does not fit. Hexadecimal texts may use the full
// unsigned width and wrap into the signed type ("$FFFFFFFF" is -1), as stored colours and masks do.
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::wstring_view text) noexcept;
[[nodiscard]] std::optional<std::int64_t> ParseInt64(std::wstring_view text) noexcept;
