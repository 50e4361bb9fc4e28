#pragma once
// The pipe that carries one captured run's output, and the overlapped reading of it on the
// caller's own thread: one read outstanding at a time, whose completion is an event that can
// be waited on together with the child and the stop request.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "runs/unique_handle.h"

// Makes a pipe as CreatePipe does (a unique name, one instance, byte mode, local clients
// only), except that the read end is opened for overlapped I/O and is not inheritable. The
// write end stays synchronous, as a child expects of its standard handles, and is made with
// `writeSecurity`. Returns false with GetLastError() set when either end cannot be made.
bool CreateOutputPipe(DWORD bufferBytes, SECURITY_ATTRIBUTES& writeSecurity, UniqueHandle& readEnd,
                      UniqueHandle& writeEnd);

// Reads a pipe's overlapped read end, which it owns. A read still outstanding when the
// reader goes away is cancelled and completed first, so the system never writes into a
// buffer that is gone.
class OutputReader {
  public:
    explicit OutputReader(UniqueHandle readEnd) : pipe_(std::move(readEnd)) {}
    ~OutputReader();
    OutputReader(const OutputReader&) = delete;
    OutputReader& operator=(const OutputReader&) = delete;

    // Makes the buffer and the completion event; false with GetLastError() set when either
    // cannot be made.
    bool Prepare();

    // Signalled when the outstanding read has completed.
    HANDLE ReadDone() const { return done_.Get(); }

    enum class Start {
        kOutstanding,  // the read waits for output; ReadDone() is set when it completes
        kDone,         // output was there: the read completed at once (ReadDone() is set)
        kEnded,        // the pipe has ended (every write end closed) or cannot be read
    };
    // Starts the next read.
    Start StartRead();
    // Takes the read that is done: its bytes go to `log` under the zero-byte rule. False
    // when the read found the pipe ended, failed, or delivered 0 bytes (which also ends output).
    bool FinishRead(std::string& log);
    // Cancels the outstanding read and waits until it is over. Bytes that it still
    // delivered go to `log`; returns whether there were any.
    bool CancelRead(std::string& log);

  private:
    // Waits for the outstanding read's end and appends what it delivered; false when it
    // delivered nothing (the pipe ended, or the read was cancelled before any data came).
    bool TakeCompletedRead(std::string& log);

    UniqueHandle pipe_;
    UniqueHandle done_;
    std::unique_ptr<char[]> buffer_;  // left unfilled: a run touches only what its reads take
    OVERLAPPED overlapped_ = {};
    bool outstanding_ = false;
};
