#include "runs/captured_run.h"

#include <cstring>
#include <vector>

#include "runs/analyzer_stop.h"
#include "runs/decimal_text.h"
#include "runs/idle_clock.h"
#include "runs/log_text.h"
#include "runs/output_pipe.h"
#include "runs/processor_time.h"
#include "runs/unique_handle.h"

namespace {

// The pipe's suggested buffer size. Only a hint, which changes no byte of the output nor its
// order; but a child blocks in every write that finds the buffer full, so a small one costs
// an analyzer that writes in 4 KiB pieces nearly half its speed. A bare loop is as fast with
// 64 KiB as with any larger hint (scripts/bench.sh hints), but a batch's reading pauses
// while its Log text grows (a copy of tens of MB), and 1 MiB lets the analyzer write on
// meanwhile: ten runs of 10 MiB through the window took 2.6-2.7 s with it, 2.7-2.8 s with
// 64 KiB, and no less with 4 MiB (scripts/bench.sh peers).
constexpr DWORD kPipeBufferBytes = 1024 * 1024;
// How often the idle clock is looked at while the output is open.
constexpr DWORD kIdleCheckMs = 100;
// How long output is still taken once the child has ended, while something it started keeps
// writing on and on into the pipe.
constexpr DWORD kDrainGraceMs = 250;

// What a run that failed before it began gives back: its result and the error of the call
// that failed, which the caller reads with GetLastError().
struct RunOutcome {
    int32_t result;
    DWORD error;
};

RunOutcome Failed(int32_t result) {
    return {result, GetLastError()};
}

bool CommandLineFits(const std::string& commandLine) {
    // CreateProcessA sees the text up to its first zero byte.
    const size_t bytes = std::strlen(commandLine.c_str());
    // No code page gives more UTF-16 characters than it has bytes; the zero needs one more.
    if (bytes < kCommandLineLimit) {
        return true;
    }
    if (bytes > 0x7FFFFFFF) {
        return false;
    }
    const int characters =
        MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), static_cast<int>(bytes), nullptr, 0);
    return characters > 0 && static_cast<size_t>(characters) < kCommandLineLimit;
}

struct ChildProcess {
    UniqueHandle job;
    UniqueHandle process;
    UniqueHandle thread;
};

// A job that ends every process in it when its last handle closes: if this program ends
// in the middle of a run, the analyzer and whatever it started end with it.
UniqueHandle CreateKillOnCloseJob() {
    UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    if (job.IsValid()) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits)) {
            job.Close();
        }
    }
    return job;
}

// A run that ended normally leaves alone whatever the analyzer started and left running.
void ReleaseJobKeepingProcesses(UniqueHandle& job) {
    if (job.IsValid()) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
        job.Close();
    }
}

void EndProcessTree(ChildProcess& child) {
    if (child.job.IsValid()) {
        TerminateJobObject(child.job.Get(), 0);
    }
    TerminateProcess(child.process.Get(), 0);
}

// Starts the child in `child.job` (when there is one). Returns ERROR_SUCCESS, or the error
// of the call that failed, with nothing left running.
DWORD StartChild(const char* applicationPath, const std::string& commandLine,
                 const char* currentDirectory, SECURITY_ATTRIBUTES& security, STARTUPINFOA& startup,
                 ChildProcess& child) {
    std::vector<char> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back('\0');

    // The child inherits the error mode: a crashing analyzer must end at once with its exit
    // code instead of waiting behind an error dialog while the batch stalls.
    const UINT previousMode =
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Suspended until it is in the job, so that nothing it starts can escape the job.
    PROCESS_INFORMATION info = {};
    const BOOL started =
        CreateProcessA(applicationPath, mutableCommandLine.data(), &security, &security, TRUE,
                       CREATE_NEW_CONSOLE | HIGH_PRIORITY_CLASS | CREATE_SUSPENDED, nullptr,
                       currentDirectory, &startup, &info);
    const DWORD startError = started ? ERROR_SUCCESS : GetLastError();
    SetErrorMode(previousMode);
    if (!started) {
        return startError;
    }
    child.process = UniqueHandle(info.hProcess);
    child.thread = UniqueHandle(info.hThread);
    if (child.job.IsValid() && !AssignProcessToJobObject(child.job.Get(), info.hProcess)) {
        child.job.Close();  // e.g. our own job forbids nesting: the process alone is ended then
    }
    if (ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
        const DWORD resumeError = GetLastError();
        EndProcessTree(child);  // it never ran: no output to lose, no exit code to report
        return resumeError;
    }
    return ERROR_SUCCESS;
}

enum class OutputEnd {
    kPipeEnded,   // every write end is closed
    kChildEnded,  // the child is gone and the pipe holds nothing more
    kChildIdle,   // the child runs, and for the whole time-out it wrote nothing and did nothing
    kStopped,     // the program is ending
};

