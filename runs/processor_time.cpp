#include "runs/processor_time.h"

namespace {

uint64_t Units(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

uint64_t Units(const LARGE_INTEGER& time) {
    return time.QuadPart > 0 ? static_cast<uint64_t>(time.QuadPart) : 0;
}

// Bytes read and written. Other transfers are left out: a tool that polls its console for a
// key press makes them, and it does no work.
uint64_t TransferredBytes(const IO_COUNTERS& counters) {
    return counters.ReadTransferCount + counters.WriteTransferCount;
}

uint64_t Growth(uint64_t before, uint64_t after) {
    return after > before ? after - before : 0;
}

void ReadJob(HANDLE job, ChildWork& work) {
    JOBOBJECT_BASIC_AND_IO_ACCOUNTING_INFORMATION accounting = {};
    if (QueryInformationJobObject(job, JobObjectBasicAndIoAccountingInformation, &accounting,
                                  sizeof accounting, nullptr)) {
        work.jobProcessor =
            Units(accounting.BasicInfo.TotalUserTime) + Units(accounting.BasicInfo.TotalKernelTime);
        work.jobIoBytes = TransferredBytes(accounting.IoInfo);
    } else {
        work.jobProcessor = JobProcessorTime(job);  // a system without the I/O figures
    }
}

}  // namespace

uint64_t JobProcessorTime(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (job == nullptr || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                                     &accounting, sizeof accounting, nullptr)) {
        return 0;
    }
    return Units(accounting.TotalUserTime) + Units(accounting.TotalKernelTime);
}

uint64_t ProcessProcessorTime(HANDLE process) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return 0;
    }
    return Units(user) + Units(kernel);
}

uint64_t ThreadProcessorTime(HANDLE thread) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
        return 0;
    }
    return Units(user) + Units(kernel);
}

ChildWork LookAtChild(HANDLE job, HANDLE process, HANDLE mainThread) {
    ChildWork work;
    work.inJob = job != nullptr;
    if (work.inJob) {
        ReadJob(job, work);
    } else {
        work.processProcessor = ProcessProcessorTime(process);
        IO_COUNTERS counters = {};
        if (GetProcessIoCounters(process, &counters)) {
            work.processIoBytes = TransferredBytes(counters);
        }
    }
    work.mainThreadProcessor = ThreadProcessorTime(mainThread);
    return work;
}

WorkGrowth GrowthBetween(const ChildWork& before, const ChildWork& after) {
    WorkGrowth growth;
    const uint64_t tree = after.inJob ? Growth(before.jobProcessor, after.jobProcessor)
                                      : Growth(before.processProcessor, after.processProcessor);
    const uint64_t mainThread = Growth(before.mainThreadProcessor, after.mainThreadProcessor);
    growth.processorTime = tree > mainThread ? tree : mainThread;
    growth.ioBytes = after.inJob ? Growth(before.jobIoBytes, after.jobIoBytes)
                                 : Growth(before.processIoBytes, after.processIoBytes);
    return growth;
}
