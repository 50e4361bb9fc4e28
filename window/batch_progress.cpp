#include "window/batch_progress.h"

#include <utility>

#include "window/main_window_state.h"
#include "window/output_box.h"
#include "window/posted_box_text.h"

namespace {

// Whether `text` may wait for the interval to end: a progress text other than the last.
bool MayWait(const BoxText& text) {
    return text.kind == BoxText::Kind::kProgress && text.file < text.files;
}

void StopTimer(HWND window, BoxTextPace& pace) {
    if (pace.timerSet) {
        KillTimer(window, ID_TIMER_BOX_TEXT);
        pace.timerSet = false;
    }
}

void Show(HWND window, MainWindowState& state, const BoxText& text) {
    BoxTextPace& pace = state.boxTextPace;
    pace.held.reset();  // older than `text`
    StopTimer(window, pace);
    ShowBoxText(window, text.text);
    pace.shownYet = true;
    pace.shownAt = GetTickCount64();
    switch (text.kind) {
        case BoxText::Kind::kProgress:
            state.taskbar.FileStarted(text.file, text.files);
            break;
        case BoxText::Kind::kFailure:
            state.taskbar.RunFailed();
            break;
        case BoxText::Kind::kPlain:
            break;
    }
}

}  // namespace

void PrepareTaskbarButton(HWND window) {
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->taskbar.UseButton(std::make_unique<ShellTaskbarButton>(window));
        AllowTaskbarButtonCreated(window);
    }
}

void OnTaskbarButtonCreated(HWND window) {
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->taskbar.ButtonCreated();
    }
}

void OnBoxTextPosted(HWND window) {
    MainWindowState* state = MainWindowStateOf(window);
    std::unique_ptr<BoxText> text = state ? state->postedText.Take() : nullptr;
    if (!text) {
        return;
    }
    BoxTextPace& pace = state->boxTextPace;
    const ULONGLONG sinceShown = GetTickCount64() - pace.shownAt;
    if (MayWait(*text) && pace.shownYet && sinceShown < pace.intervalMs) {
        pace.held = std::move(text);
        if (!pace.timerSet) {
            SetTimer(window, ID_TIMER_BOX_TEXT, static_cast<UINT>(pace.intervalMs - sinceShown),
                     nullptr);
            pace.timerSet = true;
        }
        return;
    }
    Show(window, *state, *text);
}

void OnBoxTextTimer(HWND window) {
    MainWindowState* state = MainWindowStateOf(window);
    if (!state) {
        return;
    }
    StopTimer(window, state->boxTextPace);
    if (std::unique_ptr<BoxText> text = std::move(state->boxTextPace.held)) {
        Show(window, *state, *text);
    }
}

void BeginBatchProgress(HWND window, int32_t files) {
    MainWindowState* state = MainWindowStateOf(window);
    if (!state) {
        return;
    }
    // The processing line that Run has just shown counts as the first text of the pace.
    state->boxTextPace.shownYet = true;
    state->boxTextPace.shownAt = GetTickCount64();
    state->taskbar.BatchStarted(files);
}

void EndBatchProgress(HWND window) {
    MainWindowState* state = MainWindowStateOf(window);
    if (!state) {
        return;
    }
    state->boxTextPace.held.reset();
    StopTimer(window, state->boxTextPace);
    const bool inFront = GetForegroundWindow() == window && !IsIconic(window);
    state->taskbar.BatchEnded(inFront);
}