// Takes what the ended child left in the pipe. Stops as soon as a read finds nothing at
// once: whatever still holds the write end (something the child started) cannot keep the
// run open, nor can one that writes on and on for longer than the grace.
OutputEnd DrainAfterChild(OutputReader& reader, std::string& log) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (WaitForSingleObject(reader.ReadDone(), 0) == WAIT_OBJECT_0) {
            if (!reader.FinishRead(log)) {
                return OutputEnd::kPipeEnded;
            }
        } else if (!reader.CancelRead(log)) {
            return OutputEnd::kChildEnded;
        }
        if (GetTickCount() - start >= kDrainGraceMs) {
            return OutputEnd::kChildEnded;
        }
        if (reader.StartRead() == OutputReader::Start::kEnded) {
            return OutputEnd::kPipeEnded;
        }
    }
}

// Reads the output into `log` until it ends, the child ends, the idle clock runs out or the
// program ends; one wait watches all of them. No read is outstanding on return.
OutputEnd ReadOutput(OutputReader& reader, const ChildProcess& child, DWORD timeoutMs,
                     std::string& log) {
    // The stop request and the child's end come first: a read that is done whenever it is
    // looked at (something the child started writes on and on) must not hide them.
    const HANDLE waits[] = {AnalyzerStopEvent(), child.process.Get(), reader.ReadDone()};
    constexpr DWORD kStopped = WAIT_OBJECT_0;
    constexpr DWORD kReadDone = WAIT_OBJECT_0 + 2;
    DWORD lastLook = GetTickCount();
    TreeWork work(child.job.Get(), child.process.Get(), child.thread.Get(), lastLook);
    IdleClock clock(timeoutMs, lastLook, work.Worked());
    OutputReader::Start read = reader.StartRead();
    for (;;) {
        if (read == OutputReader::Start::kEnded) {
            return OutputEnd::kPipeEnded;
        }
        const DWORD sinceLook = GetTickCount() - lastLook;
        const bool lookDue = sinceLook >= kIdleCheckMs;
        // While output keeps flowing, reads complete at once and the wait is needed only
        // for each look: under Wine every wait is a round trip to its server.
        const DWORD signalled =
            read == OutputReader::Start::kDone && !lookDue
                ? kReadDone
                : WaitForMultipleObjects(3, waits, FALSE, lookDue ? 0 : kIdleCheckMs - sinceLook);
        if (signalled == kReadDone) {
            if (!reader.FinishRead(log)) {
                return OutputEnd::kPipeEnded;
            }
            clock.OutputArrived(GetTickCount());
            read = reader.StartRead();
        } else if (signalled == kStopped) {
            reader.CancelRead(log);
            return OutputEnd::kStopped;
        } else if (signalled != WAIT_TIMEOUT) {
            // The child has ended (or the wait itself failed, which ends the reading too).
            return DrainAfterChild(reader, log);
        }
        const DWORD now = GetTickCount();
        if (now - lastLook >= kIdleCheckMs) {
            lastLook = now;
            work.Look(now, TreeThreads::Look::kQuick);
            if (clock.Expired(now, work.Worked(), work.Moved())) {
                // A quick look can miss a thread that began since the last thorough one:
                // the child is ended only once a look at its whole tree agrees.
                work.Look(now, TreeThreads::Look::kThorough);
                if (clock.Expired(now, work.Worked(), work.Moved())) {
                    reader.CancelRead(log);
                    return OutputEnd::kChildIdle;
                }
            }
        }
    }
}

// The OEM code page's lead bytes, or null when it has characters of one byte only.
const bool* OemLeadBytes() {
    static bool leadBytes[256] = {};
    static const bool doubleByte = [] {
        CPINFO info = {};
        if (!GetCPInfo(CP_OEMCP, &info) || info.MaxCharSize < 2) {
            return false;
        }
        for (int byte = 0; byte < 256; ++byte) {
            leadBytes[byte] = IsDBCSLeadByteEx(GetOEMCP(), static_cast<BYTE>(byte)) != FALSE;
        }
        return true;
    }();
    return doubleByte ? leadBytes : nullptr;
}

void ConvertOemToAnsiStretch(std::string& text, size_t begin, size_t end) {
    // A piece at a time: the conversion may go through a UTF-16 copy of what it is given
    // (Wine's does), which for a long stretch would be twice the stretch beside the Log text.
    constexpr size_t kPieceBytes = 64 * 1024;
    for (size_t at = begin; at < end;) {
        const size_t pieceEnd = ConversionPieceEnd(text, at, end, kPieceBytes, OemLeadBytes());
        OemToCharBuffA(&text[at], &text[at], static_cast<DWORD>(pieceEnd - at));
        at = pieceEnd;
    }
}

