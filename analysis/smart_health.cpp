// analysis/smart_health.cpp — the health calculation.
#include "analysis/smart_health.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <span>

#include "analysis/smart_identify.h"
#include "analysis/smart_vocabulary.h"
#include "analysis/text_helpers.h"

namespace {

// The four ids named here are the error-rate attributes that the tolerance setting softens, drops
// (Skip) or forces back into the score.
bool IsErrorRate(int id) {
    return id == 1 || id == 3 || id == 7 || id == 195;
}

// Accumulates one class's figures: sum holds the possibly softened value of each counted
// attribute, while minimum tracks the raw condition, so Lowest reports the unsoftened worst. Since
// minimum starts at 100, Lowest over nothing counted gives 100, whereas Average and Weighted give
// 0.
struct Score {
    int count = 0;
    int sum = 0;
    int minimum = 100;
    void Add(int counted, int condition) {
        ++count;
        sum += counted;
        minimum = std::min(minimum, condition);
    }
    int Combine(HealthCombination mode) const {
        switch (mode) {
            case HealthCombination::Lowest:
                return minimum;
            case HealthCombination::Weighted:
                if (count == 0)
                    return 0;
                // When the worst raw condition is 50 or below and more than one attribute counts,
                // the minimum is added once more as an extra sample; conditions 100 and 40 give
                // (100 + 40 + 40) / 3 = 60 instead of the plain average 70.
                if (minimum > 50 || count == 1)
                    return RoundHalfEven(static_cast<double>(sum) / count);
                return RoundHalfEven(static_cast<double>(sum + minimum) / (count + 1));
            case HealthCombination::Average:
                break;
        }
        // Average, like any mode not handled above, is the rounded mean; for example (100 + 40) /
        // 2 = 70.
        return count > 0 ? RoundHalfEven(static_cast<double>(sum) / count) : 0;
    }
};

// One decoded data entry with its paired threshold (0 when none was found) and its class from the
// attribute vocabulary.
struct Entry {
    SmartAttributeEntry a;
    int t = 0;
    int cls = 0;
};

// Softens an error-rate attribute's condition by the tolerance (conditions of 100 and below 1
// stay as they are).
int Soften(int s, HealthTolerance tolerance) {
    // Conditions of 100 or below 1 pass through unchanged, as do all conditions under None and
    // Skip.
    if (s == 100 || s < 1)
        return s;
    double toTop = 0;
    double factor = 1;
    if (tolerance == HealthTolerance::Mild) {
        toTop = 2;
        factor = 1.5;
    } else if (tolerance == HealthTolerance::Strong) {
        toTop = 4;
        factor = 1.75;
    } else {
        return s;
    }
    // Upper half: the distance to 100 is divided by toTop, so Mild turns 60 into 100 - 40 / 2 = 80
    // and Strong turns it into 100 - 40 / 4 = 90. The result is at least 75, so the branch below
    // never runs after this one.
    if (s >= 50)
        s = RoundHalfEven(100 - (100 - s) / toTop);
    // Lower half: the value is multiplied by factor, so Mild turns 40 into 60 and Strong turns 40
    // into 70.
    if (s < 50)
        s = RoundHalfEven(s * factor);
    return s;
}

// Case-insensitive, so "st3500418AS" matches as well as "ST3500418AS".
bool ModelBeginsWithSt(const TTreeData_SMART& r) {
    return UpperCase(r.Model).starts_with(L"ST");
}

}  // namespace

// Halves round up only from an odd floor: 2.5 gives 2, 3.5 gives 4, and -0.5 (floor -1, which is
// odd) gives 0.
int RoundHalfEven(double x) noexcept {
    const double floor = std::floor(x);
    const double fraction = x - floor;
    double r = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0))
        r = floor + 1;
    return static_cast<int>(r);
}

// Starts from the defaults, Average and Mild. Only exact, case-insensitive button names change a
// field, so unknown texts and the Toleranz1 name leave the defaults in place.
HealthSettings ParseHealthSettings(std::wstring_view combination, std::wstring_view tolerance) {
    HealthSettings s;
    if (EqualsNoCase(combination, L"RadioButton_Optionen_Calculation_Lowest"))
        s.combination = HealthCombination::Lowest;
    else if (EqualsNoCase(combination, L"RadioButton_Optionen_Calculation_Default"))
        s.combination = HealthCombination::Weighted;
    if (EqualsNoCase(tolerance, L"RadioButton_Optionen_Calculation_Toleranz2"))
        s.tolerance = HealthTolerance::Strong;
    else if (EqualsNoCase(tolerance, L"RadioButton_Optionen_Calculation_Toleranz3"))
        s.tolerance = HealthTolerance::None;
    else if (EqualsNoCase(tolerance, L"RadioButton_Optionen_Calculation_Toleranz4"))
        s.tolerance = HealthTolerance::Skip;
    return s;
}

