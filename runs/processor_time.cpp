#include "runs/processor_time.h"

#include <algorithm>

namespace {

uint64_t Units(const LARGE_INTEGER& time) {
    return time.QuadPart > 0 ? static_cast<uint64_t>(time.QuadPart) : 0;
}

// Bytes read and written. Other transfers are left out: a tool that polls its console for a
// key press makes them, and it does no work.
uint64_t TransferredBytes(const IO_COUNTERS& counters) {
    return counters.ReadTransferCount + counters.WriteTransferCount;
}

ProcessorTimes Times(const JOBOBJECT_BASIC_ACCOUNTING_INFORMATION& accounting) {
    return {Units(accounting.TotalUserTime), Units(accounting.TotalKernelTime)};
}

// The job's processor times and bytes; whether its processor times say anything.
bool ReadJob(HANDLE job, ChildWork& work) {
    JOBOBJECT_BASIC_AND_IO_ACCOUNTING_INFORMATION accounting = {};
    ProcessorTimes times;
    if (QueryInformationJobObject(job, JobObjectBasicAndIoAccountingInformation, &accounting,
                                  sizeof accounting, nullptr)) {
        times = Times(accounting.BasicInfo);
        work.jobIoBytes = TransferredBytes(accounting.IoInfo);
    } else {
        times = JobProcessorTimes(job);  // a system without the I/O figures
    }
    work.jobProcessor = times.user;
    return times.user + times.kernel > 0;
}

}  // namespace

ProcessorTimes JobProcessorTimes(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (job == nullptr || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                                     &accounting, sizeof accounting, nullptr)) {
        return {};
    }
    return Times(accounting);
}

ProcessorTimes ProcessProcessorTimes(HANDLE process) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return {};
    }
    return {TimeUnits(user), TimeUnits(kernel)};
}

ProcessorTimes ThreadProcessorTimes(HANDLE thread) {
    ProcessorTimes times;
    ReadThreadTimes(thread, times);  // which leaves them 0 when they cannot be read
    return times;
}

ChildWork LookAtChild(HANDLE job, HANDLE process, HANDLE mainThread, TreeThreads& threads,
                      uint32_t now, TreeThreads::Look look) {
    ChildWork work;
    work.inJob = job != nullptr;
    bool jobSaysSomething = false;
    if (work.inJob) {
        jobSaysSomething = ReadJob(job, work);
    } else {
        work.processProcessor = ProcessProcessorTimes(process).user;
        IO_COUNTERS counters = {};
        if (GetProcessIoCounters(process, &counters)) {
            work.processIoBytes = TransferredBytes(counters);
        }
    }
    work.mainThreadProcessor = ThreadProcessorTimes(mainThread).user;
    work.treeThreadsProcessor =
        jobSaysSomething ? threads.Total().user : threads.Read(job, now, look).user;
    return work;
}

WorkGrowth GrowthBetween(const ChildWork& before, const ChildWork& after) {
    WorkGrowth growth;
    const uint64_t tree = after.inJob ? GrowthOf(before.jobProcessor, after.jobProcessor)
                                      : GrowthOf(before.processProcessor, after.processProcessor);
    const uint64_t mainThread = GrowthOf(before.mainThreadProcessor, after.mainThreadProcessor);
    const uint64_t threads = GrowthOf(before.treeThreadsProcessor, after.treeThreadsProcessor);
    growth.processorTime = std::max({tree, mainThread, threads});
    growth.ioBytes = after.inJob ? GrowthOf(before.jobIoBytes, after.jobIoBytes)
                                 : GrowthOf(before.processIoBytes, after.processIoBytes);
    return growth;
}

TreeWork::TreeWork(HANDLE job, HANDLE process, HANDLE mainThread, uint32_t now)
    : job_(job), process_(process), mainThread_(mainThread) {
    threads_.Begin(GetProcessId(process), mainThread, now);
    last_ = LookAtChild(job, process, mainThread, threads_, now, TreeThreads::Look::kQuick);
}

void TreeWork::Look(uint32_t now, TreeThreads::Look look) {
    const ChildWork work = LookAtChild(job_, process_, mainThread_, threads_, now, look);
    const WorkGrowth growth = GrowthBetween(last_, work);
    last_ = work;
    worked_ += growth.processorTime;
    moved_ += growth.ioBytes;
}
