#include "window/help_control.h"

#include <string>

#include "runs/control_ids.h"
#include "runs/job_threads.h"
#include "window/batch_control.h"
#include "window/keyboard_focus.h"
#include "window/main_window_state.h"
#include "window/output_box.h"

LRESULT OnHelpClicked(HWND window, UINT, WPARAM, LPARAM) {
    MainWindowState* state = MainWindowStateOf(window);
    // A second run would replace the Log text that the worker is building.
    if (!state || state->pollTimerSet) {
        MessageBeep(MB_OK);
        return 0;
    }
    const HWND run = GetDlgItem(window, IDC_RUN);
    state->runEnabledBeforeHelp = IsWindowEnabled(run) != FALSE;
    state->helpRunning = true;
    DisableControlKeepingFocus(window, IDC_RUN);
    StartWorker(window, *state, HelpWorker);
    return 0;
}

void EndHelpRun(HWND window, MainWindowState& state) {
    state.helpRunning = false;
    // The box shows the Log text in place; it is given the new one before it is asked again.
    BatchState& batch = state.batch;
    batch.logText = std::move(batch.helpLogText);
    batch.helpLogText = std::string();
    ShowLogTextInPlace(window, batch.logText);
    if (state.runEnabledBeforeHelp) {
        EnableWindow(GetDlgItem(window, IDC_RUN), TRUE);
    }
}
