#include "runs/output_pipe.h"

#include <new>

#include "runs/log_text.h"

namespace {

// Large reads are about ten times faster than 1024-byte ones under Wine; the zero-byte rule
// is applied per 1024-byte slice, so the text is the same. As large as the pipe's buffer (the
// captured run's hint): what piled up while the reading paused is taken in one call, and a
// reader that falls behind makes fewer calls (ten runs of 10 MiB through the window were 3-4 %
// faster than with 64 KiB reads, scripts/bench.sh peers).
constexpr DWORD kReadBytes = 1024 * 1024;

#ifdef PIPE_REJECT_REMOTE_CLIENTS
constexpr DWORD kLocalClientsOnly = PIPE_REJECT_REMOTE_CLIENTS;
#else
constexpr DWORD kLocalClientsOnly = 0;
#endif

// Unique among this machine's pipes: the process, the thread (so that two threads never need
// to share a counter), a count of this thread's pipes, and the time against a reused id.
std::string NewPipeName() {
    thread_local unsigned serial = 0;
    ++serial;
    return "\\\\.\\pipe\\NvxShell." + std::to_string(GetCurrentProcessId()) + "." +
           std::to_string(GetCurrentThreadId()) + "." + std::to_string(serial) + "." +
           std::to_string(GetTickCount());
}

}  // namespace

bool CreateOutputPipe(DWORD bufferBytes, SECURITY_ATTRIBUTES& writeSecurity, UniqueHandle& readEnd,
                      UniqueHandle& writeEnd) {
    const std::string name = NewPipeName();
    // The first instance or none: a name that someone else holds fails here rather than
    // connecting the child to a stranger's pipe.
    readEnd = UniqueHandle(CreateNamedPipeA(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | kLocalClientsOnly, 1, bufferBytes,
        bufferBytes, 0, nullptr));
    if (!readEnd.IsValid()) {
        return false;
    }
    // The rights CreatePipe gives its write end.
    writeEnd =
        UniqueHandle(CreateFileA(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                 &writeSecurity, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writeEnd.IsValid()) {
        const DWORD error = GetLastError();
        readEnd.Close();
        SetLastError(error);
        return false;
    }
    return true;
}

OutputReader::~OutputReader() {
    std::string discarded;
    CancelRead(discarded);
}

bool OutputReader::Prepare() {
    buffer_.reset(new (std::nothrow) char[kReadBytes]);
    if (!buffer_) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    done_ = UniqueHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    return done_.IsValid();
}

OutputReader::Start OutputReader::StartRead() {
    overlapped_ = {};
    overlapped_.hEvent = done_.Get();
    // Output already in the pipe completes the read at once (and sets the event too);
    // otherwise it stays outstanding until the child writes. FinishRead takes the result.
    if (ReadFile(pipe_.Get(), buffer_.get(), kReadBytes, nullptr, &overlapped_)) {
        outstanding_ = true;
        return Start::kDone;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        return Start::kEnded;  // ERROR_BROKEN_PIPE once every write end is closed
    }
    outstanding_ = true;
    return Start::kOutstanding;
}

bool OutputReader::FinishRead(std::string& log) {
    if (!outstanding_) {
        return false;
    }
    return TakeCompletedRead(log);  // the read is done, so this does not wait
}

bool OutputReader::CancelRead(std::string& log) {
    if (!outstanding_) {
        return false;
    }
    // The read may complete with data while it is being cancelled; waiting for its end
    // tells which, and only then may the buffer and the handle go.
    CancelIoEx(pipe_.Get(), &overlapped_);
    return TakeCompletedRead(log);
}

bool OutputReader::TakeCompletedRead(std::string& log) {
    DWORD count = 0;
    const BOOL read = GetOverlappedResult(pipe_.Get(), &overlapped_, &count, TRUE);
    outstanding_ = false;
    if (!read || count == 0) {
        return false;
    }
    AppendReadUpToZeros(log, buffer_.get(), count);
    return true;
}
