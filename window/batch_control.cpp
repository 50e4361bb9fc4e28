#include "window/batch_control.h"

#include <string>

#include "runs/analyzer_stop.h"
#include "runs/control_ids.h"
#include "runs/decimal_text.h"
#include "runs/job_threads.h"
#include "runs/option_list.h"
#include "runs/unique_handle.h"
#include "runs/window_text.h"
#include "window/batch_progress.h"
#include "window/help_control.h"
#include "window/keyboard_focus.h"
#include "window/main_window_state.h"
#include "window/output_box.h"
#include "window/output_box_control.h"
#include "window/posted_box_text.h"

bool BatchIsRunning(HWND window) {
    const MainWindowState* state = MainWindowStateOf(window);
    return state && state->pollTimerSet;
}

LRESULT OnRunClicked(HWND window, UINT, WPARAM, LPARAM) {
    MainWindowState* state = MainWindowStateOf(window);
    // The button is disabled during a batch; a click queued before that must not touch
    // what the worker now owns, nor start a second worker.
    if (!state || state->pollTimerSet) {
        return 0;
    }
    BatchState& batch = state->batch;
    if (batch.files.empty()) {
        // It keeps showing what it shows, though the Log text is emptied now.
        CopyInPlaceTextIntoOutputBox(GetDlgItem(window, IDC_OUTPUT));
    }
    batch.logText.clear();
    batch.options = SplitOptions(WindowText(GetDlgItem(window, IDC_OPTIONS)));
    const int32_t count = static_cast<int32_t>(batch.files.size());
    if (count > 0) {
        ShowBoxText(window,
                    "Processing " + DecimalText(count) + " files using Nolvex Analyzer ...");
        DisableControlKeepingFocus(window, IDC_RUN);
        StartWorker(window, *state, BatchWorker);
        BeginBatchProgress(window, count);
    }
    return 0;
}

void StartWorker(HWND window, MainWindowState& state, LPTHREAD_START_ROUTINE job) {
    state.worker = UniqueHandle(CreateThread(nullptr, 0, job, window, 0, nullptr));
    SetTimer(window, ID_TIMER_POLL, kPollIntervalMs, nullptr);
    state.pollTimerSet = true;
}

void OnPollTimer(HWND window) {
    MainWindowState* state = MainWindowStateOf(window);
    // Only a worker's end is shown, once: a WM_TIMER that another program sends or posts while
    // no worker runs changes nothing, nor does a poll queued before the message loop's wait saw
    // the worker end.
    if (!state || !state->pollTimerSet) {
        return;
    }
    // A failed call (no worker could be started) leaves 0: the batch then counts as over.
    DWORD code = 0;
    GetExitCodeThread(state->worker.Get(), &code);
    if (code != 0) {
        return;  // STILL_ACTIVE
    }
    KillTimer(window, ID_TIMER_POLL);
    state->pollTimerSet = false;
    // The worker's last text may still wait (posted after this timer message was taken).
    state->postedText.Discard();
    if (state->helpRunning) {
        EndHelpRun(window, *state);
    } else {
        EndBatchProgress(window);
        // In place: a copy would double what a large Log text takes.
        ShowLogTextInPlace(window, state->batch.logText);
    }
    state->worker.Close();
}

void WaitForMessagesOrBatchEnd(HWND window, DWORD timeoutMs) {
    const MainWindowState* state = MainWindowStateOf(window);
    const HANDLE worker =
        state && state->pollTimerSet && state->worker.IsValid() ? state->worker.Get() : nullptr;
    const DWORD woke = MsgWaitForMultipleObjectsEx(worker ? 1 : 0, &worker, timeoutMs, QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
    if (worker && woke == WAIT_OBJECT_0) {
        OnPollTimer(window);
    }
}

bool StopBatch(MainWindowState& state) {
    bool ended = true;
    if (state.worker.IsValid()) {
        RequestAnalyzerStop();
        // Dispatching while waiting, so that nothing sent to this thread waits on us.
        const HANDLE worker = state.worker.Get();
        for (;;) {
            const DWORD wait = MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_ALLINPUT);
            if (wait == WAIT_OBJECT_0) {
                // The request was for this batch alone; a later one starts unstopped.
                ClearAnalyzerStop();
                break;
            }
            if (wait == WAIT_FAILED) {
                ended = false;  // the worker may still run: the request stays
                break;
            }
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
            }
        }
        state.worker.Close();
    }
    state.pollTimerSet = false;
    state.postedText.Discard();
    return ended;
}
