// Deterministic fuzzing of the sector decoders: garbage and truncated IDENTIFY and SMART sectors
// run through decoding and the health calculation; run natively under ASan/UBSan it must stay
// silent and every result must stay in its range.
#include <doctest/doctest.h>

#include <random>

#include "analysis/smart_health.h"
#include "analysis/smart_identify.h"
#include "analysis/smart_vocabulary.h"

namespace {

constexpr int kRounds = 100000;

template <std::size_t N>
void FillRandom(std::array<std::uint8_t, N>& bytes, std::mt19937& rng, std::size_t keep) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < N; ++i)
        bytes[i] = i < keep ? static_cast<std::uint8_t>(byte(rng)) : 0;
}

}  // namespace

TEST_CASE("garbage sectors decode and evaluate within their ranges") {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<std::size_t> length(0, kSectorSize);
    std::uniform_int_distribution<int> shape(0, 3);
    for (int round = 0; round < kRounds; ++round) {
        TTreeData_SMART r;
        FillRandom(r.IdentifyData, rng, length(rng));
        DecodeIdentifySector(r);
        if (r.ATA_Revision.size() > kCapAtaRevision || r.WWN.size() > 16)
            REQUIRE(false);

        FillRandom(r.SmartValues, rng, std::min(length(rng), kSmartValuesSize));
        FillRandom(r.SmartThresholds, rng, length(rng));
        if (shape(rng) == 0) {  // a pairing threshold sector, so the evaluation runs through
            for (std::size_t k = 0; k < kSmartAttributeSlots; ++k)
                r.SmartThresholds[2 + 12 * k] = r.SmartValues[2 + 12 * k];
        }
        const HealthSettings settings{static_cast<HealthCombination>(shape(rng) % 3),
                                      static_cast<HealthTolerance>(shape(rng))};
        CalculateHealth(r, settings);
        bool inRange = r.AttributeCount >= 0 && r.AttributeCount <= 30 && r.Health >= -1 && r.Health <= 100 &&
                       r.Performance >= -1 && r.Performance <= 100 && r.Temperature >= -1 &&
                       r.Temperature <= 255;
        for (std::int32_t condition : r.AttributeCondition)
            inRange = inRange && condition >= -1 && condition <= 100;
        if (!inRange) {
            CAPTURE(round);
            REQUIRE(inRange);
        }
    }
}
