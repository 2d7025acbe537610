// analysis/smart_vocabulary.cpp — the attribute tables.
#include "analysis/smart_vocabulary.h"

#include <algorithm>
#include <array>

namespace {

// Names for ids 0 to 13, read by indexing with the id itself. Slot 0 holds an empty name, so id 0
// reads as unnamed, the same as an id that has no row.
constexpr std::array<std::wstring_view, 14> kLowNames = {
    L"",
    L"Read Error Rate",
    L"Throughput Performance",
    L"Spin-Up Time",
    L"Start/Stop Count",
    L"Reallocated Sectors Count",
    L"Read Channel Margin",
    L"Seek Error Rate",
    L"Seek Time Performance",
    L"Power On Count",
    L"Spin Retry Count",
    L"Recalibration Retries",
    L"Power Cycle Count",
    L"Soft Read Error Rate",
};

// One row of the sparse table below, pairing an id with its name. The rows are scanned linearly,
// so if an id appeared twice, the first row would win.
struct NamedId {
    int id;
    std::wstring_view name;
};
// Ids 170 to 255 that have a name; all others of that range have none.
constexpr NamedId kHighNames[] = {
    {171, L"Program Fail Block Count"},
    {172, L"Erase Fail Block Count"},
    {174, L"Unexpected Power Loss Count"},
    {175, L"Program Fail Count (Chip)"},
    {176, L"Erase Fail Count (Chip)"},
    {177, L"Wear Range Delta"},
    {178, L"Used Reserved Block Count (Chip)"},
    {179, L"Used Reserved Block Count (Total)"},
    {180, L"Unused Reserved Block Count (Total)"},
    {181, L"Program Fail Count"},
    {182, L"Erase Fail Count"},
    {183, L"Runtime Bad Block (Total)"},
    {184, L"End-to-End error"},
    {187, L"Reported Uncorrectable Errors"},
    {188, L"Command Timeout"},
    {189, L"High Fly Writes"},
    {190, L"Airflow Temperature"},
    {191, L"G-sense error rate"},
    {192, L"Power-off Retract Count"},
    {193, L"Load/Unload Cycle Count"},
    {194, L"Temperature"},
    {195, L"Hardware ECC Recovered"},
    {196, L"Reallocation Event Count"},
    {197, L"Current Pending Sectors"},
    {198, L"Uncorrectable Sector Count"},
    {199, L"UltraDMA CRC Error Rate"},
    {200, L"Multi-Zone Error Rate"},
    {201, L"Soft Read Error Rate"},
    {202, L"Data Address Mark errors"},
    {203, L"ECC Errors"},
    {204, L"Soft ECC Correction"},
    {205, L"Thermal Asperity Rate"},
    {206, L"Flying Height"},
    {207, L"Spin High Current"},
    {208, L"Spin Buzz"},
    {209, L"Offline Seek Performance"},
    {211, L"Vibration During Write"},
    {212, L"Shock During Write"},
    {220, L"Disk Shift"},
    {221, L"G-Sense Error Rate"},
    {222, L"Loaded Hours"},
    {223, L"Load/Unload Retry Count"},
    {224, L"Load Friction"},
    {225, L"Host Writes"},
    {226, L"Load 'In'-time"},
    {227, L"Torque Amplification Count"},
    {228, L"Power-Off Retract Cycle"},
    {230, L"GMR Head Amplitude"},
    {231, L"SSD Life Left"},
    {232, L"Reserved Space"},
    {233, L"Wearout Indicator"},
    {240, L"Head Flying Hours"},
    {241, L"Lifetime Writes from Host"},
    {242, L"Lifetime Reads from Hist"},
    {250, L"Read Error Retry Rate"},
    {254, L"Free Fall Protection"},
};

// Four disjoint id lists, one per evaluation class. SmartAttributeClass tests them in this order
// and returns the class of the first list that holds the id. Ids found in none of them, such as 6
// or 254, are unclassified.
constexpr int kInformationIds[] = {4,   9,   12,  171, 172, 175, 176, 177, 181, 182,
                                   190, 193, 194, 196, 197, 202, 206, 225, 241, 242};
constexpr int kHealthIds[] = {3,   5,   10,  11,  13,  174, 178, 179, 180, 187,
                              191, 192, 198, 200, 205, 220, 221, 231, 232, 233};
constexpr int kPerformanceIds[] = {199, 201, 209};
constexpr int kBothIds[] = {1, 2, 7, 8, 183, 184, 188, 195, 203, 204};

// Linear search over a short, unsorted list.
bool Contains(std::span<const int> ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Ids 0 to 13 index kLowNames directly. Every other id, including negatives and values past 255,
// falls through to a scan of kHighNames. The scan yields an empty view when no row matches, e.g.
// for 173 or 300.
std::wstring_view SmartAttributeName(int id) noexcept {
    if (id >= 0 && id < static_cast<int>(kLowNames.size()))
        return kLowNames[static_cast<std::size_t>(id)];
    for (const NamedId& named : kHighNames) {
        if (named.id == id)
            return named.name;
    }
    return {};
}

int SmartAttributeClass(int id) noexcept {
    if (Contains(kInformationIds, id))
        return kSmartClassInformation;
    if (Contains(kHealthIds, id))
        return kSmartClassHealth;
    if (Contains(kPerformanceIds, id))
        return kSmartClassPerformance;
    if (Contains(kBothIds, id))
        return kSmartClassHealthAndPerformance;
    return kSmartClassUnclassified;
}

// Walks the bytes from raw[5] down to raw[0], shifting the value left eight bits before each one,
// so raw[0] ends up lowest. For example, {0,0,0,0,1,0} gives 1 << 32 = 4294967296. The result
// never exceeds 2^48 - 1.
std::uint64_t SmartRawValue(std::span<const std::uint8_t, 6> raw) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = raw.size(); i-- > 0;)
        value = (value << 8) | raw[i];
    return value;
}

// Entries follow a two-byte header and take twelve bytes each: id, two flag bytes (low byte
// first), current value, worst value, six raw bytes, and one byte that is not read. Entry 1
// therefore spans bytes 14 to 25. Past entry 29, or when fewer than at + 12 bytes are present, the
// default entry with id 0 comes back.
SmartAttributeEntry SmartAttributeAt(std::span<const std::uint8_t> values, std::size_t k) noexcept {
    SmartAttributeEntry entry;
    const std::size_t at = 2 + 12 * k;
    if (k >= 30 || values.size() < at + 12)
        return entry;
    entry.id = values[at];
    entry.flags = static_cast<std::uint16_t>(values[at + 1] | (values[at + 2] << 8));
    entry.value = values[at + 3];
    entry.worst = values[at + 4];
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(at + 5), 6, entry.raw);
    return entry;
}

// The threshold sector uses the same twelve-byte layout, with the threshold in the byte after the
// id; entry 0 reads byte 3. Only that single byte has to be present, whereas SmartAttributeAt
// needs the whole entry.
std::uint8_t SmartThresholdAt(std::span<const std::uint8_t> thresholds, std::size_t k) noexcept {
    const std::size_t at = 2 + 12 * k + 1;
    return k < 30 && at < thresholds.size() ? thresholds[at] : 0;
}

// Counts up to the first entry whose id is 0, so a gap ends the count even if later slots hold
// ids. An entry that does not fit in the data also reads as id 0 and ends the count.
int SmartAttributeCount(std::span<const std::uint8_t> values) noexcept {
    int count = 0;
    while (count < 30 && SmartAttributeAt(values, static_cast<std::size_t>(count)).id != 0)
        ++count;
    return count;
}
