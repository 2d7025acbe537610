/*
 * Turns stored registry bytes into text or numbers without touching the registry. Strings decode
 * as little-endian UTF-16 cut at the first NUL, and numbers are assembled little-endian from at
 * most the type's own width. The integer readers give 0 for data wider than they allow and parse
 * string types with the ParseInt32 and ParseInt64 rules.
 */
#include "core/reg_value_text.h"

#include <algorithm>

#include "core/number_text.h"

namespace {
// Little-endian bytes into an unsigned number; the caller bounds the count to 8.
std::uint64_t LittleEndian(std::span<const std::uint8_t> data) noexcept {
    std::uint64_t value = 0;
    // The loop walks from the last byte down, so the first byte ends up lowest: bytes {1, 2} give
    // 0x0201.
    for (size_t i = data.size(); i-- > 0;)
        value = (value << 8) | data[i];
    return value;
}
}  // namespace

bool IsRegStringType(std::uint32_t type) noexcept {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

std::wstring RegDataAsUtf16(std::span<const std::uint8_t> data) {
    std::wstring text(data.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (auto nul = text.find(L'\0'); nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

std::wstring RegDataToText(std::uint32_t type, std::span<const std::uint8_t> data) {
    if (data.empty())
        return {};
    switch (type) {
        case kRegSz:
        case kRegExpandSz:
        case kRegMultiSz:
        case kRegBinary:
        case kRegNone:
            return RegDataAsUtf16(data);
        case kRegDword:
            return std::to_wstring(
                static_cast<std::uint32_t>(LittleEndian(data.first(std::min<size_t>(data.size(), 4)))));
        case kRegQword:
            return std::to_wstring(
                static_cast<std::int64_t>(LittleEndian(data.first(std::min<size_t>(data.size(), 8)))));
        default:
            return {};
    }
}

std::int32_t RegDataToInt32(std::uint32_t type, std::span<const std::uint8_t> data) noexcept {
    try {
        if (IsRegStringType(type))
            return ParseInt32(RegDataAsUtf16(data)).value_or(0);
    } catch (...) {  // out of memory for the text: the failure result
        return 0;
    }
    switch (type) {
        case kRegDword:
        case kRegBinary:
        case kRegNone:
            // Up to 4 bytes are accepted, and the cast keeps the bit pattern, so 0xFFFFFFFF reads
            // as -1. Wider data gives 0.
            return data.size() <= 4 ? static_cast<std::int32_t>(LittleEndian(data)) : 0;
        case kRegQword:
            // Only the low 32 bits remain: the bytes 1,0,0,0,1,0,0,0 give 1.
            return data.size() <= 8 ? static_cast<std::int32_t>(LittleEndian(data)) : 0;
        default:
            return 0;
    }
}

std::int64_t RegDataToInt64(std::uint32_t type, std::span<const std::uint8_t> data) noexcept {
    try {
        if (IsRegStringType(type))
            return ParseInt64(RegDataAsUtf16(data)).value_or(0);
    } catch (...) {
        return 0;
    }
    switch (type) {
        case kRegDword:
            // A DWORD of up to 8 bytes is accepted, but only its first 4 are read, zero-extended.
            // So {1,0,0,0,9,9} gives 1 here, while RegDataToInt32 gives 0.
            return data.size() <= 8
                       ? static_cast<std::int64_t>(LittleEndian(data.first(std::min<size_t>(data.size(), 4))))
                       : 0;
        case kRegQword:
        case kRegBinary:
        case kRegNone:
            return data.size() <= 8 ? static_cast<std::int64_t>(LittleEndian(data)) : 0;
        default:
            return 0;
    }
}
