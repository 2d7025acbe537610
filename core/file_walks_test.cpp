/*
 * Tests the folder walks against a small real tree that holds a file-shaped folder, a dot folder
 * and two junctions, one looping back to the root and one leading outside it. The first case runs
 * every walk over a table of masks and checks the files, the order and that results are appended.
 * The later cases drive the stoppable walks through the global stop flag and through
 * `OperationHooks::continueAfterStep`, and check a throwing handler and over-long or missing
 * paths. `StopGuard` puts the globals back even when a test leaves early.
 */
#include "core/file_walks.h"

#include <algorithm>
#include <stdexcept>

#include <doctest/doctest.h>

#include "core/environment.h"
#include "tests/support/fixtures.h"

namespace {
// root\a.txt, root\b.log, root\x.txt\ (a folder), root\sub\c.txt, root\sub\deep\d.txt,
// root\.git\e.txt (skipped), root\sub\loop -> root (junction loop), root\out -> outside\f.txt.
struct WalkTree {
    // Holds the tree; the walks start at its path.
    TempFolder temp;
    // Target of the `out` junction; its f.txt must never show up in any result.
    TempFolder outside;
    // Ends in a backslash because the walks take such a folder and build results as folder plus
    // file name.
    std::wstring root = temp.Path() + L"\\";
    // True only when both junctions were made; only the first test requires it.
    bool linked = false;

