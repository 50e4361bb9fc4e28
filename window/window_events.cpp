#include "window/window_events.h"

#include <shellapi.h>

#include <memory>

#include "runs/control_ids.h"
#include "runs/options_box.h"
#include "window/batch_control.h"
#include "window/batch_progress.h"
#include "window/dropped_files.h"
#include "window/geometry.h"
#include "window/help_control.h"
#include "window/keyboard_focus.h"
#include "window/main_window_state.h"
#include "window/output_copy_key.h"
#include "window/pasted_files.h"
#include "window/posted_box_text.h"
#include "window/select_all_accelerator.h"
#include "window/size_grip.h"
#include "window/taskbar_progress.h"

namespace {

void OnInitDialog(HWND window) {
    DisableControlKeepingFocus(window, IDC_RUN);  // the focus was given to Run
    LoadOptions(window);
    PrepareTaskbarButton(window);
    const UnitPair minimum = ComputeMinTrackSize(window);
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->minTrackWidth = minimum.x;
        state->minTrackHeight = minimum.y;
    }
}

void OnSizing(HWND window, WPARAM edge, RECT* proposed) {
    if (const MainWindowState* state = MainWindowStateOf(window)) {
        EnforceMinTrackSize(window, edge, proposed, state->minTrackWidth, state->minTrackHeight);
    }
}

void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    PaintSizeGrip(window);
    EndPaint(window, &paint);
}

// Ctrl+A belongs to the window wherever the focus is. An edit control that selects its own
// text on the key press itself (Wine's does) would act before the accelerator sees the
// character that the key types, so the key press only types that character.
bool IsCtrlAKeyPress(HWND window, const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == 'A' && GetKeyState(VK_CONTROL) < 0 &&
           GetKeyState(VK_MENU) >= 0 && (message.hwnd == window || IsChild(window, message.hwnd));
}

// Logoff, shutdown, or the Restart Manager (ENDSESSION_CLOSEAPP). The system may end the
// process as soon as this returns, so the analyzer's tree is ended and the worker stopped
// here, not after the loop. Nothing is saved, as with the caption's close: only Exit saves.
void OnSessionEnding(HWND window) {
    EndMainWindow(window);  // which stops the batch and frees its state
}

// The controls go after their window: their names go first, while they are still there.
void OnDestroy(HWND window) {
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->accessibleNames.Clear();
    }
}

// However the window goes (its end, or a DestroyWindow from elsewhere), its batch stops
// before its state, which holds the worker, is freed. The state is off the window first, so
// that nothing that the wait dispatches reaches the handlers.
void OnFinalDestroy(HWND window) {
    std::unique_ptr<MainWindowState> state = TakeMainWindowState(window);
    if (state && !StopBatch(*state)) {
        // Kept for a worker that may still run, rather than freed under it.
        static_cast<void>(state.release());
    }
}

// Whether a WM_NCDESTROY is the system's, the last message of a window that DestroyWindow
// ends: that one comes after the window's children are destroyed, and the main window always
// has its controls until then. Another program can send the message too, but cannot destroy
// the controls (DestroyWindow works only on the window's own thread). Where the message comes
// from does not tell: DestroyWindow inside a message sent by another program (its close
// command, say) sends WM_NCDESTROY while InSendMessageEx says ISMEX_SEND, as for a forged one.
bool IsBeingDestroyed(HWND window) {
    return GetWindow(window, GW_CHILD) == nullptr;
}

bool IsCloseCommand(WPARAM wParam) {
    // The system uses the low four bits of the command itself.
    return (wParam & 0xFFF0) == SC_CLOSE;
}

}  // namespace