// Whether the conversion leaves every ASCII byte as it is, as it does with the code pages in
// use; asked once, since they do not change while the program runs.
bool OemToAnsiKeepsAscii() {
    static const bool keepsAscii = [] {
        char ascii[0x7F];
        for (int i = 0; i < 0x7F; ++i) {
            ascii[i] = static_cast<char>(i + 1);
        }
        char converted[0x7F] = {};
        OemToCharBuffA(ascii, converted, sizeof ascii);
        return std::memcmp(ascii, converted, sizeof ascii) == 0;
    }();
    return keepsAscii;
}

void ConvertOemToAnsi(std::string& text, size_t from) {
    if (!OemToAnsiKeepsAscii()) {
        ConvertOemToAnsiStretch(text, from, text.size());
        return;
    }
    // Only the lines with bytes above 0x7F: converting all output would be a second pass over
    // every byte (under Wine through a UTF-16 copy twice its size), about a tenth of the time
    // a large ASCII capture takes.
    for (TextStretch stretch = NextNonAsciiStretch(text, from); stretch.begin < text.size();
         stretch = NextNonAsciiStretch(text, stretch.end)) {
        ConvertOemToAnsiStretch(text, stretch.begin, stretch.end);
    }
}

}  // namespace

std::string ExitCodeTrailer(DWORD exitCode) {
    return "\r\n[NVX Exit Code = " + DecimalText(static_cast<int32_t>(exitCode)) + "]\r\n\r\n";
}

namespace {

RunOutcome RunCapturedOutcome(const char* applicationPath, const std::string& commandLine,
                              const char* currentDirectory, std::string& logText, DWORD timeoutMs) {
    if (!CommandLineFits(commandLine)) {
        return {kRunCouldNotStart, ERROR_FILENAME_EXCED_RANGE};
    }
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof security;
    security.lpSecurityDescriptor = nullptr;
    security.bInheritHandle = TRUE;

    // Everything that can fail is made before the child starts, so that once it runs
    // nothing can lose its output or take its run for a success.
    UniqueHandle readEnd;
    UniqueHandle writeEnd;  // the child's standard output
    if (!CreateOutputPipe(kPipeBufferBytes, security, readEnd, writeEnd)) {
        return Failed(kRunPipeNotCreated);
    }
    OutputReader reader(std::move(readEnd));  // not inheritable: the child never holds it
    if (!reader.Prepare()) {
        return Failed(kRunPipeNotCreated);
    }
    const HANDLE self = GetCurrentProcess();
    UniqueHandle errorEnd;  // the child's standard error: a second handle on the write end
    if (!DuplicateHandle(self, writeEnd.Get(), self, errorEnd.Put(), 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return Failed(kRunHandleNotDuplicated);
    }

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = errorEnd.Get();

    ChildProcess child;
    child.job = CreateKillOnCloseJob();  // without one, the child alone is ended
    const DWORD startError =
        StartChild(applicationPath, commandLine, currentDirectory, security, startup, child);
    if (startError != ERROR_SUCCESS) {
        return {kRunCouldNotStart, startError};
    }
    // Only the child (and what inherits from it) holds the write side from here on.
    writeEnd.Close();
    errorEnd.Close();

    const size_t runStart = logText.size();
    DWORD exitCode = 0;
    const OutputEnd end = ReadOutput(reader, child, timeoutMs, logText);
    if (end == OutputEnd::kChildIdle || end == OutputEnd::kStopped) {
        // Take the code while the child still runs, so the trailer shows it as running.
        GetExitCodeProcess(child.process.Get(), &exitCode);
        if (exitCode == STILL_ACTIVE) {
            EndProcessTree(child);
        }
    } else {
        // The output is over; the child gets the time-out to end (unless we are ending).
        const HANDLE ending[] = {child.process.Get(), AnalyzerStopEvent()};
        WaitForMultipleObjects(2, ending, FALSE, timeoutMs);
        GetExitCodeProcess(child.process.Get(), &exitCode);
    }

    logText += ExitCodeTrailer(exitCode);
    int32_t result = static_cast<int32_t>(exitCode);
    if (exitCode == STILL_ACTIVE) {
        EndProcessTree(child);
        result = kRunTimedOut;
    } else {
        ReleaseJobKeepingProcesses(child.job);
    }
    // Earlier runs' output is already converted; converting it again would corrupt it.
    ConvertOemToAnsi(logText, runStart);
    return {result, ERROR_SUCCESS};
}

}  // namespace

int32_t RunCaptured(const char* applicationPath, const std::string& commandLine,
                    const char* currentDirectory, std::string& logText, DWORD timeoutMs) {
    // Every handle of the run is closed by now; closing may have touched the last error.
    const RunOutcome outcome =
        RunCapturedOutcome(applicationPath, commandLine, currentDirectory, logText, timeoutMs);
    SetLastError(outcome.error);
    return outcome.result;
}
