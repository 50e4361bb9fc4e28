#pragma once
// How much a child and what it started have worked, from each source that the system offers:
// processor time in 100 ns units, and bytes read and written. Each source gives 0 when it
// cannot be read.
#include <windows.h>

#include <cstdint>

// Every process that ever ran in the job: the job's accounting.
uint64_t JobProcessorTime(HANDLE job);
// The process's own accounting.
uint64_t ProcessProcessorTime(HANDLE process);
// One thread's accounting: the child's main thread, where a console tool does its work.
uint64_t ThreadProcessorTime(HANDLE thread);

// One look at a child. While it is in a job, the job's figures stand for the whole tree;
// only without one are its process's own figures read.
struct ChildWork {
    bool inJob = false;
    uint64_t jobProcessor = 0;
    uint64_t processProcessor = 0;
    uint64_t mainThreadProcessor = 0;
    uint64_t jobIoBytes = 0;
    uint64_t processIoBytes = 0;
};
// `job` is null when the child could not be put in one.
ChildWork LookAtChild(HANDLE job, HANDLE process, HANDLE mainThread);

// What the tree did between two looks.
struct WorkGrowth {
    uint64_t processorTime = 0;
    uint64_t ioBytes = 0;
};

// The growth from `before` to `after`, from the sources of after's kind: in a job, the job's
// accounting and the main thread's; without one, the process's and the main thread's. The
// job's accounting holds the process's figure, so in a job the process's own adds nothing,
// and on some systems it is this program's figure instead (GetProcessTimes on another
// process). Processor time is the largest growth among its sources, each compared only with
// itself, since each is complete on some systems and partial or 0 on others; a source that
// fell back counts as no growth. Pure.
WorkGrowth GrowthBetween(const ChildWork& before, const ChildWork& after);
