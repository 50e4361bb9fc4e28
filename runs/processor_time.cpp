#include "processor_time.h"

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

uint64_t TreeProcessorTime(HANDLE job, HANDLE process, HANDLE mainThread) {
    uint64_t largest = JobProcessorTime(job);
    const uint64_t ofProcess = ProcessProcessorTime(process);
    largest = ofProcess > largest ? ofProcess : largest;
    const uint64_t ofThread = ThreadProcessorTime(mainThread);
    return ofThread > largest ? ofThread : largest;
}
