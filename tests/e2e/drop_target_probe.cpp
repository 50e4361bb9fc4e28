// A small window of the end-to-end tests' own that proves the tools that drive windows from
// outside: it accepts dropped files and writes what happens to it, one line each, to the log
// file named on its command line (UTF-8, LF line ends), and shows the same lines in its
// output box:
//   drop COUNT           a drop of COUNT files arrived (WM_DROPFILES)
//   file PATH            one of them, as DragQueryFileW gave it
//   sizing EDGE WIDTH    a frame drag proposed WIDTH (WM_SIZING); WIDTH is then kept at
//                        least MIN_WIDTH, as a window with a minimum width would do
//   select-all           Ctrl+A in the output box selected its whole text
//   run                  the Run button was pressed
//   closed               the window is being destroyed
// Controls as in the main window, with its ids: the output box, the options box, Run
// (disabled until the first drop) and Exit.
//   drop_target_probe.exe LOGFILE [refuse-drops]
// With "refuse-drops" the window lacks WS_EX_ACCEPTFILES, to show that a refused drop is told
// apart from an accepted one.
//
// Wide ("W") functions throughout, unlike the program itself: the probe has to hand on file
// names that the ANSI code page cannot hold.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "runs/control_ids.h"
#include "runs/unique_handle.h"

namespace {

const wchar_t kCaption[] = L"Nvx drop target probe";
const int kOutputId = IDC_OUTPUT;
const int kOptionsId = IDC_OPTIONS;
const int kRunId = IDC_RUN;
const int kExitId = IDC_EXIT;
const int kMinWidth = 320;

std::wstring g_logPath;
std::wstring g_shownLines;

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
    return bytes;
}

// Opened anew for every line, so each line is on disk before the tests look for it.
void Log(HWND window, const std::wstring& line) {
    UniqueHandle file(CreateFileW(g_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string bytes = Utf8(line) + "\n";
    DWORD written = 0;
    if (file.IsValid()) {
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    g_shownLines += line + L"\r\n";
    SetDlgItemTextW(window, kOutputId, g_shownLines.c_str());
}

void OnDropFiles(HWND window, HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    Log(window, L"drop " + std::to_wstring(count));
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, &path[0], static_cast<UINT>(path.size())));
        Log(window, L"file " + path);
    }
    DragFinish(drop);
    EnableWindow(GetDlgItem(window, kRunId), TRUE);
}

void OnSizing(HWND window, WPARAM edge, RECT* proposed) {
    Log(window, L"sizing " + std::to_wstring(edge) + L" " +
                    std::to_wstring(proposed->right - proposed->left));
    if (proposed->right - proposed->left >= kMinWidth) {
        return;
    }
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) {
        proposed->left = proposed->right - kMinWidth;
    } else {
        proposed->right = proposed->left + kMinWidth;
    }
}

void OnCreate(HWND window) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 10, 10, 440,
                    220, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOutputId)), instance,
                    nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 190,
                    242, 260, 22, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOptionsId)),
                    instance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"Run", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 240, 80, 26,
                    window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRunId)), instance,
                    nullptr);
    CreateWindowExW(0, L"BUTTON", L"Exit", WS_CHILD | WS_VISIBLE, 100, 240, 80, 26, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kExitId)), instance, nullptr);
}

void OnCommand(HWND window, WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return;
    }
    if (LOWORD(wParam) == kRunId) {
        Log(window, L"run");
    } else if (LOWORD(wParam) == kExitId) {
        DestroyWindow(window);
    }
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(window);
            return 0;
        case WM_DROPFILES:
            OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SIZING:
            OnSizing(window, wParam, reinterpret_cast<RECT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            OnCommand(window, wParam);
            return 0;
        case WM_DESTROY:
            Log(window, L"closed");
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Not every version of the edit control selects all on Ctrl+A; the loop does it, and logs that
// the key arrived.
bool IsSelectAllInOutput(HWND window, const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == 'A' && GetKeyState(VK_CONTROL) < 0 &&
           message.hwnd == GetDlgItem(window, kOutputId);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2 || argc > 3 ||
        (argc == 3 && std::wstring(argv[2]) != L"refuse-drops")) {
        return 2;
    }
    g_logPath = argv[1];
    const DWORD exStyle = argc == 3 ? 0 : WS_EX_ACCEPTFILES;
    LocalFree(argv);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"NvxDropTargetProbe";
    if (!RegisterClassW(&windowClass)) {
        return 3;
    }
    const HWND window =
        CreateWindowExW(exStyle, windowClass.lpszClassName, kCaption, WS_OVERLAPPEDWINDOW, 100, 100,
                        480, 320, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 3;
    }
    ShowWindow(window, SW_SHOWNORMAL);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsSelectAllInOutput(window, message)) {
            // Logged first: the log line rewrites the box's text, which drops a selection.
            Log(window, L"select-all");
            SendDlgItemMessageW(window, kOutputId, EM_SETSEL, 0, -1);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
