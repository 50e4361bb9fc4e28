#include "runs/analyzer_stop.h"

#include "runs/unique_handle.h"

namespace {
// Made before any thread of ours can ask for it, so no lazy creation races.
const UniqueHandle stopEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
}  // namespace

void RequestAnalyzerStop() {
    SetEvent(stopEvent.Get());
}

bool AnalyzerStopRequested() {
    return WaitForSingleObject(stopEvent.Get(), 0) == WAIT_OBJECT_0;
}

HANDLE AnalyzerStopEvent() {
    return stopEvent.Get();
}

void ClearAnalyzerStop() {
    ResetEvent(stopEvent.Get());
}
