#pragma once
// Runs one console command hidden, in a console of its own, and captures what it writes to
// standard output and standard error through one pipe. The program's only way of starting
// a process.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Run results below zero that are failures of the run itself; any other value is the
// child's exit code taken as signed.
constexpr int32_t kRunCouldNotStart = -1;
// Never returned: a read of the output that fails ends the output as the pipe's end does, and
// what was read and the exit code still count. It names the code that an analyzer exiting with
// -2 gives, which selects the batch's message "Can't read the console Output" all the same.
constexpr int32_t kRunOutputNotRead = -2;
constexpr int32_t kRunTimedOut = -3;
constexpr int32_t kRunPipeNotCreated = -4;
constexpr int32_t kRunHandleNotDuplicated = -5;

// CreateProcess takes a command line of at most this many UTF-16 characters, its terminating
// zero included, and refuses a longer one with ERROR_FILENAME_EXCED_RANGE. Some systems cut
// it instead and start what is left.
constexpr size_t kCommandLineLimit = 32767;

// Starts `commandLine` (the program named by `applicationPath`, or by the command line's
// first token when that is null) in `currentDirectory`, appends the child's output and an
// exit-code trailer to `logText`, and converts the appended bytes from the OEM to the ANSI
// code page. Runs wholly on the calling thread: one wait watches the output (read overlapped),
// the child and the stop request. Reading ends when the pipe ends, or when the child has
// ended and the pipe holds nothing more. A child that for `timeoutMs` writes nothing, and
// whose tree reads and writes nothing and uses less than 1 % of one processor, while its output
// is open is ended with everything it started, as is one that still runs `timeoutMs` after its
// output ended.
// After a failure to start (-1, -4, -5) `logText` is unchanged and GetLastError() gives the
// error of the call that failed. A command line that CreateProcess would refuse as too long
// is never started, nor cut: -1 with ERROR_FILENAME_EXCED_RANGE.
int32_t RunCaptured(const char* applicationPath, const std::string& commandLine,
                    const char* currentDirectory, std::string& logText, DWORD timeoutMs);

// CR LF "[NVX Exit Code = " code "]" CR LF CR LF: what follows every completed run.
std::string ExitCodeTrailer(DWORD exitCode);
