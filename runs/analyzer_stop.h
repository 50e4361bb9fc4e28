#pragma once
// A process-wide request to stop running the analyzer, made when the window ends during
// a batch: the run in progress ends at once with its whole process tree, and the batch
// makes no further run.
#include <windows.h>

void RequestAnalyzerStop();
bool AnalyzerStopRequested();
// Manual-reset event, signalled once a stop has been requested.
HANDLE AnalyzerStopEvent();
// Withdraws the request, once what it was meant to stop has ended.
void ClearAnalyzerStop();