INT_PTR RouteMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != 0 && message == TaskbarButtonCreatedMessage()) {
        OnTaskbarButtonCreated(window);
        return 0;
    }
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(window);
            return 0;
        case WM_SIZE:
            LayoutControls(window);
            return 0;
        case WM_SIZING:
            OnSizing(window, wParam, reinterpret_cast<RECT*>(lParam));
            return TRUE;
        case WM_PAINT:
            OnPaint(window);
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == 1 && LOWORD(wParam) == IDM_SELECT_ALL_OUTPUT) {
                SelectWholeOutput(window);
            }
            return 0;
        case WM_DROPFILES:
            OnFilesDropped(window, reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == ID_TIMER_POLL) {
                OnPollTimer(window);
            } else if (wParam == ID_TIMER_BOX_TEXT) {
                OnBoxTextTimer(window);
            }
            return 0;
        case kBoxTextPostedMessage:
            OnBoxTextPosted(window);
            return 0;
        case WM_DESTROY:
            OnDestroy(window);
            return 0;
        default:
            return 0;
    }
}

LRESULT OnExitClicked(HWND window, UINT, WPARAM, LPARAM) {
    SaveOptions(window);
    EndMainWindow(window);
    return 0;
}

void EndMainWindow(HWND window) {
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->selectAllAccelerator.Destroy();
    }
    DestroyWindow(window);
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        if (!IsBeingDestroyed(window)) {
            return TRUE;  // sent by another program: nothing is freed, not even the dialog's own
        }
        OnFinalDestroy(window);
        return FALSE;
    }
    // Nothing before the window is prepared: in particular not the dialog manager's own
    // WM_INITDIALOG, which comes while CreateDialogIndirectParamA runs, before any control
    // exists.
    const MainWindowState* state = MainWindowStateOf(window);
    if (!state || !state->messagesRouted) {
        return FALSE;
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
            case IDC_RUN:
                OnRunClicked(window, message, wParam, lParam);
                break;
            case IDC_EXIT:
                OnExitClicked(window, message, wParam, lParam);
                break;
            case IDC_HELP:
                OnHelpClicked(window, message, wParam, lParam);
                break;
            default:
                break;
        }
        if (!IsWindow(window)) {
            return TRUE;
        }
    }
    const INT_PTR result = RouteMainWindowMessage(window, message, wParam, lParam);
    if (result != 0) {
        if (GetWindowLongPtrA(window, DWLP_MSGRESULT) == 0) {
            SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        }
        return result;
    }
    // The caption's close, and WM_CLOSE, which taskkill, Task Manager's End task and the
    // Restart Manager send: the window goes without saving the options, and its end stops a
    // running batch.
    if ((message == WM_SYSCOMMAND && IsCloseCommand(wParam)) || message == WM_CLOSE) {
        EndMainWindow(window);
        return TRUE;
    }
    if (message == WM_ENDSESSION && wParam) {
        OnSessionEnding(window);
        return TRUE;
    }
    // IDOK (Enter) and IDCANCEL (Esc) end up here and do nothing. WM_QUERYENDSESSION gets
    // the default answer TRUE: a session may end at any time.
    return FALSE;
}

void PrepareMainWindow(HWND window) {
    RouteMainWindowMessage(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(window), 0);
    RECT client = {};
    GetClientRect(window, &client);
    RouteMainWindowMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->messagesRouted = true;
    }
    ShowWindow(window, SW_SHOW);
}

void HandleMainWindowMessage(HWND window, MSG& message) {
    if (IsWindow(window)) {
        const MainWindowState* state = MainWindowStateOf(window);
        if (state && TranslateAcceleratorA(window, state->selectAllAccelerator.Get(), &message)) {
            return;
        }
        if (IsCtrlAKeyPress(window, message)) {
            TranslateMessage(&message);
            return;
        }
        if (CopyOnCopyKeys(window, message)) {
            return;
        }
        if (PasteFilesOnKey(window, message)) {
            return;
        }
        if (IsDialogMessageA(window, &message)) {
            return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void RunMainWindow(HWND window, const std::vector<GivenFile>& files) {
    PrepareMainWindow(window);
    // Taken before the first paint, which then shows their listing.
    TakeFiles(window, files);
    while (IsWindow(window)) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            HandleMainWindowMessage(window, message);
        } else if (IsWindow(window)) {
            // Sleeps until the thread has something to do, without waking for nothing. A
            // message sent from another thread or process is handled inside PeekMessageA,
            // which then reports an empty queue: if that message destroyed the window, no
            // further message may ever come, so the window is looked at before sleeping.
            WaitForMessagesOrBatchEnd(window, INFINITE);
        }
    }
}
