#include "runs/processor_time.h"

namespace {

uint64_t Units(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

uint64_t Units(const LARGE_INTEGER& time) {
    return time.QuadPart > 0 ? static_cast<uint64_t>(time.QuadPart) : 0;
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

ProcessorTimes ReadProcessorTimes(HANDLE job, HANDLE process, HANDLE mainThread) {
    ProcessorTimes times;
    times.job = JobProcessorTime(job);
    times.process = ProcessProcessorTime(process);
    times.mainThread = ThreadProcessorTime(mainThread);
    return times;
}

uint64_t LargestGrowth(const ProcessorTimes& before, const ProcessorTimes& after) {
    uint64_t largest = 0;
    const uint64_t pairs[][2] = {{before.job, after.job},
                                 {before.process, after.process},
                                 {before.mainThread, after.mainThread}};
    for (const auto& pair : pairs) {
        if (pair[1] > pair[0] && pair[1] - pair[0] > largest) {
            largest = pair[1] - pair[0];
        }
    }
    return largest;
}
