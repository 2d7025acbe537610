// bench/tw_read_bench.cpp — reading every row of every sheet of the tweaking page (raw value kept,
// decoded, mapped to its control's state) against a bare pass that opens each key and queries the
// same values with the registry API, in the same run on the same scratch copy of the values.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/registry.h"
#include "customization/setting_rows.h"
#include "customization/tweak_families.h"
#include "tests/support/fixtures.h"

int main() {
    ScratchKey scratch;
    std::vector<SettingRows> families;
    struct Place {
        std::wstring key, name;
        bool keyOnly;
    };
    std::vector<Place> places;
    size_t rowCount = 0;
    for (TweakFamily& family : TweakFamilies()) {
        if (family.name == L"FIREFOX")
            continue;  // read from the profile's files, not the registry
        std::vector<SettingRow> rows;
        for (TweakItem& item : family.items) {
            SettingRow row = item.row;
            row.at = {RowRoot::CurrentUser,
                      scratch.Sub(std::to_wstring(static_cast<int>(row.at.root)) + L"\\" + row.at.key),
                      row.at.name};
            row.twins.clear();
            // A stored value for every row: its first state's, or a number, or a text.
            if (row.kind == RowKind::KeyExists)
                RegCreateKey(HKEY_CURRENT_USER, row.at.key);
            else if (row.kind == RowKind::Text)
                RegWriteString(HKEY_CURRENT_USER, row.at.key, row.at.name, L"1");
            else if (row.kind == RowKind::Bits) {
                gRegBinaryBuffer.fill(0);
                RegWriteBinary(HKEY_CURRENT_USER, row.at.key, row.at.name, 8);
            } else
                RegWriteInteger(HKEY_CURRENT_USER, row.at.key, row.at.name, 1);
            if (RowAvailable(row, kWin7))  // the rows the page reads on Windows 7
                places.push_back({row.at.key, row.at.name, row.kind == RowKind::KeyExists});
            rows.push_back(std::move(row));
        }
        rowCount += rows.size();
        families.emplace_back(std::move(rows));
    }

    constexpr int kPasses = 20;
    auto readRows = [&] {
        for (int pass = 0; pass < kPasses; ++pass)
            for (SettingRows& rows : families)
                rows.Read(kWin7);
        return true;
    };
    auto readBare = [&] {
        std::vector<BYTE> data;
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const Place& place : places) {
                HKEY handle = nullptr;
                if (RegOpenKeyExW(HKEY_CURRENT_USER, place.key.c_str(), 0, KEY_READ, &handle) !=
                    ERROR_SUCCESS)
                    continue;
                DWORD type = 0, size = 0;
                if (!place.keyOnly && RegQueryValueExW(handle, place.name.c_str(), nullptr, &type, nullptr,
                                                       &size) == ERROR_SUCCESS) {
                    data.resize(size);
                    RegQueryValueExW(handle, place.name.c_str(), nullptr, &type, data.data(), &size);
                }
                RegCloseKey(handle);
            }
        }
        return true;
    };
    // Rounds alternate between the two, so a machine busy with other work weighs on both alike.
    std::vector<double> oursTimes, referenceTimes;
    for (int round = 0; round < 15; ++round) {
        oursTimes.push_back(MedianSeconds(1, readRows));
        referenceTimes.push_back(MedianSeconds(1, readBare));
    }
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(referenceTimes.begin(), referenceTimes.end());
    const double ours = oursTimes[oursTimes.size() / 2];
    const double reference = referenceTimes[referenceTimes.size() / 2];
    const std::string details = "rows=" + std::to_string(rowCount) + " passes=" + std::to_string(kPasses);
    PrintBench("tw_read", ours, reference, details.c_str());
    return 0;
}
