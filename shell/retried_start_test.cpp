// Tests of the retried service start: ticks of a service that answers late, a list of drives that
// comes late, and a service that never answers.
#include "shell/retried_start.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

TEST_CASE("retried start: failures and empty drive lists are tried again up to their limits") {
    using Outcome = RetriedStartOutcome;
    struct Case {
        const char* name;
        int failuresBeforeAnswer;  // -1: never answers
        int emptyReadsBeforeDrives;
        std::vector<Outcome> ticks;  // until the first outcome that is not TryAgain
        int warnings;
    };
    // At most 3 failed starts and 2 empty reads.
    const RetriedStartLimits limits{3, 2};
    const Case cases[] = {
        {"answers at once with drives", 0, 0, {Outcome::Started}, 0},
        {"answers on the third try", 2, 0, {Outcome::TryAgain, Outcome::TryAgain, Outcome::Started}, 0},
        {"never answers: told after the third failure",
         -1,
         0,
         {Outcome::TryAgain, Outcome::TryAgain, Outcome::GaveUp},
         1},
        {"drives listed on the second read", 0, 1, {Outcome::TryAgain, Outcome::Started}, 0},
        {"no drives at all: goes on after the second empty read",
         0,
         9,
         {Outcome::TryAgain, Outcome::Started},
         0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The counters start at zero for each case, as a page's state would before its first tick.
        int failedStarts = 0, emptyReads = 0, tries = 0, reads = 0, warnings = 0;
        std::vector<Outcome> ticks;
        // Ten ticks are more than any case needs, so a missing end shows up as a wrong tick list.
        for (int tick = 0; tick < 10; ++tick) {
            const Outcome outcome = RetriedStartTick(
                failedStarts, emptyReads, limits,
                [&](std::wstring& error) {
                    error = L"the service does not answer";
                    // For example, with 2 the first two calls fail and the third succeeds. A value
                    // of -1 short-circuits, so tries never counts and every start fails.
                    return c.failuresBeforeAnswer >= 0 && tries++ >= c.failuresBeforeAnswer;
                },
                [&] { return reads++ < c.emptyReadsBeforeDrives; },
                [&](const std::wstring& error) {
                    // warn must receive the error text the failing start wrote.
                    CHECK(error == L"the service does not answer");
                    ++warnings;
                });
            ticks.push_back(outcome);
            if (outcome != Outcome::TryAgain)
                break;
        }
        // The whole tick sequence is compared, which checks both the outcomes and the number of
        // ticks.
        CHECK(ticks == c.ticks);
        CHECK(warnings == c.warnings);
    }
}
