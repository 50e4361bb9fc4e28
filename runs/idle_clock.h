#pragma once
// The time-out rule for a child whose output is still open. It is ended for silence only
// when, for the whole time-out, it has written nothing, read and written no byte anywhere, and
// used less than a trace of processor time in its own code (user mode, on any thread of any
// process it started): 1 % of one processor (600 ms in 60 s), far more than a deadlocked
// analyzer, one blocked on a handle or one polling for a key press uses. Output, input and
// output of its own, or work restarts the clock. Pure: the caller passes tick counts (ms),
// processor times (100 ns) and byte counts.
#include <cstdint>

// A time-out that never ends a run (INFINITE).
constexpr uint32_t kNoTimeout = 0xFFFFFFFF;

enum class SilenceVerdict {
    kKeepWaiting,  // quiet so far, but not yet for the whole time-out
    kWorked,       // used more than a trace of processor time: the clock starts again
    kEndTheChild,  // quiet and idle for the whole time-out
};

// `idleMs` since the clock last started, `processorTime` used by the child's tree since then.
SilenceVerdict JudgeSilence(uint32_t idleMs, uint64_t processorTime, uint32_t timeoutMs);

class IdleClock {
  public:
    IdleClock(uint32_t timeoutMs, uint32_t now, uint64_t processorTime);

    // Output arrived at `now`; the clock starts again from there at the next look.
    void OutputArrived(uint32_t now);

    // A look at the clock, with the tree's processor time and the bytes it read and wrote so
    // far (neither less than at the last look); true when the child is to be ended for
    // silence. Bytes moved since the last look count as output at `now`.
    bool Expired(uint32_t now, uint64_t processorTime, uint64_t ioBytes);

  private:
    uint32_t timeoutMs_;
    uint32_t since_;
    uint64_t processorAtSince_;
    uint64_t processorAtLastLook_;
    uint64_t ioAtLastLook_ = 0;
    uint32_t outputAt_ = 0;
    bool outputSeen_ = false;
};
