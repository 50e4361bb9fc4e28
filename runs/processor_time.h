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

// The largest of the three: each source is complete on some systems and partial on others
// (a process's figure may leave out its threads that still run), and none overstates.
uint64_t TreeProcessorTime(HANDLE job, HANDLE process, HANDLE mainThread);
