#include "captured_run.h"

#include <cstring>
#include <vector>

#include "analyzer_stop.h"
#include "decimal_text.h"
#include "log_text.h"
#include "pipe_reader.h"
#include "unique_handle.h"

namespace {

// The pipe's suggested buffer size.
constexpr DWORD kPipeBufferBytes = 128;
// How often the idle clock is looked at while output is awaited.
constexpr DWORD kIdleCheckMs = 100;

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

bool StartChild(const char* applicationPath, const std::string& commandLine,
                const char* currentDirectory, SECURITY_ATTRIBUTES& security, STARTUPINFOA& startup,
                ChildProcess& child) {
    child.job = CreateKillOnCloseJob();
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
    SetErrorMode(previousMode);
    if (!started) {
        return false;
    }
    child.process = UniqueHandle(info.hProcess);
    child.thread = UniqueHandle(info.hThread);
    if (child.job.IsValid() && !AssignProcessToJobObject(child.job.Get(), info.hProcess)) {
        child.job.Close();  // e.g. our own job forbids nesting: the process alone is ended then
    }
    ResumeThread(info.hThread);
    return true;
}

enum class OutputEnd {
    kPipeEnded,   // every write end is closed
    kChildEnded,  // the child is gone; what else holds the pipe does not count
    kChildIdle,   // the child runs and has written nothing for the whole time-out
    kStopped,     // the program is ending
};

OutputEnd WatchOutput(const PipeReader& reader, HANDLE process, DWORD timeoutMs) {
    const HANDLE waits[] = {reader.Thread(), process, AnalyzerStopEvent()};
    uint32_t seenReads = reader.Reads();
    DWORD idleSince = GetTickCount();
    for (;;) {
        DWORD slice = kIdleCheckMs;
        if (timeoutMs != INFINITE) {
            const DWORD idle = GetTickCount() - idleSince;
            const DWORD left = idle >= timeoutMs ? 0 : timeoutMs - idle;
            slice = left < slice ? left : slice;
        }
        switch (WaitForMultipleObjects(3, waits, FALSE, slice)) {
            case WAIT_OBJECT_0:
                return OutputEnd::kPipeEnded;
            case WAIT_OBJECT_0 + 2:
                return OutputEnd::kStopped;
            case WAIT_TIMEOUT:
                break;
            default:  // the child has ended (or the wait itself failed)
                return OutputEnd::kChildEnded;
        }
        const uint32_t reads = reader.Reads();
        if (reads != seenReads) {
            seenReads = reads;
            idleSince = GetTickCount();
        } else if (timeoutMs != INFINITE && GetTickCount() - idleSince >= timeoutMs) {
            return OutputEnd::kChildIdle;
        }
    }
}

void ConvertOemToAnsiStretch(std::string& text, size_t begin, size_t end) {
    constexpr size_t kChunk = 1u << 30;  // OemToCharBuffA takes a 32-bit length
    for (size_t at = begin; at < end; at += kChunk) {
        const size_t length = end - at < kChunk ? end - at : kChunk;
        OemToCharBuffA(&text[at], &text[at], static_cast<DWORD>(length));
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

int32_t RunCaptured(const char* applicationPath, const std::string& commandLine,
                    const char* currentDirectory, std::string& logText, DWORD timeoutMs) {
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof security;
    security.lpSecurityDescriptor = nullptr;
    security.bInheritHandle = TRUE;

    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &security, kPipeBufferBytes)) {
        return kRunPipeNotCreated;
    }
    const HANDLE self = GetCurrentProcess();
    UniqueHandle errorEnd;  // the child's standard error: a second handle on the write end
    if (!DuplicateHandle(self, writeEnd.Get(), self, errorEnd.Put(), 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return kRunHandleNotDuplicated;
    }
    UniqueHandle pipe;  // the only handle we read through; the child must not inherit it
    if (!DuplicateHandle(self, readEnd.Get(), self, pipe.Put(), 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return kRunHandleNotDuplicated;
    }
    readEnd.Close();

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = errorEnd.Get();

    ChildProcess child;
    if (!StartChild(applicationPath, commandLine, currentDirectory, security, startup, child)) {
        return kRunCouldNotStart;
    }
    // Only the child (and what inherits from it) holds the write side from here on.
    writeEnd.Close();
    errorEnd.Close();

    const size_t runStart = logText.size();
    DWORD exitCode = 0;
    {
        PipeReader reader(pipe.Get(), logText);
        const OutputEnd end = WatchOutput(reader, child.process.Get(), timeoutMs);
        if (end == OutputEnd::kChildIdle || end == OutputEnd::kStopped) {
            // Take the code while the child still runs, so the trailer shows it as running.
            GetExitCodeProcess(child.process.Get(), &exitCode);
            if (exitCode == STILL_ACTIVE) {
                EndProcessTree(child);
            }
            reader.Stop();
        } else {
            reader.Stop();
            // The output is over; the child gets the time-out to end (unless we are ending).
            const HANDLE ending[] = {child.process.Get(), AnalyzerStopEvent()};
            WaitForMultipleObjects(2, ending, FALSE, timeoutMs);
            GetExitCodeProcess(child.process.Get(), &exitCode);
        }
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

    pipe.Close();
    child.thread.Close();
    child.process.Close();
    return result;
}
