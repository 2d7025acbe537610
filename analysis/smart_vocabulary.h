// analysis/smart_vocabulary.h — SMART attribute names and evaluation classes, and the reading of
// attribute entries from the READ DATA and READ THRESHOLDS sectors. Pure lookups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Evaluation classes of the health calculation.
inline constexpr int kSmartClassUnclassified = 0;
inline constexpr int kSmartClassInformation = 2;
inline constexpr int kSmartClassHealth = 3;
inline constexpr int kSmartClassPerformance = 4;
inline constexpr int kSmartClassHealthAndPerformance = 5;

// The attribute's name; empty for ids without one.
std::wstring_view SmartAttributeName(int id) noexcept;
// 0, 2, 3, 4 or 5.
int SmartAttributeClass(int id) noexcept;
// The six raw bytes as an unsigned little-endian 48-bit number.
std::uint64_t SmartRawValue(std::span<const std::uint8_t, 6> raw) noexcept;

// Entry k (0..29) of a READ DATA sector (or its first 374 bytes).
struct SmartAttributeEntry {
    std::uint8_t id = 0;
    std::uint16_t flags = 0;
    std::uint8_t value = 0;
    std::uint8_t worst = 0;
    std::uint8_t raw[6] = {};
    std::uint64_t Raw() const noexcept { return SmartRawValue(std::span<const std::uint8_t, 6>(raw)); }
};
// An empty entry (id 0) when the data is too short to hold entry k.
SmartAttributeEntry SmartAttributeAt(std::span<const std::uint8_t> values, std::size_t k) noexcept;
// Threshold of entry k of a READ THRESHOLDS sector; 0 when the data is too short.
std::uint8_t SmartThresholdAt(std::span<const std::uint8_t> thresholds, std::size_t k) noexcept;
// Number of leading entries with a non-zero id, at most 30.
int SmartAttributeCount(std::span<const std::uint8_t> values) noexcept;
