#include "bench/processor_time_sources.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bare_runs.h"
#include "bench/bench_support.h"
#include "runs/processor_time.h"
#include "runs/tree_threads.h"
#include "runs/unique_handle.h"

namespace {

// "user U ms, kernel K ms" of the growth from `before` to `after`.
void PrintGrowth(const char* source, const ProcessorTimes& before, const ProcessorTimes& after) {
    std::printf("; %s user %.0f kernel %.0f ms", source, (after.user - before.user) / 10000.0,
                (after.kernel - before.kernel) / 10000.0);
}

// Bytes read and written so far, or that the source cannot be read.
std::string Bytes(bool read, const IO_COUNTERS& counters) {
    return read ? std::to_string(counters.ReadTransferCount + counters.WriteTransferCount)
                : std::string("none (the call fails)");
}

}  // namespace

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
    const HANDLE jobOrNone = inJob ? job.Get() : nullptr;
    const double start = SecondsNow();
    ResumeThread(thread.Get());
    TreeThreads treeThreads;
    treeThreads.Begin(info.dwProcessId, thread.Get(), GetTickCount());
    // The figures from the first look on, so that the child's start counts in none of them.
    double firstMs = 0;
    ProcessorTimes job0, process0, thread0, own0, tree0;
    bool first = true;
    for (unsigned lookMs : looksMs) {
        const double sinceStartMs = (SecondsNow() - start) * 1000;
        if (sinceStartMs < lookMs) {
            Sleep(static_cast<DWORD>(lookMs - sinceStartMs));
        }
        const double wallMs = (SecondsNow() - start) * 1000;
        const ProcessorTimes jobTimes = JobProcessorTimes(jobOrNone);
        const ProcessorTimes processTimes = ProcessProcessorTimes(process.Get());
        const ProcessorTimes threadTimes = ThreadProcessorTimes(thread.Get());
        const ProcessorTimes ownTimes = ProcessProcessorTimes(GetCurrentProcess());
        const double lookStart = SecondsNow();
        const ProcessorTimes treeTimes =
            treeThreads.Read(jobOrNone, GetTickCount(), TreeThreads::Look::kThorough);
        const double thoroughMs = (SecondsNow() - lookStart) * 1000;
        const double quickStart = SecondsNow();
        treeThreads.Read(jobOrNone, GetTickCount(), TreeThreads::Look::kQuick);
        const double quickMs = (SecondsNow() - quickStart) * 1000;
        JOBOBJECT_BASIC_AND_IO_ACCOUNTING_INFORMATION accounting = {};
        const bool jobBytes =
            QueryInformationJobObject(jobOrNone, JobObjectBasicAndIoAccountingInformation,
                                      &accounting, sizeof accounting, nullptr) != FALSE;
        IO_COUNTERS counters = {};
        const bool processBytes = GetProcessIoCounters(process.Get(), &counters) != FALSE;
        if (first) {
            first = false;
            firstMs = wallMs;
            job0 = jobTimes, process0 = processTimes, thread0 = threadTimes, own0 = ownTimes;
            tree0 = treeTimes;
            continue;
        }
        std::printf(
            "processor-time sources, child %s, %.0f ms from %.0f ms on: the job's "
            "accounting%s",
            what, wallMs - firstMs, firstMs, inJob ? "" : " (not in the job)");
        PrintGrowth("", job0, jobTimes);
        PrintGrowth("GetProcessTimes", process0, processTimes);
        PrintGrowth("its main thread", thread0, threadTimes);
        PrintGrowth("every thread of the job", tree0, treeTimes);
        PrintGrowth("GetProcessTimes on this program", own0, ownTimes);
        std::printf(
            "; bytes read and written: %s by the job's accounting, %s by "
            "GetProcessIoCounters; a look at every thread %.2f ms, at those found %.2f "
            "ms\n",
            Bytes(jobBytes, accounting.IoInfo).c_str(), Bytes(processBytes, counters).c_str(),
            thoroughMs, quickMs);
    }
    TerminateJobObject(job.Get(), 0);
    WaitForSingleObject(process.Get(), 5000);
    return true;
}
