#include "runs/tree_threads.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// How old the list of the tree's threads may grow before a quick look finds them anew: a
// thread that begins in between is seen within this time, and what it used until then with it.
constexpr uint32_t kFindEveryMs = 1000;

}  // namespace

bool ReadThreadTimes(HANDLE thread, ProcessorTimes& times) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
        return false;
    }
    times = {TimeUnits(user), TimeUnits(kernel)};
    return true;
}

void ThreadTally::Read(DWORD threadId, const ProcessorTimes& times) {
    for (Thread& thread : threads_) {
        if (thread.id == threadId) {
            total_.user += GrowthOf(thread.times.user, times.user);
            total_.kernel += GrowthOf(thread.times.kernel, times.kernel);
            // A figure that fell (a reading that failed half-way) is not where the thread
            // stands: the next true one counts only from the highest seen.
            thread.times.user = std::max(thread.times.user, times.user);
            thread.times.kernel = std::max(thread.times.kernel, times.kernel);
            return;
        }
    }
    threads_.push_back({threadId, times});
    if (counting_) {
        total_.user += times.user;
        total_.kernel += times.kernel;
    }
}

void ThreadTally::Forget(DWORD threadId) {
    threads_.erase(
        std::remove_if(threads_.begin(), threads_.end(),
                       [threadId](const Thread& thread) { return thread.id == threadId; }),
        threads_.end());
}

bool ThreadTally::Knows(DWORD threadId) const {
    return std::any_of(threads_.begin(), threads_.end(),
                       [threadId](const Thread& thread) { return thread.id == threadId; });
}

void TreeThreads::Begin(DWORD processId, HANDLE mainThread, uint32_t now) {
    processId_ = processId;
    // Only its figures: a run that ends within a second opens no handle of its own.
    ProcessorTimes times;
    if (ReadThreadTimes(mainThread, times)) {
        tally_.Read(GetThreadId(mainThread), times);
    }
    tally_.StartCounting();
    foundAt_ = now;
}

ProcessorTimes TreeThreads::Read(HANDLE job, uint32_t now, Look look) {
    // The threads known so far first, also those that ended since: their last figures.
    ReadKept();
    if (look == Look::kThorough || now - foundAt_ >= kFindEveryMs) {
        FindThreads(ProcessesNow(job, processId_));
        foundAt_ = now;
    }
    return tally_.Total();
}

// The job's processes, sorted; the process alone without a job, or where the list cannot be
// read.
std::vector<DWORD> TreeThreads::ProcessesNow(HANDLE job, DWORD processId) {
    std::vector<DWORD> processes;
    if (job != nullptr) {
        // The ids run on past the one that the structure declares: they are copied out of
        // the buffer, never indexed through the structure.
        constexpr size_t kIdsAt = offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList);
        size_t room = 16;  // more is asked when they do not fit
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::vector<unsigned char> buffer(kIdsAt + room * sizeof(ULONG_PTR));
            if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, buffer.data(),
                                          static_cast<DWORD>(buffer.size()), nullptr)) {
                JOBOBJECT_BASIC_PROCESS_ID_LIST header = {};
                std::memcpy(&header, buffer.data(), kIdsAt);
                for (DWORD i = 0; i < header.NumberOfProcessIdsInList && i < room; ++i) {
                    ULONG_PTR id = 0;
                    std::memcpy(&id, buffer.data() + kIdsAt + i * sizeof id, sizeof id);
                    processes.push_back(static_cast<DWORD>(id));
                }
                break;
            }
            if (GetLastError() != ERROR_MORE_DATA) {
                break;
            }
            room *= 4;
        }
    }
    if (processes.empty()) {
        processes.push_back(processId);
    }
    std::sort(processes.begin(), processes.end());
    return processes;
}

void TreeThreads::ReadKept() {
    for (const Kept& kept : kept_) {
        ProcessorTimes times;
        if (ReadThreadTimes(kept.handle.Get(), times)) {
            tally_.Read(kept.id, times);
        }
    }
}

void TreeThreads::FindThreads(const std::vector<DWORD>& processes) {
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot.IsValid()) {
        return;  // the threads found so far stay
    }
    // A thread that has ended is let go before its id is looked for: the id may be new.
    const auto ended = [this](const Kept& kept) {
        if (WaitForSingleObject(kept.handle.Get(), 0) != WAIT_OBJECT_0) {
            return false;
        }
        tally_.Forget(kept.id);
        return true;
    };
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), ended), kept_.end());

    std::vector<DWORD> alive;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    constexpr DWORD kOwnerEnd =
        offsetof(THREADENTRY32, th32OwnerProcessID) + sizeof entry.th32OwnerProcessID;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
         more = Thread32Next(snapshot.Get(), &entry)) {
        const DWORD id = entry.th32ThreadID;
        if (entry.dwSize >= kOwnerEnd &&
            std::binary_search(processes.begin(), processes.end(), entry.th32OwnerProcessID)) {
            alive.push_back(id);
            const bool kept = std::any_of(kept_.begin(), kept_.end(),
                                          [id](const Kept& known) { return known.id == id; });
            if (!kept) {
                UniqueHandle thread(
                    OpenThread(THREAD_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
                ProcessorTimes times;
                // One that has ended may be one just let go, whose work is counted already.
                if (thread.IsValid() && WaitForSingleObject(thread.Get(), 0) != WAIT_OBJECT_0 &&
                    ReadThreadTimes(thread.Get(), times)) {
                    tally_.Read(id, times);
                    kept_.push_back({id, std::move(thread)});
                }
            }
        }
        entry.dwSize = sizeof entry;
    }
    // A thread that left the tree's processes without being seen to end.
    const auto gone = [this, &alive](const Kept& kept) {
        if (std::find(alive.begin(), alive.end(), kept.id) != alive.end()) {
            return false;
        }
        tally_.Forget(kept.id);
        return true;
    };
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), gone), kept_.end());
}
