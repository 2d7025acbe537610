// file_tools/test_core_stand_ins.h — test stand-ins of the core routines the file tools are given
// (CoreFileRoutines), following their contracts, plus records of what was called.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_tools/file_tool_hooks.h"
#include "tests/support/fixtures.h"

struct CoreCallRecord {
    std::map<std::wstring, std::int64_t> counters;  // StatsAddToCounter
    std::vector<std::wstring> recycled;             // RecycleFile (the file is deleted)
};

// The core's file and disk queries; drive letters as given; recycling (the file is deleted) and
// statistics recorded. With a
// drive root, FindFilesRecursive looks below that folder for any "X:\" and reports those paths.
CoreFileRoutines TestCoreRoutines(std::shared_ptr<CoreCallRecord> record,
                                  std::wstring driveLetters = L"",
                                  std::wstring driveRoot = L"");

// Hooks that stop after `steps` calls of continueAfterStep (never when negative).
FileToolHooks StopAfter(int steps, bool confirmReplace = true);

// Records what a run reports through showProgress.
struct ProgressRecord {
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    void Attach(FileToolHooks& hooks) {
        seen.clear();
        hooks.showProgress = [this](std::int64_t position, std::int64_t maximum) {
            seen.emplace_back(position, maximum);
        };
    }
    // Positions never fall nor pass the maximum, the maximum stays, and the last report reaches it.
    bool RisesToMaximum() const {
        if (seen.empty() || seen.back().first != seen.back().second)
            return false;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].first < 0 || seen[i].first > seen[i].second || seen[i].second != seen[0].second ||
                (i > 0 && seen[i].first < seen[i - 1].first))
                return false;
        }
        return true;
    }
};

// A temporary folder, the test's core routines and hooks that never stop and always replace.
struct FileToolsFixture {
    TempFolder folder;
    std::shared_ptr<CoreCallRecord> record = std::make_shared<CoreCallRecord>();
    CoreFileRoutines core = TestCoreRoutines(record);
    FileToolHooks hooks = StopAfter(-1);
};

// `size` pseudo-random bytes, the same for the same seed.
std::string TestBytes(std::size_t size, std::uint32_t seed = 88172645u);

// The names in a folder (files and folders, without "." and ".."), sorted.
std::vector<std::wstring> FolderNames(const std::wstring& folder);
