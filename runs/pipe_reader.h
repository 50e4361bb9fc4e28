#pragma once
// Reads a child's output pipe on a thread of its own, so that the caller can decide when the
// output is over even while some process still holds the pipe's write end open.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "unique_handle.h"

class PipeReader {
  public:
    // Starts reading `pipe` into `log` at once; `log` belongs to the reader until Stop() has
    // seen the reading thread end.
    PipeReader(HANDLE pipe, std::string& log);
    ~PipeReader() { Stop(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool Started() const { return thread_.IsValid(); }
    HANDLE Thread() const { return thread_.Get(); }
    // Grows with every read that delivered bytes; lets the caller see that output flows.
    uint32_t Reads() const { return reads_.load(std::memory_order_relaxed); }

    // Ends the reading: a read that waits on an empty pipe is cancelled; a reader that is
    // busy with data is left to finish it and is cancelled at its next wait; one that keeps
    // finding data is told to stop after a short grace.
    void Stop();

  private:
    static DWORD WINAPI ReadLoop(void* self);

    HANDLE pipe_;
    std::string& log_;
    std::atomic<uint32_t> reads_{0};
    std::atomic<bool> stopRequested_{false};
    UniqueHandle thread_;
};
