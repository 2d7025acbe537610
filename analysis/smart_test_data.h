// analysis/smart_test_data.h — builders of IDENTIFY and SMART sectors for the engine's tests.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "analysis/smart_record.h"

// An IDENTIFY sector as a drive sends it: strings with the first character in each word's high byte.
struct IdentifyBuilder {
    std::array<std::uint8_t, kSectorSize> bytes{};
    IdentifyBuilder& Word(std::size_t index, std::uint16_t value) {
        bytes[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    IdentifyBuilder& Text(std::size_t firstWord, std::size_t words, std::string_view text) {
        for (std::size_t i = 0; i < words * 2; ++i) {
            const char c = i < text.size() ? text[i] : ' ';
            bytes[2 * firstWord + (i ^ 1)] = static_cast<std::uint8_t>(c);
        }
        return *this;
    }
    IdentifyBuilder& Model(std::string_view text) { return Text(27, 20, text); }
    IdentifyBuilder& Serial(std::string_view text) { return Text(10, 10, text); }
    IdentifyBuilder& Firmware(std::string_view text) { return Text(23, 4, text); }
};

struct SmartAttr {
    std::uint8_t id;
    std::uint8_t value;
    std::uint8_t worst;
    std::uint8_t threshold;
    std::uint64_t raw = 0;
};

// A READ DATA and a READ THRESHOLDS sector holding `attrs` in their first entries.
struct SmartSectors {
    std::array<std::uint8_t, kSectorSize> data{};
    std::array<std::uint8_t, kSectorSize> thresholds{};
    SmartSectors() = default;
    explicit SmartSectors(std::initializer_list<SmartAttr> attrs) {
        data[0] = 0x10;
        thresholds[0] = 0x10;
        std::size_t k = 0;
        for (const SmartAttr& a : attrs) {
            const std::size_t at = 2 + 12 * k++;
            data[at] = a.id;
            data[at + 3] = a.value;
            data[at + 4] = a.worst;
            for (std::size_t b = 0; b < 6; ++b)
                data[at + 5 + b] = static_cast<std::uint8_t>(a.raw >> (8 * b));
            thresholds[at] = a.id;
            thresholds[at + 1] = a.threshold;
        }
    }
    void StoreIn(TTreeData_SMART& r) const {
        for (std::size_t i = 0; i < kSmartValuesSize; ++i)
            r.SmartValues[i] = data[i];
        r.SmartThresholds = thresholds;
    }
};
