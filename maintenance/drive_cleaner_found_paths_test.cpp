/*
 * Checks FoundPathSet directly on a few chosen paths, then in random runs against
 * std::unordered_set as the reference, comparing every answer and the size after each step.
 */
#include "maintenance/drive_cleaner_found_paths.h"

#include <doctest/doctest.h>

#include <random>
#include <string>
#include <unordered_set>

TEST_CASE("found paths: each path once, erased ones can come back") {
    FoundPathSet set;
    CHECK(set.count(L"C:\\A") == 0);
    CHECK(set.erase(L"C:\\A") == 0);
    CHECK(set.insert(L"C:\\A"));
    CHECK_FALSE(set.insert(L"C:\\A"));
    CHECK(set.insert(L"C:\\AB"));  // a longer path sharing the beginning is another path
    // The empty path is an ordinary member.
    CHECK(set.insert(L""));
    CHECK(set.count(L"C:\\A") == 1);
    CHECK(set.count(L"C:\\") == 0);
    CHECK(set.size() == 3);
    CHECK(set.erase(L"C:\\A") == 1);
    CHECK(set.count(L"C:\\A") == 0);
    CHECK(set.count(L"C:\\AB") == 1);
    CHECK(set.insert(L"C:\\A"));
    set.clear();
    CHECK(set.size() == 0);
    CHECK(set.count(L"C:\\AB") == 0);
    CHECK(set.insert(L"C:\\AB"));
}

TEST_CASE("found paths answer as a hash set does through growth, erasures and clearing") {
    // The fixed seed makes every run draw the same sequence.
    std::mt19937 random(7);
    FoundPathSet set;
    std::unordered_set<std::wstring> model;
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 20000; ++step) {
            // 40 * 300 = 12000 possible paths, so inserts repeat, erasures often hit present
            // paths, and the table grows, rebuilds and reuses erased slots.
            const std::wstring path = L"C:\\T\\D" + std::to_wstring(random() % 40) + L"\\F" +
                                      std::to_wstring(random() % 300) + L".TMP";
            // Values 2 and 3 insert, so half the steps insert, a quarter erase and a quarter
            // count.
            switch (random() % 4) {
                case 0:
                    CHECK(set.erase(path) == model.erase(path));
                    break;
                case 1:
                    CHECK(set.count(path) == model.count(path));
                    break;
                default:
                    CHECK(set.insert(path) == model.insert(path).second);
            }
            REQUIRE(set.size() == model.size());
        }
        for (const std::wstring& path : model)
            REQUIRE(set.count(path) == 1);
        // The next round starts on the cleared table, which keeps its size.
        set.clear();
        model.clear();
    }
}
