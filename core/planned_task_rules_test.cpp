/*
 * Drives the pure rules with tables: ownership of scheduler entries, the start-time text, and the
 * service wait. The wait's query is replaced by a list of answers, and its sleep only adds up the
 * milliseconds.
 */
#include "core/planned_task_rules.h"

#include <vector>

#include <doctest/doctest.h>

TEST_CASE("a task is ours when its first action runs our executable") {
    const std::wstring_view exe = L"C:\\Program Files\\Pellior\\CX2016.exe";
    struct Case {
        const char* what;
        ScheduledTaskEntry task;
        bool own;
    };
    // Quotes and letter case are ignored. The working folder and a longer path that starts with
    // ours decide nothing, and neither does a path on a non-exec first action.
    const Case cases[] = {
        {"our program", {L"\\", L"a", true, L"C:\\Program Files\\Pellior\\CX2016.exe", L""}, true},
        {"other case, quoted",
         {L"\\Sub", L"b", true, L"\"c:\\program files\\pellior\\cx2016.EXE\"", L""},
         true},
        {"a foreign program in our folder",
         {L"", L"c", true, L"C:\\Other\\tool.exe", L"C:\\Program Files\\Pellior"},
         false},
        {"first action sends mail",
         {L"\\", L"d", false, L"C:\\Program Files\\Pellior\\CX2016.exe", L""},
         false},
        {"a program beside ours",
         {L"\\", L"e", true, L"C:\\Program Files\\Pellior\\CX2016.exe.bak", L""},
         false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(IsOwnPlannedTask(c.task, exe) == c.own);
    }
    // Month and day are zero-padded to two digits.
    CHECK(WeeklyStartBoundary(2016, 3, 4) == L"2016-03-04T16:00:00");
}

TEST_CASE("waiting for a service ends when it runs, stops, hangs or takes too long") {
    struct Case {
        const char* what;
        ServiceProgress start;
        std::vector<ServiceProgress> polls;  // answers of the queries; past the end: query fails
        std::uint32_t limitMs;
        bool runs;
        size_t maxQueries;
    };
    // A 2000 ms hint gives 200 ms pauses and a 2000 ms hang limit.
    const ServiceProgress pending{2, 1, 2000};
    // Never advancing: the hang time reaches 2200 after 11 queries, so the wait ends there, within
    // 12. Overall bound: a 5000 ms limit in 200 ms pauses ends after 25 queries, although the
    // check point advances every time.
    const Case cases[] = {
        {"already running", {4, 0, 0}, {}, 60000, true, 0},
        {"runs after progress", pending, {{2, 2, 2000}, {2, 3, 2000}, {4, 0, 0}}, 60000, true, 3},
        {"stops while starting", pending, {{2, 2, 2000}, {1, 0, 0}}, 60000, false, 2},
        {"already stopped", {1, 0, 0}, {}, 60000, false, 0},
        {"query fails", pending, {}, 60000, false, 1},
        {"check point never advances", pending, std::vector<ServiceProgress>(1000, pending), 600000, false,
         12},
        {"overall bound", pending,
         [] {
             std::vector<ServiceProgress> v;
             // The check point rises with every answer, so only the overall limit can end the
             // wait.
             for (std::uint32_t i = 2; i < 1000; ++i)
                 v.push_back({2, i, 2000});
             return v;
         }(),
         5000, false, 25},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        size_t queries = 0;
        std::uint32_t slept = 0;
        const bool runs = WaitUntilServiceRuns(
            [&]() -> std::optional<ServiceProgress> {
                // A query past the scripted answers fails and is still counted.
                if (queries >= c.polls.size()) {
                    ++queries;
                    return std::nullopt;
                }
                return c.polls[queries++];
            },
            [&](std::uint32_t ms) { slept += ms; }, c.start, c.limitMs);
        CHECK(runs == c.runs);
        CHECK(queries <= c.maxQueries);
        // The limit is tested before each sleep, so the total may exceed it by at most one pause
        // of 10 s.
        CHECK(slept <= c.limitMs + 10000);
    }
}
