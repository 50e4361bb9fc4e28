#include "pipe_reader.h"

#include <vector>

#include "log_text.h"

namespace {
// How long Stop() lets a reader go on that keeps finding data (something the child started
// may write on and on) before it is told to stop after its current read.
constexpr DWORD kStopGraceMs = 250;
// Large reads are about ten times faster than 1024-byte ones under Wine; the zero-byte rule
// is applied per 1024-byte slice, so the text is the same.
constexpr DWORD kReadBytes = 64 * 1024;
}  // namespace

PipeReader::PipeReader(HANDLE pipe, std::string& log) : pipe_(pipe), log_(log) {
    thread_ = UniqueHandle(CreateThread(nullptr, 0, &PipeReader::ReadLoop, this, 0, nullptr));
}

DWORD WINAPI PipeReader::ReadLoop(void* self) {
    auto* reader = static_cast<PipeReader*>(self);
    std::vector<char> buffer(kReadBytes);
    while (!reader->stopRequested_.load(std::memory_order_relaxed)) {
        DWORD count = 0;
        // FALSE comes with a broken pipe (every write end closed) or a cancelled read;
        // a successful read of 0 bytes also ends the output.
        if (!ReadFile(reader->pipe_, buffer.data(), kReadBytes, &count, nullptr) || count == 0) {
            return 0;
        }
        AppendReadUpToZeros(reader->log_, buffer.data(), count);
        reader->reads_.fetch_add(1, std::memory_order_relaxed);
    }
    return 0;
}

void PipeReader::Stop() {
    if (!thread_.IsValid()) {
        return;
    }
    // A synchronous read on a pipe is pending only while the pipe is empty, so a cancel never
    // cuts off data that is already there. A cancel that arrives between two reads misses;
    // the next attempt catches the following wait.
    const DWORD start = GetTickCount();
    DWORD pause = 0;
    while (WaitForSingleObject(thread_.Get(), pause) == WAIT_TIMEOUT) {
        if (GetTickCount() - start >= kStopGraceMs) {
            stopRequested_.store(true, std::memory_order_relaxed);
        }
        CancelSynchronousIo(thread_.Get());
        pause = pause < 8 ? pause + 1 : pause;
    }
    thread_.Close();
}
