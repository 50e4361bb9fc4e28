#include "bench/processor_time_sources.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/bare_runs.h"
#include "bench/bench_support.h"
#include "runs/processor_time.h"
#include "runs/unique_handle.h"

bool PrintProcessorTimeSources(const std::string& analyzerPath, const std::string& commandLine,
                               const char* what, const std::vector<unsigned>& looksMs) {
    UniqueHandle nul = OpenInheritableNul();
    UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    if (!nul.IsValid() || !job.IsValid()) {
        return false;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = nul.Get();
    startup.hStdError = nul.Get();
    std::vector<char> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back('\0');
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(analyzerPath.c_str(), mutableCommandLine.data(), nullptr, nullptr, TRUE,
                        kBareCreationFlags | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    const bool inJob = AssignProcessToJobObject(job.Get(), process.Get()) != FALSE;
    const double start = SecondsNow();
    ResumeThread(thread.Get());
    for (unsigned lookMs : looksMs) {
        const double sinceStartMs = (SecondsNow() - start) * 1000;
        if (sinceStartMs < lookMs) {
            Sleep(static_cast<DWORD>(lookMs - sinceStartMs));
        }
        const double wallMs = (SecondsNow() - start) * 1000;
        const double jobMs = JobProcessorTime(inJob ? job.Get() : nullptr) / 10000.0;
        const double processMs = ProcessProcessorTime(process.Get()) / 10000.0;
        const double threadMs = ThreadProcessorTime(thread.Get()) / 10000.0;
        const double ownMs = ProcessProcessorTime(GetCurrentProcess()) / 10000.0;
        const ChildWork inTheJob = LookAtChild(inJob ? job.Get() : nullptr, process.Get(), nullptr);
        const ChildWork alone = LookAtChild(nullptr, process.Get(), nullptr);
        std::printf(
            "processor-time sources, child %s: after %.0f ms the job's accounting gives %.0f "
            "ms%s, GetProcessTimes %.0f ms, GetThreadTimes on its main thread %.0f ms; "
            "GetProcessTimes on this program %.0f ms; bytes read and written: %llu by the "
            "job's accounting, %llu by GetProcessIoCounters\n",
            what, wallMs, jobMs, inJob ? "" : " (not in the job)", processMs, threadMs, ownMs,
            static_cast<unsigned long long>(inTheJob.jobIoBytes),
            static_cast<unsigned long long>(alone.processIoBytes));
    }
    TerminateJobObject(job.Get(), 0);
    WaitForSingleObject(process.Get(), 5000);
    return true;
}
