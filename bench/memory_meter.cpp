#include "bench/memory_meter.h"

#include <psapi.h>

#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> heapBytesNow{0};
std::atomic<size_t> heapBytesPeak{0};

// Each block carries its size in front of it; 16 bytes keep the block as aligned as
// malloc's own.
constexpr size_t kSizeHeader = 16;

void RaisePeak(size_t bytes) {
    size_t peak = heapBytesPeak.load();
    while (bytes > peak && !heapBytesPeak.compare_exchange_weak(peak, bytes)) {
    }
}

void* CountedAllocate(size_t size) {
    void* block = std::malloc(size + kSizeHeader);
    if (block == nullptr) {
        // The figures would be meaningless without the memory they are about.
        std::abort();
    }
    *static_cast<size_t*>(block) = size;
    RaisePeak(heapBytesNow.fetch_add(size) + size);
    return static_cast<char*>(block) + kSizeHeader;
}

void CountedFree(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kSizeHeader;
    heapBytesNow.fetch_sub(*static_cast<size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(size_t size) {
    return CountedAllocate(size);
}
void* operator new[](size_t size) {
    return CountedAllocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void operator delete(void* pointer) noexcept {
    CountedFree(pointer);
}
void operator delete[](void* pointer) noexcept {
    CountedFree(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    CountedFree(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    CountedFree(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    CountedFree(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    CountedFree(pointer);
}

size_t HeapBytesNow() {
    return heapBytesNow.load();
}
size_t HeapBytesPeak() {
    return heapBytesPeak.load();
}
void ResetHeapPeak() {
    heapBytesPeak.store(heapBytesNow.load());
}

ProcessMemory CurrentProcessMemory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    ProcessMemory memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        memory.privateBytes = counters.PagefileUsage;
        memory.peakPrivateBytes = counters.PeakPagefileUsage;
        memory.workingSet = counters.WorkingSetSize;
        memory.peakWorkingSet = counters.PeakWorkingSetSize;
    }
    return memory;
}

PrivateBytesWatch::PrivateBytesWatch() {
    largest_.store(CurrentProcessMemory().privateBytes);
    thread_ =
        UniqueHandle(CreateThread(nullptr, 0, &PrivateBytesWatch::WatchLoop, this, 0, nullptr));
}

DWORD WINAPI PrivateBytesWatch::WatchLoop(void* self) {
    auto* watch = static_cast<PrivateBytesWatch*>(self);
    while (!watch->stop_.load()) {
        const size_t now = CurrentProcessMemory().privateBytes;
        if (now > watch->largest_.load()) {
            watch->largest_.store(now);
        }
        Sleep(1);
    }
    return 0;
}

void PrivateBytesWatch::Stop() {
    if (thread_.IsValid()) {
        stop_.store(true);
        WaitForSingleObject(thread_.Get(), INFINITE);
        thread_.Close();
    }
}
