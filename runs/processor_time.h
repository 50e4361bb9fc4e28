#pragma once
// How much processor time a child and what it started have used, in 100 ns units, from each
// source that the system offers. Each source gives 0 when it cannot be read.
#include <windows.h>

#include <cstdint>

// Every process that ever ran in the job: the job's accounting.
uint64_t JobProcessorTime(HANDLE job);
// The process's own accounting.
uint64_t ProcessProcessorTime(HANDLE process);
// One thread's accounting: the child's main thread, where a console tool does its work.
uint64_t ThreadProcessorTime(HANDLE thread);

// The three figures of one look at a child.
struct ProcessorTimes {
    uint64_t job = 0;
    uint64_t process = 0;
    uint64_t mainThread = 0;
};
ProcessorTimes ReadProcessorTimes(HANDLE job, HANDLE process, HANDLE mainThread);

// How much the tree worked between two looks: the largest growth among the sources. Each
// source is complete on some systems and partial or wrong on others (one leaves out threads
// that still run, one counts from another start, or another process), so each is compared
// only with itself, and one that fell back counts as no growth. Pure.
uint64_t LargestGrowth(const ProcessorTimes& before, const ProcessorTimes& after);
