// maintenance/defrag_rows.cpp — texts of a drive row.
#include "maintenance/defrag_rows.h"

#include <algorithm>

#include "core/strings.h"

namespace {

// a / b rounded to the nearest, ties to even; b > 0, a ≥ 0.
std::int64_t RoundDiv(std::int64_t a, std::int64_t b) {
    // Doubling the remainder compares it with half the divisor: above half rounds up, exactly half
    // rounds up only when q is odd. For example, 5/2 gives q 2 and r 1 and stays 2, while 7/2
    // gives q 3 and r 1 and becomes 4.
    const std::int64_t q = a / b;
    const std::int64_t r = a % b;
    if (r * 2 > b || (r * 2 == b && (q & 1)))
        return q + 1;
    return q;
}

std::wstring Grouped(std::int64_t value) {
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before digit i when the digits from i to the end form a multiple of
        // three. For "1234567" (n 7) that is before i 1 and i 4, giving 1.234.567 with a period
        // separator.
        if (i > 0 && (n - i) % 3 == 0)
            out += gThousandsSeparator;
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

}  // namespace

std::wstring DefragDisplayText(const std::wstring& volumeName, const std::wstring& rootPath) {
    std::wstring text = volumeName + L" (" + rootPath + L")";
    // Backslashes are removed from the volume name as well as from the root path, so "D:\" yields
    // "Data (D:)".
    text.erase(std::remove(text.begin(), text.end(), L'\\'), text.end());
    return text;
}

std::wstring DefragSizeText(std::int64_t totalBytes) {
    // The size is computed in tenths of a GiB and rounded once, so 2^30 bytes gives 10 tenths,
    // shown as 1.0 GB. A negative size counts as 0.
    const std::int64_t tenths = RoundDiv(std::max<std::int64_t>(0, totalBytes) * 10, 1LL << 30);
    // The decimal mark is a comma when thousands are grouped with a period, and a period
    // otherwise.
    const std::wstring decimal = gThousandsSeparator == L"." ? L"," : L".";
    return Grouped(tenths / 10) + decimal + std::to_wstring(tenths % 10) + L" GB";
}

std::wstring DefragFreeText(std::int64_t freeBytes, std::int64_t totalBytes) {
    if (freeBytes <= 0 || totalBytes <= 0)
        return {};
    // Below 1000 MiB (1048576000 bytes) the free space is shown as whole MiB, rounded. From that
    // size on it uses the same GB form as the size text.
    std::wstring text = freeBytes < 1048576000LL ? std::to_wstring(RoundDiv(freeBytes, 1 << 20)) + L" MB"
                                                 : DefragSizeText(freeBytes);
    // freeBytes × 100 stays within 64 bits for any drive below 92 PB.
    return text + L" (" + std::to_wstring(RoundDiv(freeBytes * 100, totalBytes)) + L"%)";
}

std::wstring DefragStatusText(const TTreeData_Defrag& row,
                              std::int32_t status,
                              std::int32_t progress,
                              int recommendPercent,
                              const DefragStatusTexts& texts) {
    std::wstring text;
    // For the idle status each later check overrides the earlier ones: done beats recommended,
    // which beats ProActive.
    if (status == 0) {
        text = texts.status[0];
        if (row.ProActive)
            text = texts.readyProActive;
        if (row.AnalyseStarted && row.Fragmentation >= recommendPercent)
            text = texts.readyRecommended;
        if (row.DefragDone)
            text = texts.readyDone;
    } else if (status == 2 || status == 3 || status == 4 || status == 5 || status == 10 || status == 11) {
        // Only these statuses carry a percentage, and progress above 100 is shown as 100.
        text = texts.status[status] + L" (" + std::to_wstring(std::min(progress, 100)) + L"%)";
    } else if (status > 0 && status <= 12) {
        text = texts.status[status];
    }
    // The stopping prefix goes in front of whatever text was chosen, even an empty one.
    if (row.IsStopping)
        text = texts.isStopping + L" " + text;
    return text;
}