// Byte 2 of each 12-byte threshold entry is read as its attribute id. Each index is checked
// against the sector size before reading.
int PairedThreshold(const TTreeData_SMART& r, std::size_t k) {
    const std::span<const std::uint8_t> values(r.SmartValues);
    const std::span<const std::uint8_t> thresholds(r.SmartThresholds);
    const std::uint8_t id = SmartAttributeAt(values, k).id;
    const std::uint8_t positional = 2 + 12 * k < thresholds.size() ? thresholds[2 + 12 * k] : 0;
    // Sectors without ids in the threshold entries pair by position.
    if (positional == 0 || positional == id)
        return SmartThresholdAt(thresholds, k);
    for (std::size_t j = 0; j < kSmartAttributeSlots; ++j)
        if (2 + 12 * j < thresholds.size() && thresholds[2 + 12 * j] == id)
            return SmartThresholdAt(thresholds, j);
    return -1;
}

// Runs in a fixed order: reset the outputs, pair the thresholds, detect solid-state drives, read
// temperature and reallocated sectors, set the scales, compute conditions and states, score, fall
// back, then apply the penalties. Later steps read what earlier steps wrote.
void CalculateHealth(TTreeData_SMART& r, const HealthSettings& settings) {
    const std::span<const std::uint8_t> values(r.SmartValues);

    // Resetting the outputs keeps a repeated call from adding to the old counters. IsSSD is only
    // ever set to true here, never cleared.
    r.Health = r.Performance = r.Temperature = -1;
    r.ReallocatedSectors = r.AttributesFailed = r.AttributesWarnings = 0;
    r.AttributeCount = SmartAttributeCount(values);
    const auto n = static_cast<std::size_t>(r.AttributeCount);

    std::vector<Entry> entries(n);
    for (std::size_t k = 0; k < n; ++k) {
        entries[k].a = SmartAttributeAt(values, k);
        // Paired by attribute id; an entry without a threshold of its own id (a mixed-up or garbage
        // threshold sector) gets none and stays unevaluated, while the others are evaluated.
        entries[k].t = std::max(PairedThreshold(r, k), 0);
        entries[k].cls = SmartAttributeClass(entries[k].a.id);
    }

    // Solid-state detection by name, then by the wear attributes only such drives report.
    const std::wstring model = UpperCase(r.Model);
    const std::wstring identifyModel =
        UpperCase(IdentifyText(r.IdentifyData, kIdentifyModelOffset, kIdentifyModelLength));
    // Either the record's model text or the model text in the IDENTIFY sector can flag the drive
    // as solid-state.
    for (std::wstring_view mark : {L"OCZ", L"SSD"}) {
        if (model.find(mark) != std::wstring::npos || identifyModel.find(mark) != std::wstring::npos)
            r.IsSSD = true;
    }
    if (!r.IsSSD) {
        for (const Entry& e : entries) {
            const int id = e.a.id;
            if (id == 177 || id == 178 || id == 179 || id == 232 || id == 233)
                r.IsSSD = true;
        }
    }

    for (const Entry& e : entries) {
        // The temperature is the first raw byte of attribute 194 and is read only for drives not
        // already flagged as solid-state.
        if (e.a.id == 194 && !r.IsSSD)
            r.Temperature = e.a.raw[0];
        if (e.a.id == 5)
            r.ReallocatedSectors = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.a.Raw()));
    }
    // A reading of 0 or 1 counts as no temperature. A drive with attributes but no usable
    // temperature is then flagged as solid-state; for example, a raw reading of 1 gives
    // temperature -1 and IsSSD set.
    if (r.Temperature <= 1)
        r.Temperature = -1;
    if (r.Temperature == -1 && n > 0)
        r.IsSSD = true;

    // The scales are set only once per record, so later calls keep the first scale. The scale is
    // 100, or 200 if the value or threshold is above 100, or 253 if either is above 200.
    if (!r.AttributeMaxSet) {
        for (std::size_t k = 0; k < n; ++k) {
            const Entry& e = entries[k];
            std::uint8_t max = 100;
            if (e.a.value > 100 || e.t > 100)
                max = 200;
            if (e.a.value > 200 || e.t > 200)
                max = 253;
            r.AttributeMax[k] = max;
        }
        r.AttributeMaxSet = true;
    }

    for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = entries[k];
        if (e.t <= 0 || e.a.id == 190 || e.a.id == 194)
            continue;
        const int v = e.a.value;
        const int max = r.AttributeMax[k];
        int condition = 0;
        // For example, value 75, threshold 50 and scale 100 give 100 - 25 * 100 / 50 = 50; value
        // 90 and threshold 20 give 100 - round(12.5) = 88.
        if (v > e.t) {
            // A normalised value of 254 or 255 over a threshold of 253 reaches the top of its
            // scale: there is no span left to divide, so the attribute is in full condition.
            condition =
                max > e.t ? 100 - RoundHalfEven(static_cast<double>(max - v) * 100 / (max - e.t)) : 100;
            // The clamp keeps values above the scale (254 or 255 on a scale of 253) from giving
            // more than 100.
            condition = std::clamp(condition, 0, 100);
        }
        r.AttributeCondition[k] = condition;
        // Each later test overrides the state set before it. A failed attribute whose worst value
        // is also at or below the threshold counts as both a warning and a failure: value 50,
        // worst 50 and threshold 50 add one to each counter.
        int state = kAttrNotEvaluated;
        if (v > e.t)
            state = kAttrOk;
        if (e.a.worst <= e.t) {
            state = kAttrWarning;
            ++r.AttributesWarnings;
        }
        if (v <= e.t) {
            state = kAttrFailed;
            ++r.AttributesFailed;
        }
        r.AttributeState[k] = state;
    }

    // On solid-state and ST drives, ids 1, 7 and 195 are left out by default. The error-rate rules
    // below still bring them back when their state is not Ok or their condition is 100.
    const bool excludeErrorRates = r.IsSSD || ModelBeginsWithSt(r);
    auto score = [&](auto takesClass) {
        Score result;
        for (std::size_t k = 0; k < n; ++k) {
            const Entry& e = entries[k];
            const int condition = r.AttributeCondition[k];
            if (!takesClass(e) || condition == -1)
                continue;
            const int id = e.a.id;
            int s = condition;
            // For example, on an ST model, id 7 with value 80, worst 40 and threshold 50 has
            // condition 60 in the Warning state. It is counted, softened to 80 by Mild, and with a
            // perfect attribute 5 the health becomes (100 + 80) / 2 = 90.
            bool counted = !(excludeErrorRates && (id == 1 || id == 7 || id == 195));
            if (IsErrorRate(id)) {
                if (settings.tolerance == HealthTolerance::Skip)
                    counted = false;
                s = Soften(s, settings.tolerance);
                if (r.AttributeState[k] != kAttrOk)
                    counted = true;
                if (condition == 100) {
                    counted = true;
                    s = 100;
                }
            }
            if (counted)
                result.Add(s, condition);
        }
        return result;
    };
    // Unclassified attributes count toward health only when they have a threshold.
    auto forHealth = [](const Entry& e) {
        return e.cls == kSmartClassHealth || e.cls == kSmartClassHealthAndPerformance ||
               (e.cls == kSmartClassUnclassified && e.t > 0);
    };
    auto forPerformance = [](const Entry& e) {
        return e.cls == kSmartClassPerformance || e.cls == kSmartClassHealthAndPerformance;
    };
    if (n > 0) {
        r.Health = score(forHealth).Combine(settings.combination);
        r.Performance = score(forPerformance).Combine(settings.combination);
    }
    // A drive without performance attributes reports 100 for performance whenever its health is
    // positive.
    if (r.Performance <= 0 && r.Health > 0)
        r.Performance = 100;

    // Without usable thresholds the normalised values alone give the figure.
    auto fallback = [&](int classA, int classB) {
        Score result;
        for (std::size_t k = 0; k < n; ++k) {
            const Entry& e = entries[k];
            const int id = e.a.id;
            if ((e.cls != classA && e.cls != classB) || e.t != 0 || e.a.value == 0)
                continue;
            if (r.AttributeCondition[k] != 0 && r.AttributeCondition[k] != -1)
                continue;
            if (excludeErrorRates && (id == 1 || id == 7 || id == 195 || id == 198 || id == 199))
                continue;
            const int max = std::max<int>(r.AttributeMax[k], 1);
            const int condition = std::clamp(RoundHalfEven(e.a.value * 100.0 / max), 0, 100);
            r.AttributeCondition[k] = condition;
            result.Add(condition, condition);
        }
        int figure = result.Combine(settings.combination);
        if (result.count == 0 || figure <= 0)
            figure = 100;
        return figure;
    };
    if (r.Health <= 0 && n > 0)
        r.Health = fallback(kSmartClassHealth, kSmartClassHealthAndPerformance);
    if (r.Performance <= 0 && n > 0)
        r.Performance = fallback(kSmartClassPerformance, kSmartClassHealthAndPerformance);

    // Each failed attribute with a threshold halves the health and/or performance of its class.
    // The halving repeats for every failure, so a fallback of 100 with one failed health attribute
    // ends at 50.
    for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = entries[k];
        if (e.t <= 0 || r.AttributeState[k] != kAttrFailed)
            continue;
        if (e.cls == kSmartClassHealthAndPerformance || e.cls == kSmartClassHealth)
            r.Health = RoundHalfEven(r.Health / 2.0);
        if (e.cls == kSmartClassHealthAndPerformance || e.cls == kSmartClassPerformance)
            r.Performance = RoundHalfEven(r.Performance / 2.0);
    }
    // Any reallocated sector keeps health from reaching 100.
    if (r.Health >= 100 && r.ReallocatedSectors > 0)
        r.Health = 99;
}
