// The time-out rule for a child whose output is still open: tick counts, processor times and
// byte counts in, verdicts out; no process.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runs/idle_clock.h"

TEST(IdleClockRule, EndsOnlyWhatWasQuietAndIdleForTheWholeTimeOut) {
    constexpr uint64_t kMs = 10000;  // processor time is in 100 ns units
    const struct {
        uint32_t idleMs;
        uint64_t processorTime;
        uint32_t timeoutMs;
        SilenceVerdict verdict;
    } cases[] = {
        {0, 0, 60000, SilenceVerdict::kKeepWaiting},
        {59999, 0, 60000, SilenceVerdict::kKeepWaiting},
        {60000, 0, 60000, SilenceVerdict::kEndTheChild},
        {90000, 599 * kMs, 60000, SilenceVerdict::kEndTheChild},   // a trace: under 1 %
        {60000, 600 * kMs, 60000, SilenceVerdict::kWorked},        // 1 % of one processor
        {100, 600 * kMs, 60000, SilenceVerdict::kWorked},          // however soon it is reached
        {1000, 10 * kMs - 1, 1000, SilenceVerdict::kEndTheChild},  // the trace scales
        {1000, 10 * kMs, 1000, SilenceVerdict::kWorked},
        {999, 0, 1000, SilenceVerdict::kKeepWaiting},
        {0xFFFFFFF0u, 0, kNoTimeout, SilenceVerdict::kKeepWaiting},  // INFINITE never ends
        {0, 0, 0, SilenceVerdict::kEndTheChild},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeSilence(c.idleMs, c.processorTime, c.timeoutMs), c.verdict)
            << c.idleMs << " ms idle, " << c.processorTime << " x 100 ns, time-out " << c.timeoutMs;
    }
}

TEST(IdleClockRule, WorkOrOutputStartsTheClockAgain) {
    constexpr uint64_t kMs = 10000;
    constexpr uint32_t kTimeoutMs = 1000;
    constexpr uint32_t kStart = 0xFFFFFF00u;  // the tick count wraps during the run
    struct Look {
        uint32_t atMs;         // after kStart
        uint64_t processorMs;  // the tree's total so far
        int outputAtMs;        // output arrived since the last look at this time, or -1
        bool expired;
        uint64_t ioBytes = 0;  // the tree's bytes read and written so far
    };
    const struct {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        {"busy throughout",
         {{500, 500, -1, false},
          {1000, 1000, -1, false},
          {1500, 1500, -1, false},
          {3000, 3000, -1, false}}},
        {"quiet from the start", {{500, 0, -1, false}, {999, 0, -1, false}, {1000, 0, -1, true}}},
        {"a trace only", {{500, 4, -1, false}, {1000, 9, -1, true}}},
        {"busy, then quiet",
         {{500, 400, -1, false}, {1400, 400, -1, false}, {1500, 400, -1, true}}},
        {"output, then quiet", {{900, 0, 850, false}, {1800, 0, -1, false}, {1850, 0, -1, true}}},
        {"work since the look before the output counts",
         {{800, 0, -1, false}, {900, 15, 850, false}, {1850, 15, -1, false}, {1900, 15, -1, true}}},
        {"a source that falls back is no work",
         {{500, 50, -1, false}, {1000, 0, -1, false}, {1500, 0, -1, true}}},
        {"reading slowly, with no processor time to speak of",
         {{500, 0, -1, false, 4096},
          {1400, 0, -1, false, 8192},
          {2300, 0, -1, false, 8193},
          {3200, 0, -1, false, 12000},
          {4199, 0, -1, false, 12000},
          {4200, 0, -1, true, 12000}}},
        {"bytes that fall back are no work",
         {{500, 0, -1, false, 4096}, {1000, 0, -1, false, 0}, {1500, 0, -1, true, 0}}},
    };
    for (const auto& c : cases) {
        IdleClock clock(kTimeoutMs, kStart, 0);
        for (const Look& look : c.looks) {
            if (look.outputAtMs >= 0) {
                clock.OutputArrived(kStart + look.outputAtMs);
            }
            EXPECT_EQ(clock.Expired(kStart + look.atMs, look.processorMs * kMs, look.ioBytes),
                      look.expired)
                << c.name << ", at " << look.atMs << " ms";
        }
    }
}
