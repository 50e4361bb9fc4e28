#include "window/main_window.h"

#include "runs/control_ids.h"
#include "runs/analyzer_jobs.h"
#include "runs/settings_file.h"
#include "window/accessible_names.h"
#include "window/dialog_template.h"
#include "window/main_window_state.h"
#include "window/output_box_control.h"
#include "window/select_all_accelerator.h"
#include "window/version.h"
#include "window/window_events.h"
#include "window/window_icon.h"

const char kMainWindowCaption[] = "Nolvex Analyzer (GUI Shell) v" NVX_VERSION_TEXT;

namespace {

struct ControlSpec {
    int id;
    const char* className;
    const char* text;
    int x, y, w, h;  // creation geometry in dialog units; the first layout replaces it
    DWORD style;
    DWORD extendedStyle;
};

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// In creation order, which is also the Z order and the tab order.
const ControlSpec kControls[] = {
    {IDC_OUTPUT, "EDIT", kDropHint, 5, 5, 390, 165,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
         ES_NOHIDESEL | ES_READONLY | ES_WANTRETURN,
     WS_EX_CLIENTEDGE},
    {IDC_OPTIONS_LABEL, "STATIC",
     "NVX Command Line Options (multiple options must be separated with ';' characters)", 9, 174,
     300, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
    {IDC_OPTIONS, "EDIT", kDefaultOptions, 9, 182, 300, 12,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE},
    {IDC_HELP, "BUTTON", "?", 320, 176, 10, 12, kButtonStyle, 0},
    {IDC_RUN, "BUTTON", "Run", 325, 176, 30, 18, kButtonStyle, 0},
    {IDC_EXIT, "BUTTON", "Exit", 360, 176, 30, 18, kButtonStyle, 0},
};

void CreateControl(HWND window, HFONT font, const ControlSpec& control) {
    RECT rect = {control.x, control.y, control.x + control.w, control.y + control.h};
    MapDialogRect(window, &rect);
    HWND child =
        CreateWindowExA(control.extendedStyle, control.className, control.text, control.style,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                        GetModuleHandleA(nullptr), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

HWND CreateDialogWithControls(const char* caption, DLGPROC procedure) {
    DialogTemplateFields fields = {};
    fields.style = WS_OVERLAPPEDWINDOW | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK | DS_CENTER;
    fields.extendedStyle = WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES;
    fields.x = -1;
    fields.y = -1;
    fields.cx = 400;  // the client area, in dialog units
    fields.cy = 200;
    fields.caption = caption;
    fields.pointSize = 8;
    fields.typeface = "MS Sans Serif";
    const std::vector<DWORD> dialogTemplate = BuildDialogTemplate(fields);

    HWND window = CreateDialogIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
        nullptr, procedure, 0);
    if (!window) {
        return nullptr;
    }
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    for (const ControlSpec& control : kControls) {
        CreateControl(window, font, control);
    }
    return window;
}

HWND CreateMainWindow() {
    HWND window = CreateDialogWithControls(kMainWindowCaption, MainDialogProc);
    if (!window) {
        return nullptr;
    }
    // From here the window owns its state; MainDialogProc frees it as the window goes.
    MainWindowState* state = GiveMainWindowState(window);
    if (!state) {
        DestroyWindow(window);
        return nullptr;
    }
    state->selectAllAccelerator = CreateSelectAllAccelerator();
    // The program's icon in the caption, the taskbar and Alt+Tab, as on Explorer's file.
    state->icons = AttachWindowIcons(window);
    // Any Log text, however large, without holding the window up.
    AttachOutputBox(GetDlgItem(window, IDC_OUTPUT));
    state->accessibleNames = AccessibleNames(OpenSystemAccessibleNameStore());
    state->accessibleNames.NameControls(window);
    SetFocus(GetDlgItem(window, IDC_RUN));
    return window;
}
