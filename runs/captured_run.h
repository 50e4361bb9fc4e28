#pragma once
// Runs one console command hidden, in a console of its own, and captures what it writes to
// standard output and standard error through one pipe. The program's only way of starting
// a process.
#include <windows.h>

#include <cstdint>
#include <string>

// Run results below zero that are failures of the run itself; any other value is the
// child's exit code taken as signed.
constexpr int32_t kRunCouldNotStart = -1;
constexpr int32_t kRunOutputNotRead = -2;
constexpr int32_t kRunTimedOut = -3;
constexpr int32_t kRunPipeNotCreated = -4;
constexpr int32_t kRunHandleNotDuplicated = -5;

// Starts `commandLine` (the program named by `applicationPath`, or by the command line's
// first token when that is null) in `currentDirectory`, appends the child's output and an
// exit-code trailer to `logText`, and converts the appended bytes from the OEM to the ANSI
// code page. Reading ends when the pipe ends, or when the child has ended and the pipe is
// empty; a child that writes nothing for `timeoutMs` while it runs is ended with everything
// it started, as is one that still runs `timeoutMs` after its output ended.
// After a failure to start (-1, -4, -5) `logText` is unchanged.
int32_t RunCaptured(const char* applicationPath, const std::string& commandLine,
                    const char* currentDirectory, std::string& logText, DWORD timeoutMs);

// CR LF "[NVX Exit Code = " code "]" CR LF CR LF: what follows every completed run.
std::string ExitCodeTrailer(DWORD exitCode);
