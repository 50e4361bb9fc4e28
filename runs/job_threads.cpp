#include "runs/job_threads.h"

#include "runs/analyzer_jobs.h"

void GiveBatchState(HWND window, BatchState* state) {
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

BatchState* BatchStateOf(HWND window) {
    return reinterpret_cast<BatchState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

DWORD WINAPI BatchWorker(void* window) {
    BatchState* batch = BatchStateOf(static_cast<HWND>(window));
    if (!batch) {
        return 0;
    }
    if (batch->files.empty()) {
        MessageBeep(MB_OK);
    }
    // The last batch's text goes before this one grows, so the two are never held at once.
    batch->logText = std::string();
    batch->logText =
        BuildBatchLog(batch->files, batch->fileNameErrors, batch->options, FindProgramFolder(),
                      batch->run, kAnalyzerTimeoutMs, batch->show);
    batch->files = std::vector<std::string>();
    batch->fileNameErrors = std::vector<unsigned long>();
    return 0;
}

DWORD WINAPI HelpWorker(void* window) {
    BatchState* batch = BatchStateOf(static_cast<HWND>(window));
    if (!batch) {
        return 0;
    }
    batch->helpLogText = std::string();
    batch->helpLogText = BuildHelpLog(FindProgramFolder(), batch->run, kAnalyzerTimeoutMs);
    return 0;
}
