#pragma once
// What memory a piece of work costs: the process's private bytes and working set as the
// system reports them, and the bytes the program's own heap allocations hold.
#include <windows.h>

#include <atomic>
#include <cstddef>

#include "runs/unique_handle.h"

// Bytes held right now by blocks from operator new, and the most they held since the last
// ResetHeapPeak(). Counted by this program's own operator new and delete.
size_t HeapBytesNow();
size_t HeapBytesPeak();
void ResetHeapPeak();

struct ProcessMemory {
    size_t privateBytes = 0;  // PagefileUsage: the process's private committed bytes
    size_t peakPrivateBytes = 0;
    size_t workingSet = 0;
    size_t peakWorkingSet = 0;
};
ProcessMemory CurrentProcessMemory();

// Looks at the private bytes every millisecond on a thread of its own and keeps the
// largest value seen: Wine reports the current value as the peak, so the peak has to be
// caught while it lasts.
class PrivateBytesWatch {
  public:
    PrivateBytesWatch();
    ~PrivateBytesWatch() { Stop(); }
    PrivateBytesWatch(const PrivateBytesWatch&) = delete;
    PrivateBytesWatch& operator=(const PrivateBytesWatch&) = delete;

    void Stop();
    size_t Largest() const { return largest_.load(); }

  private:
    static DWORD WINAPI WatchLoop(void* self);

    std::atomic<size_t> largest_{0};
    std::atomic<bool> stop_{false};
    UniqueHandle thread_;
};
