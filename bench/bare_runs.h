#pragma once
// The baselines the captured run is measured against: the same child started with the same
// creation flags, but with nothing of the captured run around it (no overlapped reads, no job,
// no idle clock, no Log text).
#include <windows.h>

#include <cstdint>
#include <string>

#include "runs/unique_handle.h"

// The creation flags of the captured run's child, less the suspended start that only serves
// to put it into its job.
constexpr DWORD kBareCreationFlags = CREATE_NEW_CONSOLE | HIGH_PRIORITY_CLASS;

// An inheritable handle on NUL, for children whose output goes nowhere; invalid when NUL
// cannot be opened.
UniqueHandle OpenInheritableNul();

// Starts the program hidden with its standard output and error going to `output` (an
// inheritable handle on NUL, or on a file as ">> log.txt" gives) and waits for its end.
// Returns whether it could be started.
bool RunWithOutputTo(const char* applicationPath, const std::string& commandLine,
                     const char* currentDirectory, HANDLE output,
                     DWORD creationFlags = kBareCreationFlags);

// The best bare form measured here: a 64 KiB buffer hint and 64 KiB reads.
constexpr DWORD kBarePipeBufferBytes = 64 * 1024;

// Starts the program with the plainest pipe: CreatePipe with the suggested buffer size
// `bufferBytes`, a duplicate write end for standard error, a non-inheritable read end; and
// reads the pipe on the calling thread in synchronous 64 KiB reads until it ends, then waits
// for the program's end. Returns the number of bytes read, or -1 when the pipe or the program
// could not be made.
int64_t ReadThroughBarePipe(const char* applicationPath, const std::string& commandLine,
                            const char* currentDirectory, DWORD bufferBytes = kBarePipeBufferBytes);
