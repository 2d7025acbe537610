// analysis/system_information_rules.h — the pure rules of the system information collector: the
// Windows version text, name tables, text clean-ups, EDID and serial-number decoding, boot time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Version text: ProductName (with " (CurrentType)"), else the WMI caption, else the version table
// (6.3 is Windows 8.1).
std::wstring WindowsVersionText(std::wstring_view productName,
                                std::wstring_view currentType,
                                std::wstring_view wmiCaption,
                                unsigned major,
                                unsigned minor);

std::wstring_view MemoryTypeName(std::int64_t code);  // "Unknown" beyond 0..21
std::wstring_view PortTypeName(std::int64_t code);    // "None" beyond 0..33
std::wstring_view OnBoardDeviceTypeName(std::int64_t code);
std::int32_t SlotBitWidth(std::int64_t maxDataWidthCode);  // 8 for unlisted codes

// The first of a "|"-joined list of addresses, trimmed.
std::wstring FirstAddress(std::wstring_view value);
// "Physical Adapter: <description>" for physical adapters whose description names no "virtual".
std::wstring AdapterLine(std::wstring_view description, bool hasPhysicalColumn, std::wstring_view physical);
// A serial number longer than 16 characters and of even length is hexadecimal byte pairs: each
// pair becomes the character of that code (a pair that is not hexadecimal a blank); NUL bytes are
// dropped and the result trimmed. Other serials stay as they are, trimmed.
std::wstring DecodeSerialNumber(std::wstring_view serial);
// The caption's first word, with "WDC" and "ST" named.
std::wstring ManufacturerFromCaption(std::wstring_view caption);
// The text after the last "__" of a PNP device id, cut before its first "\".
std::wstring FirmwareFromDeviceId(std::wstring_view pnpDeviceId);

struct EdidFacts {
    std::wstring physicalSize;  // "h * v cm = d inch"; empty when a size is 0
    std::uint32_t year = 0;
    std::uint32_t week = 0;
};
// Facts of an EDID block; all empty unless it holds more than 127 bytes.
EdidFacts DecodeEdid(std::span<const std::uint8_t> edid);

// "XXXX - XXXX", the high word first.
std::wstring VolumeSerialText(std::uint32_t serial);

// Seconds since 1970-01-01 of the last start, from the local time now (seconds since 1970) and
// the 64-bit uptime in milliseconds.
std::int64_t BootTimeFromUptime(std::int64_t nowLocalSeconds, std::uint64_t uptimeMs) noexcept;
