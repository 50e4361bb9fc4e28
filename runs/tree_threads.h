#pragma once
// The processor time of every thread of every process in a child's tree, read thread by
// thread: what stands for the tree where the job's own accounting gives nothing (some systems
// give 0 there, and another process's own figures are this program's). Threads come and go:
// each one's figures are kept from look to look, so one that ends takes nothing away.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "runs/unique_handle.h"

// Processor time in 100 ns units, user mode and kernel mode apart.
struct ProcessorTimes {
    uint64_t user = 0;
    uint64_t kernel = 0;
};

// A FILETIME span in 100 ns units.
inline uint64_t TimeUnits(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// How much a figure that never goes down grew; a figure that fell counts as no growth.
inline uint64_t GrowthOf(uint64_t before, uint64_t after) {
    return after > before ? after - before : 0;
}

// One thread's processor times so far; false when they cannot be read.
bool ReadThreadTimes(HANDLE thread, ProcessorTimes& times);

// The sum of what a changing set of threads used, which never goes down. Pure.
class ThreadTally {
  public:
    // A reading of one thread's figures so far. A thread read for the first time counts
    // whole once counting has started (it began since the last look), else only from here.
    void Read(DWORD threadId, const ProcessorTimes& times);
    // The thread has ended: what it used stays in the total, its id may come again.
    void Forget(DWORD threadId);
    // From now on a thread read for the first time is new work.
    void StartCounting() { counting_ = true; }
    bool Knows(DWORD threadId) const;
    const ProcessorTimes& Total() const { return total_; }

  private:
    struct Thread {
        DWORD id;
        ProcessorTimes times;
    };
    std::vector<Thread> threads_;
    ProcessorTimes total_;
    bool counting_ = false;
};

// Reads the threads of the processes in a job, or of one process. A thorough look finds them
// all anew (the job's process list and a snapshot of the system's threads, which costs
// milliseconds); a quick one reads only the threads found so far, through handles kept open,
// unless the last thorough look is a second old. A run that ends within a second takes no
// snapshot at all.
class TreeThreads {
  public:
    enum class Look { kQuick, kThorough };

    // Where the tree of the process `processId` stands at `now`, as a child does that has
    // just begun: its main thread is all of it, so every thread found later is new.
    void Begin(DWORD processId, HANDLE mainThread, uint32_t now);
    // What the tree's threads used since the beginning. `job` may be null: then the process
    // alone is the tree.
    ProcessorTimes Read(HANDLE job, uint32_t now, Look look);
    // The same as the last read gave.
    const ProcessorTimes& Total() const { return tally_.Total(); }

  private:
    struct Kept {
        DWORD id;
        UniqueHandle handle;
    };
    static std::vector<DWORD> ProcessesNow(HANDLE job, DWORD processId);
    void ReadKept();
    void FindThreads(const std::vector<DWORD>& processes);

    ThreadTally tally_;
    std::vector<Kept> kept_;
    DWORD processId_ = 0;
    uint32_t foundAt_ = 0;
};
