// interface_kit/size_texts.h — the size texts shown beside findings and drives. Pure; the unit
// words for plain bytes come from the message table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 1024-based: "0 <byte>" for 0; below 10,240 (negative sizes too) the number and "<bytes>"; below
// 10 MiB whole KB, otherwise whole MB, each rounded to the nearest with ties to even.
std::wstring FormatFileSize(std::int64_t bytes, std::wstring_view byteWord, std::wstring_view bytesWord);
// The same with the message table's words MESSAGE_BYTE and MESSAGE_BYTES.
std::wstring FormatFileSize(std::int64_t bytes);
// 1000-based: bytes rounded to thousands, then to millions (ties to even each time); up to 9,999
// "MB", above that the megabytes rounded to thousands as "GB".
std::wstring FormatDiskSize(std::int64_t bytes);
// a / b rounded to the nearest integer, ties to even; b > 0.
std::int64_t DivideRoundEven(std::int64_t a, std::int64_t b) noexcept;
