// analysis/smart_health.h — turns a drive record's SMART values and thresholds into temperature,
// per-attribute conditions, health and performance percentages. Pure.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/smart_record.h"

enum class HealthCombination {
    Average,
    Lowest,
    Weighted
};
// How the error-rate attributes 1, 3, 7 and 195 are softened before they count.
enum class HealthTolerance {
    Mild,
    Strong,
    None,
    Skip
};

struct HealthSettings {
    HealthCombination combination = HealthCombination::Average;
    HealthTolerance tolerance = HealthTolerance::Mild;
};

// The two Options values that steer the calculation (string values naming the chosen button).
inline constexpr std::wstring_view kHealthCombinationValue =
    L"RadioButton_Optionen_Calculation_Default-RadioButton_Optionen_Calculation_Lowest";
inline constexpr std::wstring_view kHealthToleranceValue =
    L"RadioButton_Optionen_Calculation_Toleranz1-RadioButton_Optionen_Calculation_Toleranz4";

// Reads the two values' texts (compared without case); unknown or missing texts give the defaults.
HealthSettings ParseHealthSettings(std::wstring_view combination, std::wstring_view tolerance);

// The threshold of data entry k: the threshold entry of the same attribute id (by position when the
// threshold entries carry no ids); -1 when the threshold sector has no entry of that id.
int PairedThreshold(const TTreeData_SMART& record, std::size_t k);

// Evaluates the record in place. Never fails: a record without attributes keeps health,
// performance and temperature at -1; entries without a paired threshold stay unevaluated.
void CalculateHealth(TTreeData_SMART& record, const HealthSettings& settings);

// Rounds to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double x) noexcept;
