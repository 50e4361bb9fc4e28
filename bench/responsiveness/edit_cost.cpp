// edit_cost.exe: what one SetWindowTextA costs a multiline EDIT control of the output box's
// styles, font and size, for the shapes of text an analyzer writes and for the ways of
// handing the text over that might avoid the cost. Prints one line a measurement.
//
//   edit_cost.exe [SCALE]     SCALE multiplies the text sizes (default 1)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/responsiveness/now_ms.h"
#include "window/main_window.h"
#include "window/window_events.h"

namespace {

constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                            ES_NOHIDESEL | ES_READONLY | ES_WANTRETURN;

std::string Repeated(const std::string& piece, size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) {
        text += piece;
    }
    return text;
}

// A box like the output box, in the real main window, at the first layout's size.
HWND NewBox(HWND window, int width, int height) {
    HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", kBoxStyle, 8, 8, width, height, window,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(box, WM_SETFONT, SendMessageA(window, WM_GETFONT, 0, 0), TRUE);
    return box;
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
}

void Report(const char* shape, size_t bytes, const char* way, double ms) {
    std::printf("%-26s %9zu bytes  %-34s %9.0f ms  (%.1f ms per KB)\n", shape, bytes, way, ms,
                ms * 1024.0 / static_cast<double>(bytes));
    std::fflush(stdout);
}

void Measure(HWND window, const char* shape, const std::string& text, bool allWays) {
    RECT client = {};
    GetClientRect(window, &client);
    const int width = client.right - 16;
    const int height = client.bottom - 80;

    {
        HWND box = NewBox(window, width, height);
        Pump();
        const double start = NowMs();
        SetWindowTextA(box, text.c_str());
        UpdateWindow(box);
        Report(shape, text.size(), "shown, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    if (!allWays) {
        return;
    }
    {
        HWND box = NewBox(window, width, height);
        ShowWindow(box, SW_HIDE);
        const double start = NowMs();
        SetWindowTextA(box, text.c_str());
        Report(shape, text.size(), "hidden, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    {
        HWND box = NewBox(window, width, height);
        SendMessageA(box, WM_SETREDRAW, FALSE, 0);
        const double start = NowMs();
        SetWindowTextA(box, text.c_str());
        SendMessageA(box, WM_SETREDRAW, TRUE, 0);
        Report(shape, text.size(), "redraw off, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    {
        HWND box = NewBox(window, 30000, height);
        double start = NowMs();
        SetWindowTextA(box, text.c_str());
        Report(shape, text.size(), "30000 px wide, SetWindowTextA", NowMs() - start);
        start = NowMs();
        SetWindowPos(box, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        Report(shape, text.size(), "  then sized to the box's width", NowMs() - start);
        DestroyWindow(box);
    }
    {
        HWND box = NewBox(window, width, height);
        const double start = NowMs();
        HLOCAL memory = LocalAlloc(LMEM_MOVEABLE, text.size() + 1);
        if (char* bytes = static_cast<char*>(LocalLock(memory))) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            LocalUnlock(memory);
        }
        const HLOCAL previous = reinterpret_cast<HLOCAL>(SendMessageA(box, EM_GETHANDLE, 0, 0));
        SendMessageA(box, EM_SETHANDLE, reinterpret_cast<WPARAM>(memory), 0);
        LocalFree(previous);
        Report(shape, text.size(), "EM_SETHANDLE", NowMs() - start);
        DestroyWindow(box);  // frees the handed-over buffer
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const auto bytes = [&](double kb) { return static_cast<size_t>(kb * 1024 * scale); };
    HWND window = CreateMainWindow();
    if (!window) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    Pump();
    const std::string lines =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-*/\r\n";
    const std::string tabbed = "Format\t: MPEG-4\tProfile\t: Base\tSize\t: 12 KB\r\n";
    Measure(window, "lines of 68 bytes", Repeated(lines, bytes(1024)), true);
    Measure(window, "lines of 68 bytes", Repeated(lines, bytes(4096)), false);
    Measure(window, "tabbed lines", Repeated(tabbed, bytes(256)), true);
    Measure(window, "tabbed lines", Repeated(tabbed, bytes(1024)), false);
    Measure(window, "lines of 68 bytes", Repeated(lines, bytes(64)), false);
    Measure(window, "tabbed lines", Repeated(tabbed, bytes(64)), false);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(4)), false);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(16)), false);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(32)), true);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(64)), false);
    Measure(window, "one line, no blanks", Repeated("0123456789ABCDEF", bytes(16)), false);
    Measure(window, "one line, no blanks", Repeated("0123456789ABCDEF", bytes(32)), false);
    EndMainWindow(window);
    return 0;
}
