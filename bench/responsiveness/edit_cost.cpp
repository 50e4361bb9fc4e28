// edit_cost.exe: what one SetWindowTextA costs a multiline EDIT control of the output box's
// styles, font and size, for the shapes of text an analyzer writes and for the ways of
// handing the text over that might avoid the cost, and what the program's own output box pays
// for the same text. Prints one line a measurement.
//
//   edit_cost.exe [SCALE] [tables]   SCALE multiplies the text sizes (default 1); "tables"
//                                    measures only tables with tabs (and other control
//                                    characters), also in a box too wide to wrap them: the
//                                    control's cost per tab where it lays a line out once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/responsiveness/now_ms.h"
#include "runs/control_ids.h"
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

// Tabs and the other control characters but CR and LF: the control lays out each as an item
// of its own.
size_t ItemCharactersIn(const std::string& text) {
    size_t count = 0;
    for (char c : text) {
        count += static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n';
    }
    return count;
}

std::string PerThousandItemCharacters(const std::string& text, double ms) {
    const size_t count = ItemCharactersIn(text);
    if (count == 0) {
        return std::string();
    }
    char figure[80];
    std::snprintf(figure, sizeof figure, ", %zu tabs and such, %.1f ms per 1000", count,
                  ms * 1000.0 / static_cast<double>(count));
    return figure;
}

void Report(const char* shape, const std::string& text, const char* way, double ms) {
    std::printf("%-26s %9zu bytes  %-34s %9.0f ms  (%.1f ms per KB%s)\n", shape, text.size(), way,
                ms, ms * 1024.0 / static_cast<double>(text.size()),
                PerThousandItemCharacters(text, ms).c_str());
    std::fflush(stdout);
}

// Lines of `fields` fields, each `field` then a tab, the last one without its tab.
std::string TabbedRows(const std::string& field, size_t fields, size_t bytes) {
    std::string line;
    for (size_t i = 0; i < fields; ++i) {
        line += field;
        if (i + 1 < fields) {
            line += '\t';
        }
    }
    return Repeated(line + "\r\n", bytes);
}

// The same through the program's own output box, as the poll hands a Log text over.
void MeasureOutputBox(HWND window, const char* shape, const std::string& text) {
    const HWND box = GetDlgItem(window, IDC_OUTPUT);
    Pump();
    const double start = NowMs();
    SetWindowTextA(box, text.c_str());
    UpdateWindow(box);
    Report(shape, text, "the output box, SetWindowTextA", NowMs() - start);
    SetWindowTextA(box, "");
    Pump();
}

enum class Ways {
    kShown,         // the box's size, shown
    kShownAndWide,  // also in a box too wide to wrap the lines
    kAll,           // also hidden, without redraw, sized afterwards, by EM_SETHANDLE
};

void Measure(HWND window, const char* shape, const std::string& text, Ways ways) {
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
        Report(shape, text, "shown, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    MeasureOutputBox(window, shape, text);
    if (ways == Ways::kShownAndWide) {
        HWND box = NewBox(window, 30000, height);
        const double start = NowMs();
        SetWindowTextA(box, text.c_str());
        Report(shape, text, "30000 px wide, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    if (ways != Ways::kAll) {
        return;
    }
    {
        HWND box = NewBox(window, width, height);
        ShowWindow(box, SW_HIDE);
        const double start = NowMs();
        SetWindowTextA(box, text.c_str());
        Report(shape, text, "hidden, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    {
        HWND box = NewBox(window, width, height);
        SendMessageA(box, WM_SETREDRAW, FALSE, 0);
        const double start = NowMs();
        SetWindowTextA(box, text.c_str());
        SendMessageA(box, WM_SETREDRAW, TRUE, 0);
        Report(shape, text, "redraw off, SetWindowTextA", NowMs() - start);
        DestroyWindow(box);
    }
    {
        HWND box = NewBox(window, 30000, height);
        double start = NowMs();
        SetWindowTextA(box, text.c_str());
        Report(shape, text, "30000 px wide, SetWindowTextA", NowMs() - start);
        start = NowMs();
        SetWindowPos(box, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        Report(shape, text, "  then sized to the box's width", NowMs() - start);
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
        Report(shape, text, "EM_SETHANDLE", NowMs() - start);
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
    if (argc > 2 && std::strcmp(argv[2], "tables") == 0) {
        const struct {
            const char* shape;
            std::string text;
        } shapes[] = {
            {"flags, 58-byte lines", TabbedRows("1", 28, bytes(64))},
            {"flags, 198-byte lines", TabbedRows("0", 98, bytes(16))},
            {"flags, 198-byte lines", TabbedRows("0", 98, bytes(64))},
            {"98 tabs a line, no text", Repeated(std::string(98, '\t') + "x\r\n", bytes(64))},
            {"a-tab, 2 KB lines", TabbedRows("a", 1023, bytes(60))},
            {"2046 tabs, one line", TabbedRows("abc", 2047, 1)},
            {"5-digit columns, 180 B", TabbedRows("12345", 30, bytes(60))},
            {"escape sequences",
             Repeated("\x1B[1mFormat\x1B[0m : MPEG-4 \x1B[32mok\x1B[0m\r\n", bytes(16))},
        };
        for (const auto& s : shapes) {
            Measure(window, s.shape, s.text, Ways::kShownAndWide);
        }
        EndMainWindow(window);
        return 0;
    }
    const std::string lines =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-*/\r\n";
    const std::string tabbed = "Format\t: MPEG-4\tProfile\t: Base\tSize\t: 12 KB\r\n";
    Measure(window, "lines of 68 bytes", Repeated(lines, bytes(1024)), Ways::kAll);
    Measure(window, "lines of 68 bytes", Repeated(lines, bytes(4096)), Ways::kShown);
    Measure(window, "tabbed lines", Repeated(tabbed, bytes(256)), Ways::kAll);
    Measure(window, "tabbed lines", Repeated(tabbed, bytes(1024)), Ways::kShown);
    Measure(window, "lines of 68 bytes", Repeated(lines, bytes(64)), Ways::kShown);
    Measure(window, "tabbed lines", Repeated(tabbed, bytes(64)), Ways::kShown);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(4)), Ways::kShown);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(16)), Ways::kShown);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(32)), Ways::kAll);
    Measure(window, "one line, blanks", Repeated("A7 ", bytes(64)), Ways::kShown);
    Measure(window, "one line, no blanks", Repeated("0123456789ABCDEF", bytes(16)), Ways::kShown);
    Measure(window, "one line, no blanks", Repeated("0123456789ABCDEF", bytes(32)), Ways::kShown);
    EndMainWindow(window);
    return 0;
}
