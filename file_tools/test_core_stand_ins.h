// file_tools/test_core_stand_ins.h — test stand-ins of the core routines the file tools are given
// (CoreFileRoutines), following their contracts, plus records of what was called.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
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