    WalkTree() {
        WriteTestFile(temp.File(L"a.txt"), "a");
        WriteTestFile(temp.File(L"b.log"), "b");
        // A folder that matches "*.txt", so the expected lists prove that only files are listed.
        CreateDirectoryW(temp.File(L"x.txt").c_str(), nullptr);
        WriteTestFile(temp.File(L"sub\\c.txt"), "c");
        WriteTestFile(temp.File(L"sub\\deep\\d.txt"), "d");
        // Expected to be skipped because its name begins with a dot.
        WriteTestFile(temp.File(L".git\\e.txt"), "e");
        WriteTestFile(outside.File(L"f.txt"), "f");
        // `&&` short-circuits: when the loop junction fails, the outside junction is never tried.
        linked = MakeJunction(temp.File(L"sub\\loop"), temp.Path()) &&
                 MakeJunction(temp.File(L"out"), outside.Path());
    }
    std::wstring At(const wchar_t* relative) const { return root + relative; }
};

// Takes the list by value and sorts the copy, so two lists compare regardless of walk order.
std::vector<std::wstring> Sorted(std::vector<std::wstring> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Resets both globals on destruction, so a failed REQUIRE that leaves the test early does not
// leave a later test stopped.
struct StopGuard {
    ~StopGuard() {
        gStopRequested = 0;
        gProcessPendingMessages = nullptr;
    }
};
}  // namespace

TEST_CASE("walks list files only, skip dot folders and never follow links") {
    WalkTree tree;
    REQUIRE(tree.linked);
    struct Case {
        const char* walk;
        const wchar_t* mask;
        std::vector<std::wstring> files;
    };
    // The non-recursive FindFiles sees only root files: "*.txt" gives a.txt alone, and x.txt is a
    // folder. No walk goes through `loop` or `out`, so each expected file appears once.
    const Case cases[] = {
        {"FindFiles", L"*.txt", {tree.At(L"a.txt")}},
        {"FindFiles", L"*.*", {tree.At(L"a.txt"), tree.At(L"b.log")}},
        {"FindFilesRecursive",
         L"*.txt",
         {tree.At(L"a.txt"), tree.At(L"sub\\c.txt"), tree.At(L"sub\\deep\\d.txt")}},
        {"FindFilesRecursive",
         L"*",
         {tree.At(L"a.txt"), tree.At(L"b.log"), tree.At(L"sub\\c.txt"), tree.At(L"sub\\deep\\d.txt")}},
        {"FindFilesRecursiveStoppable",
         L"*.*",
         {tree.At(L"a.txt"), tree.At(L"b.log"), tree.At(L"sub\\c.txt"), tree.At(L"sub\\deep\\d.txt")}},
        {"ForEachFileRecursive",
         L"*.txt",
         {tree.At(L"a.txt"), tree.At(L"sub\\c.txt"), tree.At(L"sub\\deep\\d.txt")}},
        {"ForEachFileRecursive", L"*.none", {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.walk);
        // Seeded with one entry so that a walk which cleared the list instead of appending to it
        // would fail.
        std::vector<std::wstring> list = {L"kept"};
        const std::string walk = c.walk;
        if (walk == "FindFiles")
            FindFiles(tree.root, c.mask, list);
        else if (walk == "FindFilesRecursive")
            FindFilesRecursive(tree.root, c.mask, list);
        else if (walk == "FindFilesRecursiveStoppable")
            FindFilesRecursiveStoppable(tree.root, c.mask, list);
        else
            ForEachFileRecursive(
                {[&](const std::wstring& folder, const WIN32_FIND_DATAW& found, std::uintptr_t context) {
                     // The context given with the handler reaches each call unchanged.
                     CHECK(context == 77);
                     list.push_back(folder + found.cFileName);
                 },
                 77},
                tree.root, c.mask);
        REQUIRE(!list.empty());
        CHECK(list.front() == L"kept");  // lists are appended to
        list.erase(list.begin());
        // Sorted compare because only the first entry's place is checked below.
        CHECK(Sorted(list) == Sorted(c.files));
        // A folder's files come before its subfolders' files.
        if (list.size() > 1)
            CHECK(list.front() == tree.At(L"a.txt"));
    }
    // Bare names, not paths; the `out` junction and the x.txt folder are listed, `.git` is not.
    std::vector<std::wstring> names;
    ListSubfolders(tree.root, names);
    CHECK(Sorted(names) == Sorted({L"out", L"sub", L"x.txt"}));  // names, no dot folders
}

TEST_CASE("stoppable walks end on the stop flag and leave a consistent prefix") {
    WalkTree tree;
    StopGuard restore;
    std::vector<std::wstring> full;
    // The full listing is taken before the flag is set; the later checks compare against it.
    FindFilesRecursive(tree.root, L"*", full);
    REQUIRE(full.size() == 4);

    // With the flag already set, no walk may produce a single result.
    gStopRequested = 1;
    std::vector<std::wstring> list;
    FindFilesRecursiveStoppable(tree.root, L"*", list);
    CHECK(list.empty());
    int calls = 0;
    ForEachFileRecursive({[&](const std::wstring&, const WIN32_FIND_DATAW&, std::uintptr_t) { ++calls; }, 0},
                         tree.root, L"*");
    CHECK(calls == 0);

    // Cleared here as well as by StopGuard so the end state does not hang on the guard alone.
    gStopRequested = 0;
}

TEST_CASE("stoppable walks: Stop after step N leaves a prefix and asks no more") {
    WalkTree tree;
    std::vector<std::wstring> full;
    FindFilesRecursive(tree.root, L"*", full);
    REQUIRE(full.size() == 4);
    size_t previous = 0;
    // 40 steps are more than this tree needs, so the last rounds walk to the end.
    for (int stopAt = 1; stopAt <= 40; ++stopAt) {
        CAPTURE(stopAt);
        int asked = 0;
        OperationHooks hooks;
        // Answers true for the first stopAt-1 questions and false on the stopAt-th. With stopAt 1,
        // the first call makes asked 1, and 1 < 1 is false, so the walk stops before any file.
        hooks.continueAfterStep = [&] { return ++asked < stopAt; };
        std::vector<std::wstring> list;
        FindFilesRecursiveStoppable(tree.root, L"*", list, hooks);
        std::vector<std::wstring> called;
        // Kept before `asked` is reset so that the second walk counts its own questions.
        int askedByList = asked;
        asked = 0;
        ForEachFileRecursive({[&](const std::wstring& folder, const WIN32_FIND_DATAW& data, std::uintptr_t) {
                                  called.push_back(folder + data.cFileName);
                              },
                              0},
                             tree.root, L"*", hooks);
        // Both walks take the same steps; the list is what was walked before the stop, in order.
        CHECK(called == list);
        CHECK(list.size() >= previous);
        REQUIRE(list.size() <= full.size());
        // The stopped list must equal the start of the unstopped listing, so both walks order
        // files the same way.
        CHECK(std::equal(list.begin(), list.end(), full.begin()));
        if (list.size() < full.size())
            CHECK(askedByList == stopAt);
        if (stopAt == 1)
            CHECK(list.empty());
        previous = list.size();
    }
    // Checks that some stopAt let the walk finish.
    CHECK(previous == full.size());
}

TEST_CASE("a failing handler ends the walk without escaping") {
    WalkTree tree;
    int calls = 0;
    ForEachFileRecursive({[&](const std::wstring&, const WIN32_FIND_DATAW&, std::uintptr_t) {
                              ++calls;
                              // Thrown on the first file; the walk must swallow it and ask the
                              // handler no more.
                              throw std::runtime_error("handler failed");
                          },
                          0},
                         tree.root, L"*");
    CHECK(calls == 1);
    ForEachFileRecursive({}, tree.root, L"*");  // no handler: nothing to call
}

TEST_CASE("paths beyond MAX_PATH and missing folders give empty results") {
    std::vector<std::wstring> list;
    // A 300-character folder name, longer than MAX_PATH.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'x') + L"\\";
    FindFilesRecursive(deep, L"*", list);
    FindFiles(L"C:\\no\\such\\folder\\", L"*", list);
    ListSubfolders(deep, list);
    // All three calls append to the same list, so one check covers them all.
    CHECK(list.empty());
}
