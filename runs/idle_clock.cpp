#include "runs/idle_clock.h"

namespace {
// Processor time is counted in 100 ns units, the time-out in milliseconds: a trace is 1 % of
// the time-out, that is timeoutMs * 10000 / 100 units.
constexpr uint64_t kUnitsPerMsTrace = 100;
}  // namespace

SilenceVerdict JudgeSilence(uint32_t idleMs, uint64_t processorTime, uint32_t timeoutMs) {
    if (timeoutMs == kNoTimeout) {
        return SilenceVerdict::kKeepWaiting;
    }
    const uint64_t trace = timeoutMs * kUnitsPerMsTrace;
    if (processorTime > 0 && processorTime >= trace) {
        return SilenceVerdict::kWorked;
    }
    return idleMs >= timeoutMs ? SilenceVerdict::kEndTheChild : SilenceVerdict::kKeepWaiting;
}

IdleClock::IdleClock(uint32_t timeoutMs, uint32_t now, uint64_t processorTime)
    : timeoutMs_(timeoutMs),
      since_(now),
      processorAtSince_(processorTime),
      processorAtLastLook_(processorTime) {}

void IdleClock::OutputArrived(uint32_t now) {
    outputAt_ = now;
    outputSeen_ = true;
}

bool IdleClock::Expired(uint32_t now, uint64_t processorTime, uint64_t ioBytes) {
    if (processorTime < processorAtLastLook_) {
        processorTime = processorAtLastLook_;
    }
    if (ioBytes > ioAtLastLook_) {
        ioAtLastLook_ = ioBytes;
        OutputArrived(now);
    }
    if (outputSeen_) {
        // Processor time is read only at each look, not with every output: counted from the
        // look before the output, the work since then includes a little from before it,
        // which errs on the side of sparing the child.
        since_ = outputAt_;
        processorAtSince_ = processorAtLastLook_;
        outputSeen_ = false;
    }
    processorAtLastLook_ = processorTime;
    switch (JudgeSilence(now - since_, processorTime - processorAtSince_, timeoutMs_)) {
        case SilenceVerdict::kWorked:
            since_ = now;
            processorAtSince_ = processorTime;
            return false;
        case SilenceVerdict::kEndTheChild:
            return true;
        case SilenceVerdict::kKeepWaiting:
            break;
    }
    return false;
}
