// maintenance/defrag_rows_test.cpp — texts of the drive rows.
#include <doctest/doctest.h>

#include "core/strings.h"
#include "maintenance/defrag_rows.h"

TEST_CASE("size and free texts") {
    // With a period as the thousands separator the decimal mark becomes a comma, so the expected
    // texts use "." for groups and "," for decimals.
    gThousandsSeparator = L".";
    struct Case {
        std::int64_t freeBytes, totalBytes;
        const wchar_t* size;
        const wchar_t* free;
    };
    const std::int64_t GiB = 1LL << 30;
    // Each case gives a free and a total size with the expected size and free texts. The first two
    // cases straddle the 1000 MiB switch, and the zero and negative free sizes must give an empty
    // text.
    const Case cases[] = {
        {1048576000LL, 100 * GiB, L"100,0 GB", L"1,0 GB (1%)"},       // exactly 1000 MiB: GB
        {1048576000LL - 1, 100 * GiB, L"100,0 GB", L"1000 MB (1%)"},  // one byte less: whole MB
        {0, 2000 * GiB, L"2.000,0 GB", L""},
        {-1, GiB, L"1,0 GB", L""},
        {GiB / 2, GiB, L"1,0 GB", L"512 MB (50%)"},
        {GiB * 3 / 20, GiB, L"1,0 GB", L"154 MB (15%)"},  // 153.6 MB rounds up
        {GiB / 8, GiB, L"1,0 GB", L"128 MB (12%)"},       // 12.5 % rounds to even
        {GiB * 1234 + GiB / 20, 1234567 * GiB, L"1.234.567,0 GB",
         L"1.234,0 GB (0%)"},  // 1234.05: tie to even
    };
    // CAPTURE reports the free size of a failing case.
    for (const Case& c : cases) {
        CAPTURE(c.freeBytes);
        CHECK(DefragSizeText(c.totalBytes) == c.size);
        CHECK(DefragFreeText(c.freeBytes, c.totalBytes) == c.free);
    }
    // Backslashes are dropped from both the volume name and the root path.
    CHECK(DefragDisplayText(L"Data", L"D:\\") == L"Data (D:)");
    CHECK(DefragDisplayText(L"A\\B", L"\\\\?\\E:\\") == L"AB (?E:)");
}

TEST_CASE("status texts") {
    DefragStatusTexts texts;
    // Status texts S0..S12 make each expected text show which index was picked.
    for (int i = 0; i < 13; ++i)
        texts.status[i] = L"S" + std::to_wstring(i);
    texts.readyProActive = L"ready-pro";
    texts.readyRecommended = L"recommended";
    texts.readyDone = L"done";
    texts.isStopping = L"stopping:";
    // One row is reused for all cases, but each case sets every field the function reads, so no
    // case depends on the one before.
    TTreeData_Defrag row;
    struct Case {
        bool proActive, analysed, done, stopping;
        std::int32_t fragmentation, status, progress;
        const wchar_t* text;
    };
    // The recommend threshold is 15 throughout. Status 9 has no percentage, and status 13 is out
    // of range and gives an empty text. In the last-that-applies case, done overrides both
    // recommended and ProActive.
    const Case cases[] = {
        {false, false, false, false, 0, 0, 0, L"S0"},
        {true, false, false, false, 0, 0, 0, L"ready-pro"},
        {true, true, false, false, 15, 0, 0, L"recommended"},  // at the threshold
        {true, true, false, false, 14, 0, 0, L"ready-pro"},
        {true, true, true, false, 40, 0, 0, L"done"},  // the last that applies wins
        {false, false, false, false, 0, 2, 150, L"S2 (100%)"},
        {false, false, false, false, 0, 4, 130, L"S4 (100%)"},
        {false, false, false, false, 0, 11, 42, L"S11 (42%)"},
        {false, false, false, false, 0, 9, 42, L"S9"},
        {false, false, false, true, 0, 5, 7, L"stopping: S5 (7%)"},
        {false, false, false, false, 0, 13, 0, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.status);
        row.ProActive = c.proActive;
        row.AnalyseStarted = c.analysed;
        row.DefragDone = c.done;
        row.IsStopping = c.stopping;
        row.Fragmentation = c.fragmentation;
        CHECK(DefragStatusText(row, c.status, c.progress, 15, texts) == c.text);
    }
}
