#pragma once
// One batch measured in a process of its own, so that the process's peak figures belong to
// that batch alone.
#include <cstddef>
#include <string>

// What every run of the measured batch writes: 1 MiB in 4096-byte writes.
constexpr size_t kBatchRunBytes = 1024 * 1024;
constexpr size_t kBatchWriteBytes = 4096;
// The batch's options, the front-end's default pair.
constexpr int kBatchOptions = 2;

struct BatchFigures {
    double seconds = 0;
    size_t logBytes = 0;          // the Log text's size after the batch
    size_t privateGrowth = 0;     // the most private bytes during the batch, less those before
    size_t workingSetGrowth = 0;  // the peak working set, less the working set before
    size_t heapGrowth = 0;        // the most bytes in operator new blocks, less those before
};

// Whether the program's first argument asks it to be a batch child.
bool IsBatchChildSwitch(const std::string& argument);

// The child's side: BatchWorker over `files` dropped scenario files with the options "-d"
// and "-cv", into a window with an output box; the figures go to `resultPath`. Returns the
// child's exit code: 0 when the batch made every run; 3 when it did not, with what the Log
// text says of the first run that failed in `resultPath` instead.
int RunBatchChild(int files, const std::string& resultPath);

// The benchmark's side: runs this program as a batch child and reads its figures. Returns ""
// when it has them, or why not: the error of the child's start, or what failed in the child.
std::string MeasureBatchInChild(int files, const std::string& resultPath, BatchFigures& figures);
