// How the growth of a child's work is taken from the sources that the system offers.
#include <gtest/gtest.h>

#include <cstdint>

#include "runs/processor_time.h"

// The sources of a child's work: in a job the job's accounting, the main thread and the
// tree's threads, else the process, the main thread and its threads; processor time is the
// largest growth, bytes the tree's.
TEST(ProcessorTimeSources, EachSourceIsComparedOnlyWithItself) {
    constexpr uint64_t kMs = 10000;
    constexpr bool kJob = true;
    constexpr bool kNoJob = false;
    // {in a job, job's processor time, process's, main thread's, job's I/O bytes, process's,
    //  the tree's threads'}
    const struct {
        const char* name;
        ChildWork before;
        ChildWork after;
        uint64_t growthMs;
        uint64_t ioBytes;
    } cases[] = {
        {"in a job, all alike",
         {kJob, 100 * kMs, 0, 100 * kMs, 0, 0},
         {kJob, 300 * kMs, 0, 300 * kMs, 0, 0},
         200,
         0},
        {"in a job, the job sees most",
         {kJob, 100 * kMs, 0, 50 * kMs, 0, 0},
         {kJob, 400 * kMs, 0, 60 * kMs, 0, 0},
         300,
         0},
        // Some systems give 0 for the job and this program's own times for the process.
        {"in a job that reports nothing, the main thread",
         {kJob, 0, 46750 * kMs, 0, 0, 0},
         {kJob, 0, 46750 * kMs, 1970 * kMs, 0, 0},
         1970,
         0},
        // There the tree's threads are read one by one: work on a second thread or in a
        // process that the child started shows only so.
        {"in a job that reports nothing, the tree's threads",
         {kJob, 0, 46750 * kMs, 20 * kMs, 0, 0, 30 * kMs},
         {kJob, 0, 46750 * kMs, 20 * kMs, 0, 0, 2030 * kMs},
         2000,
         0},
        {"the tree's threads hold the main thread's work",
         {kJob, 0, 0, 20 * kMs, 0, 0, 30 * kMs},
         {kJob, 0, 0, 520 * kMs, 0, 0, 830 * kMs},
         800,
         0},
        {"without a job, the process's threads",
         {kNoJob, 0, 46750 * kMs, 0, 0, 0, 0},
         {kNoJob, 0, 46750 * kMs, 0, 0, 0, 700 * kMs},
         700,
         0},
        {"in a job, the process's figure is not the child's work",
         {kJob, 0, 46750 * kMs, 20 * kMs, 0, 0},
         {kJob, 0, 47350 * kMs, 20 * kMs, 0, 0},
         0,
         0},
        {"without a job, the process",
         {kNoJob, 0, 100 * kMs, 50 * kMs, 0, 0},
         {kNoJob, 0, 300 * kMs, 60 * kMs, 0, 0},
         200,
         0},
        // A large figure that stands still (one counting from another start, or another
        // process) must not hide the growth of a small one.
        {"without a job, a large still figure",
         {kNoJob, 0, 46750 * kMs, 0, 0, 0},
         {kNoJob, 0, 46750 * kMs, 1970 * kMs, 0, 0},
         1970,
         0},
        {"without a job, no job figure counts",
         {kNoJob, 100 * kMs, 0, 0, 0, 0},
         {kNoJob, 900 * kMs, 0, 0, 4096, 0},
         0,
         0},
        {"a source that fell back",
         {kNoJob, 0, 50 * kMs, 10 * kMs, 0, 0},
         {kNoJob, 0, 0, 10 * kMs, 0, 0},
         0,
         0},
        {"a job figure that fell back",
         {kJob, 50 * kMs, 0, 10 * kMs, 0, 0},
         {kJob, 0, 0, 10 * kMs, 0, 0},
         0,
         0},
        {"nothing",
         {kJob, 5 * kMs, 5 * kMs, 5 * kMs, 7, 7},
         {kJob, 5 * kMs, 5 * kMs, 5 * kMs, 7, 7},
         0,
         0},
        {"in a job, the job's bytes",
         {kJob, 0, 0, 0, 1000, 0},
         {kJob, 0, 0, 0, 5096, 9000},
         0,
         4096},
        {"without a job, the process's bytes",
         {kNoJob, 0, 0, 0, 0, 100},
         {kNoJob, 0, 0, 0, 9000, 612},
         0,
         512},
        {"bytes that fell back", {kJob, 0, 0, 0, 5096, 0}, {kJob, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        const WorkGrowth growth = GrowthBetween(c.before, c.after);
        EXPECT_EQ(growth.processorTime, c.growthMs * kMs) << c.name;
        EXPECT_EQ(growth.ioBytes, c.ioBytes) << c.name;
    }
}
