#pragma once
// How much a child and what it started have worked, from each source that the system offers:
// processor time in 100 ns units, and bytes read and written. Each source gives 0 when it
// cannot be read.
//
// Only user-mode processor time counts as work. A program that waits, however it waits (a
// sleep, a handle, its console asked for a key every 10 ms), spends what little time it takes
// in the system's code, in kernel mode; one that works runs code of its own, and even one that
// reads a file over and over spends a tenth of its time so. Measured under Wine: a console
// poll and its console host 0.3 % of a processor in user mode and 2.5 % in kernel mode, a file
// read over and over 11 % and 88 %, a computation all in user mode.
#include <windows.h>

#include <cstdint>

#include "runs/tree_threads.h"

// Every process that ever ran in the job: the job's accounting.
ProcessorTimes JobProcessorTimes(HANDLE job);
// The process's own accounting.
ProcessorTimes ProcessProcessorTimes(HANDLE process);
// One thread's accounting: the child's main thread, where a console tool does its work.
ProcessorTimes ThreadProcessorTimes(HANDLE thread);

// One look at a child, in user-mode processor time. While it is in a job, the job's figures
// stand for the whole tree; only without one are its process's own figures read. Where the
// job's processor time says nothing (0), or without a job, the tree's threads are read one by
// one.
struct ChildWork {
    bool inJob = false;
    uint64_t jobProcessor = 0;
    uint64_t processProcessor = 0;
    uint64_t mainThreadProcessor = 0;
    uint64_t jobIoBytes = 0;
    uint64_t processIoBytes = 0;
    uint64_t treeThreadsProcessor = 0;  // since the first look
};
// `job` is null when the child could not be put in one.
ChildWork LookAtChild(HANDLE job, HANDLE process, HANDLE mainThread, TreeThreads& threads,
                      uint32_t now, TreeThreads::Look look);

// What the tree did between two looks.
struct WorkGrowth {
    uint64_t processorTime = 0;
    uint64_t ioBytes = 0;
};

// The growth from `before` to `after`, from the sources of after's kind: in a job, the job's
// accounting, the main thread's and the tree's threads'; without one, the process's, the main
// thread's and its threads'. The job's accounting holds the process's figure, so in a job the
// process's own adds nothing, and on some systems it is this program's figure instead
// (GetProcessTimes on another process). Processor time is the largest growth among its
// sources, each compared only with itself, since each is complete on some systems and partial
// or 0 on others; a source that fell back counts as no growth. Pure.
WorkGrowth GrowthBetween(const ChildWork& before, const ChildWork& after);

// What a child's tree has done since the reading began, summed look by look: user-mode
// processor time and bytes read and written, neither of which ever goes down.
class TreeWork {
  public:
    // The first look, at `now` (a tick count in ms). The handles stay the caller's.
    TreeWork(HANDLE job, HANDLE process, HANDLE mainThread, uint32_t now);
    void Look(uint32_t now, TreeThreads::Look look);
    uint64_t Worked() const { return worked_; }
    uint64_t Moved() const { return moved_; }

  private:
    HANDLE job_;
    HANDLE process_;
    HANDLE mainThread_;
    TreeThreads threads_;
    ChildWork last_;
    uint64_t worked_ = 0;
    uint64_t moved_ = 0;
};
