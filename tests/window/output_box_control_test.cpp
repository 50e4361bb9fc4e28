// The output box with the Log text of a real batch: read back whole through WM_GETTEXT and
// through Ctrl+A and Copy, for small texts and for the large ones the box shows in pages,
// and the pages following the scroll bar.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runs/control_ids.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"
#include "tests/window/main_window_fixture.h"
#include "window/output_box_control.h"
#include "window/window_events.h"

namespace {

const std::string kSeparator(80, '=');

// The analyzer's output, after line ends are normalised and OEM text made ANSI, as the
// Log text holds it.
std::string AsLogged(std::string output) {
    std::string ends;
    for (size_t i = 0; i < output.size(); ++i) {
        ends += output[i];
        if (output[i] == '\r' && (i + 1 == output.size() || output[i + 1] != '\n')) {
            ends += '\n';
        }
    }
    OemToCharBuffA(ends.data(), &ends[0], static_cast<DWORD>(ends.size()));
    return ends;
}

std::string LogOfOneRun(const std::string& output) {
    return "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator + "\r\n\r\n" +
           AsLogged(output) + "\r\n[NVX Exit Code = 0]\r\n\r\n" + kSeparator + "\r\n\r\n";
}

std::string ClipboardText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) {
        return "(the clipboard could not be opened)";
    }
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// So that a copy that failed cannot pass on what an earlier test left.
void EmptyTheClipboard(HWND owner) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
}

// One row of the control's own text, as EM_GETLINE gives it.
std::string Row(HWND edit, LRESULT line) {
    std::vector<char> buffer(4096);
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size() - 1);
    const LRESULT copied = SendMessageA(edit, EM_GETLINE, static_cast<WPARAM>(line),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    return std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

// Moves the mouse as the user does, in absolute screen pixels.
void MouseTo(int x, int y, DWORD buttons = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof input);
}

// A real drag of the box's scroll bar thumb: down on it, `share` of the track down in steps,
// release.
void DragTheThumb(HWND box, double share) {
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(box, OBJID_VSCROLL, &bar));
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const int thumb = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    const int track = bar.rcScrollBar.bottom - bar.rcScrollBar.top - 2 * bar.dxyLineButton;
    const int distance = static_cast<int>(track * share);
    MouseTo(x, thumb);
    MouseTo(x, thumb, MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 10; ++step) {
        MouseTo(x, thumb + distance * step / 10);
    }
    MouseTo(x, thumb + distance, MOUSEEVENTF_LEFTUP);
}

// Real keys as the keyboard makes them: the modifiers held down around `times` presses of
// `key` (the navigation keys are extended keys there).
void PressKeys(WORD key, const std::vector<WORD>& modifiers = {}, int times = 1) {
    std::vector<INPUT> inputs;
    const auto push = [&](WORD virtualKey, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        const bool extended = (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN);
        input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(input);
    };
    for (WORD modifier : modifiers) {
        push(modifier, false);
    }
    for (int i = 0; i < times; ++i) {
        push(key, false);
        push(key, true);
    }
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        push(*modifier, true);
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
              inputs.size());
}

// Where each line of the text starts, and past the last one the text's end.
std::vector<size_t> LineStarts(const std::string& text) {
    std::vector<size_t> starts = {0};
    for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
        starts.push_back(lf + 1);
    }
    return starts;
}

// The numbered output of the paging tests: "line 00001 of the numbered output" and on.
std::vector<std::string> NumberedScenario(int lines, std::string& output) {
    std::vector<std::string> scenario;
    for (int i = 1; i <= lines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "line %05d of the numbered output", i);
        scenario.push_back(std::string("out ") + line + "\\r\\n");
        output += std::string(line) + "\r\n";
    }
    return scenario;
}

int NumberOf(const std::string& row) {
    return row.rfind("line ", 0) == 0 ? std::atoi(row.c_str() + 5) : 0;
}

class OutputBox : public MainWindowTest {
  protected:
    // Handles messages until none has come for a while: what real input sets off is done. The
    // caret's blinking comes less often than that.
    void PumpUntilQuiet() {
        const DWORD start = GetTickCount();
        do {
            Pump();
        } while (MsgWaitForMultipleObjects(0, nullptr, FALSE, 300, QS_ALLINPUT) != WAIT_TIMEOUT &&
                 GetTickCount() - start < 30000);
    }

    // Handles messages for a second and counts them.
    int MessagesInASecond() {
        int count = 0;
        const DWORD start = GetTickCount();
        for (DWORD elapsed = 0; elapsed < 1000; elapsed = GetTickCount() - start) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000 - elapsed, QS_ALLINPUT);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                ++count;
                HandleMainWindowMessage(Window(), message);
            }
        }
        return count;
    }

    // Puts the real pointer on a corner of the screen that the window does not cover. Wherever
    // an earlier test left it, the pointer may rest over one of the window's buttons (a
    // previous window's Exit button stood where this one's stands), and while it rests there
    // Wine's buttons never fall quiet: for their hot look they track the pointer's leaving,
    // which Wine checks with a system timer every 10 ms for as long as the pointer stays (a
    // WM_SYSTIMER and a WM_NCHITTEST each time), so PumpUntilQuiet would wait its full bound
    // after every key. Windows posts nothing while the pointer rests (WM_MOUSELEAVE comes when
    // it moves away).
    void MoveThePointerOffTheWindow() {
        RECT window = {};
        ASSERT_TRUE(GetWindowRect(Window(), &window));
        const int right = GetSystemMetrics(SM_CXSCREEN) - 1;
        const int bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
        const POINT corners[] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
        for (const POINT corner : corners) {
            if (!PtInRect(&window, corner)) {
                ASSERT_TRUE(SetCursorPos(corner.x, corner.y));
                POINT now = {};
                ASSERT_TRUE(GetCursorPos(&now));
                ASSERT_FALSE(PtInRect(&window, now))
                    << "the pointer stayed at " << now.x << "," << now.y;
                return;
            }
        }
        FAIL() << "the window covers the whole screen";
    }

    // The box in front with the keyboard focus, as after a click into it, and the pointer
    // where no control under it keeps sending messages.
    void FocusTheBox() {
        MoveThePointerOffTheWindow();
        SetForegroundWindow(Window());
        SetFocus(Control(IDC_OUTPUT));
        PumpUntilQuiet();
    }

    // The rows that show at once.
    int VisibleRows() {
        const HWND box = Control(IDC_OUTPUT);
        RECT rect = {};
        SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
        HDC dc = GetDC(box);
        HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(box, dc);
        return static_cast<int>(rect.bottom - rect.top) / static_cast<int>(metrics.tmHeight);
    }

    // Runs the stand-in on the scenario and waits until the box shows the Log text.
    void RunScenario(const std::vector<std::string>& lines) {
        const std::string scenario = WriteScenario(folder_, "output.scn", lines);
        Drop({Widen(scenario)});
        SetWindowTextA(Control(IDC_OPTIONS), "-d");
        RunBatchToEnd();
    }

    TempFolder folder_{"nvx output box"};
};

// Every kind of line end the Log text can hold, bytes above 0x7F and a line too long to wrap
// quickly: in a small text and in texts the box shows in pages.
const char kLineEnds[] = "CR LF\r\nlone LF\nlone CR\rafter it\r\n\xFF\xFE\xE9 high bytes\r\n";

struct ReadBackCase {
    const char* what;
    std::vector<std::string> scenario;
    std::string output;
    bool paged;
};

std::vector<ReadBackCase> ReadBackCases() {
    std::string longLine;
    for (int i = 0; i < 40000; ++i) {
        longLine += "A7 ";
    }
    std::string manyLines;
    for (int i = 0; i < 3000; ++i) {
        manyLines += "0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    }
    return {
        {"small",
         {"out CR LF\\r\\nlone LF\\nlone CR\\rafter it\\r\\n\\xFF\\xFE\\xE9 high bytes\\r\\n"},
         kLineEnds,
         false},
        {"a long line",
         {"out CR LF\\r\\nlone LF\\nlone CR\\rafter it\\r\\n\\xFF\\xFE\\xE9 high bytes\\r\\n",
          "repeat 40000 A7 ", "out \\r\\nafter the long line\\r"},
         kLineEnds + longLine + "\r\nafter the long line\r",
         true},
        {"many lines",
         {"repeat 3000 0123456789abcdefghijklmnopqrstuvwxyz\\r\\n",
          "out CR LF\\r\\nlone LF\\nlone CR\\rafter it\\r\\n\\xFF\\xFE\\xE9 high bytes\\r\\n"},
         manyLines + kLineEnds,
         true},
    };
}

}  // namespace

TEST_F(OutputBox, GivesBackTheWholeLogTextByteForByte) {
    for (const ReadBackCase& c : ReadBackCases()) {
        SCOPED_TRACE(c.what);
        RunScenario(c.scenario);
        const std::string expected = LogOfOneRun(c.output);
        const HWND box = Control(IDC_OUTPUT);
        EXPECT_EQ(OutputBoxIsPaged(box), c.paged);
        EXPECT_EQ(static_cast<size_t>(GetWindowTextLengthA(box)), expected.size());
        const std::string text = Text(IDC_OUTPUT);
        EXPECT_TRUE(text == expected)
            << "read back " << text.size() << " bytes, expected " << expected.size();

        // Ctrl+A as the keyboard types it, then the control's Copy.
        SetFocus(Control(IDC_OPTIONS));
        PostMessageA(Control(IDC_OPTIONS), WM_CHAR, 1, 0);
        Pump();
        EXPECT_EQ(Selection(box), std::make_pair(DWORD{0}, static_cast<DWORD>(expected.size())));
        EmptyTheClipboard(Window());
        SendMessageA(box, WM_COPY, 0, 0);
        const std::string copied = ClipboardText(Window());
        EXPECT_TRUE(copied == expected)
            << "copied " << copied.size() << " bytes, expected " << expected.size();
    }
}

TEST_F(OutputBox, SmallTextsStayWholeInTheControl) {
    RunScenario({"out one\\r\\ntwo\\r\\n"});
    const HWND box = Control(IDC_OUTPUT);
    EXPECT_FALSE(OutputBoxIsPaged(box));
    // The control's own rows: all of the text is in it.
    const LRESULT rows = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    std::string joined;
    for (LRESULT row = 0; row < rows; ++row) {
        joined += Row(box, row) + (row + 1 < rows ? "\r\n" : "");
    }
    EXPECT_EQ(joined, Text(IDC_OUTPUT));
}

TEST_F(OutputBox, PagedBoxScrollsToBothEndsAndCopiesWhatTheUserSelects) {
    // Lines that name their number, so that each row tells where in the text it stands.
    std::string output;
    constexpr int kLines = 4000;  // about 200 KB: many pages
    RunScenario(NumberedScenario(kLines, output));
    const std::string expected = LogOfOneRun(output);
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    ASSERT_TRUE(Text(IDC_OUTPUT) == expected);

    const auto firstRow = [&] { return Row(box, SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    const auto numberOf = NumberOf;
    EXPECT_EQ(firstRow(), "[Number Of Files Processed By NVX = 1]");

    // Page by page to the end: the rows go on without a gap or a jump back.
    int previous = 0;
    int pages = 0;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    for (; pages < 2000; ++pages) {
        SendMessageA(box, WM_VSCROLL, SB_PAGEDOWN, 0);
        const int number = numberOf(firstRow());
        if (number == 0) {
            break;  // the trailer after the last line
        }
        ASSERT_GE(number, previous) << "after " << pages << " pages";
        ASSERT_LE(number, previous + 100) << "after " << pages << " pages";
        previous = number;
        GetScrollInfo(box, SB_VERT, &info);
        EXPECT_LE(static_cast<UINT>(info.nPos), static_cast<UINT>(info.nMax));
    }
    EXPECT_GT(previous, kLines - 100);
    GetScrollInfo(box, SB_VERT, &info);
    EXPECT_GT(info.nPos + static_cast<int>(info.nPage), info.nMax * 9 / 10);

    SendMessageA(box, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(firstRow(), "[Number Of Files Processed By NVX = 1]");
    SendMessageA(box, WM_VSCROLL, SB_BOTTOM, 0);
    const LRESULT rows = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    EXPECT_EQ(Row(box, rows - 3), kSeparator);  // then the empty line and the empty last row

    // Into the middle, then a selection made with the mouse over three rows.
    SendMessageA(box, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < pages / 2; ++i) {
        SendMessageA(box, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    const std::string top = firstRow();
    ASSERT_GT(numberOf(top), 100);
    const LRESULT topLine = SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT startChar = SendMessageA(box, EM_LINEINDEX, topLine, 0);
    const LRESULT endChar = SendMessageA(box, EM_LINEINDEX, topLine + 3, 0);
    const LRESULT startPoint = SendMessageA(box, EM_POSFROMCHAR, startChar, 0);
    const LRESULT endPoint = SendMessageA(box, EM_POSFROMCHAR, endChar, 0);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, startPoint);
    SendMessageA(box, WM_MOUSEMOVE, MK_LBUTTON, endPoint);
    SendMessageA(box, WM_LBUTTONUP, 0, endPoint);
    const std::pair<DWORD, DWORD> selected = Selection(box);
    const std::string threeRows =
        top + "\r\n" + Row(box, topLine + 1) + "\r\n" + Row(box, topLine + 2) + "\r\n";
    ASSERT_LT(selected.first, selected.second);
    EXPECT_EQ(expected.substr(selected.first, selected.second - selected.first), threeRows);
    EmptyTheClipboard(Window());
    SendMessageA(box, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(Window()), threeRows);
}

TEST_F(OutputBox, RowsOfALongLineFitTheBoxAndTheTextStaysWhole) {
    RunScenario({"repeat 100000 A7 "});
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    RECT rect = {};
    SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    HDC dc = GetDC(box);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
    const LRESULT rows = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(rows, 20);
    for (LRESULT line = 0; line < rows; ++line) {
        const std::string row = Row(box, line);
        SIZE size = {};
        GetTextExtentPoint32A(dc, row.data(), static_cast<int>(row.size()), &size);
        // A row may end in the blank after which it was cut.
        EXPECT_LE(size.cx, rect.right - rect.left + 8) << line << ": " << row;
    }
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    EXPECT_EQ(Text(IDC_OUTPUT).size(), LogOfOneRun(std::string(300000, ' ')).size());
}

TEST_F(OutputBox, DraggingTheThumbShowsThatShareOfTheWholeText) {
    std::string output;
    constexpr int kLines = 4000;
    RunScenario(NumberedScenario(kLines, output));
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    SetForegroundWindow(Window());
    Pump();

    DragTheThumb(box, 0.75);
    const auto firstNumber = [&] {
        return NumberOf(Row(box, SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0)));
    };
    EXPECT_TRUE(PumpUntil([&] { return firstNumber() > kLines / 2; }, 10000))
        << "the first row shows line " << firstNumber();
    // About three quarters into the text (the header and the trailer are a few lines).
    EXPECT_GT(firstNumber(), kLines * 6 / 10);
    EXPECT_LT(firstNumber(), kLines * 9 / 10);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(box, SB_VERT, &info);
    EXPECT_GT(info.nPos, info.nMax * 6 / 10);
    EXPECT_LT(info.nPos, info.nMax * 9 / 10);
}

TEST_F(OutputBox, CtrlCInThePagedBoxCopiesTheWholeSelection) {
    std::string output;
    RunScenario(NumberedScenario(4000, output));
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    SendMessageA(box, EM_SETSEL, 100, 150000);  // well beyond the pages the control holds
    SetFocus(box);
    EmptyTheClipboard(Window());
    PostMessageA(box, WM_CHAR, 3, 0);  // what Ctrl+C types
    Pump();
    EXPECT_EQ(ClipboardText(Window()), Text(IDC_OUTPUT).substr(100, 150000 - 100));
}

TEST_F(OutputBox, ContextMenuSelectAllAndCopyTakeTheWholePagedText) {
    std::string output;
    RunScenario(NumberedScenario(4000, output));
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    SetForegroundWindow(Window());
    SetFocus(box);
    Pump();
    RECT rect = {};
    GetWindowRect(box, &rect);
    const LPARAM where = MAKELPARAM(rect.left + 40, rect.top + 40);
    // The menu's own loop takes the key that picks an item by its underlined letter.
    const auto pickFromMenu = [&](WORD key) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = key;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
        SendMessageA(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), where);
        Pump();
    };
    EmptyTheClipboard(Window());
    pickFromMenu('A');  // Select All
    EXPECT_EQ(Selection(box),
              std::make_pair(DWORD{0}, static_cast<DWORD>(Text(IDC_OUTPUT).size())));
    pickFromMenu('C');  // Copy
    EXPECT_TRUE(ClipboardText(Window()) == Text(IDC_OUTPUT));
}

// The selection is the user's whatever pages the control holds: a Shift key moves the end that
// moves, the other stays where the user put it, and Copy takes all of it. A Log text of
// 1,000,000 bytes, lines that fit in a row each; real keys; the clipboard emptied before each
// copy.
TEST_F(OutputBox, ShiftKeysMoveOneEndOfTheWholeSelection) {
    const std::string tail(43, '*');
    RunScenario({"lines 16662 60", "out " + tail + "\\r\\n"});
    const std::string text = Text(IDC_OUTPUT);
    ASSERT_EQ(text.size(), 1000000u);
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    const std::vector<size_t> lines = LineStarts(text);  // its last line is empty, at the end
    const size_t last = lines.size() - 1;
    const size_t rows = static_cast<size_t>(VisibleRows());
    ASSERT_GT(rows, 5u);
    // A page down moves the caret by the rows that show, give or take one.
    const size_t pagesDown = 60 * rows;

    struct Step {
        WORD key;
        std::vector<WORD> modifiers;
        int times;
    };
    const struct {
        const char* keys;
        std::vector<Step> steps;
        size_t startLow, startHigh;  // where the selection may start, from to
        size_t endLow, endHigh;      // and end
    } cases[] = {
        {"Ctrl+Home, Ctrl+Shift+End, Shift+Up",
         {{VK_HOME, {VK_CONTROL}, 1}, {VK_END, {VK_CONTROL, VK_SHIFT}, 1}, {VK_UP, {VK_SHIFT}, 1}},
         0,
         0,
         lines[last - 1],
         lines[last - 1]},
        {"Ctrl+Home, Shift+PgDn x 60",
         {{VK_HOME, {VK_CONTROL}, 1}, {VK_NEXT, {VK_SHIFT}, 60}},
         0,
         0,
         lines[pagesDown - 60],
         lines[pagesDown + 60]},
        {"Ctrl+End, Shift+PgUp x 60",
         {{VK_END, {VK_CONTROL}, 1}, {VK_PRIOR, {VK_SHIFT}, 60}},
         lines[last - pagesDown - 60],
         lines[last - pagesDown + 60],
         text.size(),
         text.size()},
        {"Ctrl+End, Ctrl+Shift+Home, Shift+Down",
         {{VK_END, {VK_CONTROL}, 1},
          {VK_HOME, {VK_CONTROL, VK_SHIFT}, 1},
          {VK_DOWN, {VK_SHIFT}, 1}},
         lines[1],
         lines[1],
         text.size(),
         text.size()},
    };
    FocusTheBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        for (const Step& step : c.steps) {
            PressKeys(step.key, step.modifiers, step.times);
            PumpUntilQuiet();
        }
        const std::pair<DWORD, DWORD> selected = Selection(box);
        EXPECT_GE(selected.first, c.startLow);
        EXPECT_LE(selected.first, c.startHigh);
        EXPECT_GE(selected.second, c.endLow);
        EXPECT_LE(selected.second, c.endHigh);
        EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), selected.first) &&
                    std::binary_search(lines.begin(), lines.end(), selected.second))
            << "[" << selected.first << ", " << selected.second << "] is not from row to row";

        EmptyTheClipboard(Window());
        PressKeys('C', {VK_CONTROL});
        PumpUntilQuiet();
        const std::string copied = ClipboardText(Window());
        EXPECT_TRUE(copied == text.substr(selected.first, selected.second - selected.first))
            << "copied " << copied.size() << " bytes of [" << selected.first << ", "
            << selected.second << "]";
        EXPECT_TRUE(Text(IDC_OUTPUT) == text);
    }
}

// A pointer resting over the Log while the user reads it sets nothing going: the box answers
// the mouse's messages without scrolling, bringing pages or moving the caret, any of which
// would bring another mouse move and so on without end. The paged box, at pages other than its
// first page; the real pointer over its text; a second of messages counted once it settled.
TEST_F(OutputBox, APointerRestingOverThePagedBoxSetsOffNoStreamOfMessages) {
    std::string output;
    RunScenario(NumberedScenario(20000, output));
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    FocusTheBox();
    SendMessageA(box, EM_LINESCROLL, 0, 1000);
    PumpUntilQuiet();
    ASSERT_GT(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0), 900);

    RECT rect = {};
    ASSERT_TRUE(GetWindowRect(box, &rect));
    const POINT over = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(over), box);
    ASSERT_TRUE(SetCursorPos(over.x, over.y));
    PumpUntilQuiet();
    POINT now = {};
    ASSERT_TRUE(GetCursorPos(&now));
    ASSERT_TRUE(now.x == over.x && now.y == over.y)
        << "the pointer is at " << now.x << "," << now.y;
    // The caret blinks about twice a second; a stream would bring a message every few
    // milliseconds.
    EXPECT_LT(MessagesInASecond(), 10);
}

// After a thumb drag the keys go on from what shows: page by page down from the rows that the
// drag brought into view, not from where the caret was before.
TEST_F(OutputBox, AfterAThumbDragPageDownGoesOnFromWhatShows) {
    std::string output;
    constexpr int kLines = 20000;
    RunScenario(NumberedScenario(kLines, output));
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    FocusTheBox();
    const auto firstNumber = [&] {
        return NumberOf(Row(box, SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0)));
    };
    ASSERT_EQ(Selection(box), std::make_pair(DWORD{0}, DWORD{0}));

    DragTheThumb(box, 0.4);
    ASSERT_TRUE(PumpUntil([&] { return firstNumber() > kLines / 4; }, 10000))
        << "the first row shows line " << firstNumber();
    PumpUntilQuiet();
    const int top = firstNumber();
    const int rows = VisibleRows();

    PressKeys(VK_NEXT, {}, 5);
    PumpUntilQuiet();
    // The caret five pages below the rows that showed, and the view with it.
    const DWORD caret = Selection(box).second;
    const std::string text = Text(IDC_OUTPUT);
    const size_t caretLineEnd = text.find("\r\n", caret);
    const size_t caretLineStart = text.rfind("\n", caret == 0 ? 0 : caret - 1);
    ASSERT_NE(caretLineStart, std::string::npos);
    const int caretLine =
        NumberOf(text.substr(caretLineStart + 1, caretLineEnd - caretLineStart - 1));
    EXPECT_GE(caretLine, top + 5 * rows - 5) << "the drag showed line " << top;
    EXPECT_LE(caretLine, top + 5 * rows + 5) << "the drag showed line " << top;
    EXPECT_GE(firstNumber(), top + 3 * rows) << "the drag showed line " << top;
    EXPECT_LE(firstNumber(), caretLine);
}

// Whole characters at every page edge in a double-byte code page: in Shift-JIS, 'x' and then
// 100,000 times U+884C (0x8D 0x73, whose second byte alone is an 's'), so that every character
// starts at an odd offset. Every row of the control holds whole characters only, at the start,
// in the middle and at the end of the line, and the text and a copy across page edges are
// exact. It needs the ANSI code page 932: CTest runs it with LC_ALL=ja_JP.UTF-8, from which
// Wine takes that code page.
class OutputBoxInShiftJis : public OutputBox {};

TEST_F(OutputBoxInShiftJis, EveryRowHoldsWholeCharacters) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
    }
    RunScenario({"out x", "repeat 100000 \\x8D\\x73"});
    std::string line = "x";
    for (int i = 0; i < 100000; ++i) {
        line += "\x8D\x73";
    }
    const std::string expected = LogOfOneRun(line);
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    ASSERT_TRUE(Text(IDC_OUTPUT) == expected);

    // Each row of the line (a row of 'x' and the character's two bytes only): its 'x' first,
    // if any, then whole characters.
    const auto rowsAreWhole = [&](const std::string& where) {
        const LRESULT rows = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
        int rowsOfTheLine = 0;
        for (LRESULT row = 0; row < rows; ++row) {
            const std::string text = Row(box, row);
            if (text.empty() || text.find_first_not_of("x\x8D\x73") != std::string::npos) {
                continue;  // the header, the trailer, an empty row
            }
            ++rowsOfTheLine;
            const size_t from = text[0] == 'x' ? 1 : 0;
            bool whole = (text.size() - from) % 2 == 0;
            for (size_t at = from; whole && at < text.size(); at += 2) {
                whole = text.compare(at, 2, "\x8D\x73") == 0;
            }
            EXPECT_TRUE(whole) << where << ", row " << row << " of " << rows << ": "
                               << text.substr(0, 16) << "...";
        }
        EXPECT_GT(rowsOfTheLine, 20) << where;
    };
    // Page by page down the line, the pages that the control holds moving along.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    int pages = 0;
    for (; pages < 1000; ++pages) {
        if (pages % 25 == 0) {
            rowsAreWhole("after " + std::to_string(pages) + " pages down");
        }
        GetScrollInfo(box, SB_VERT, &info);
        if (info.nPos + static_cast<int>(info.nPage) >= info.nMax) {
            break;
        }
        SendMessageA(box, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    EXPECT_GT(pages, 50);
    SendMessageA(box, WM_VSCROLL, SB_BOTTOM, 0);
    rowsAreWhole("at the end");

    // A selection across many pages, from a character's second half to the middle of another.
    const size_t lineStart = expected.find('x');
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(lineStart + 1),
                 static_cast<LPARAM>(lineStart + 150001));
    EmptyTheClipboard(Window());
    SendMessageA(box, WM_COPY, 0, 0);
    EXPECT_TRUE(ClipboardText(Window()) == expected.substr(lineStart + 1, 150000));
}

namespace {

// A plain EDIT control beside the box, with the box's styles, size and font and the same whole
// text: what another program would read from a plain edit control.
class PlainEdit {
  public:
    explicit PlainEdit(HWND box, const std::string& text) {
        RECT rect = {};
        GetWindowRect(box, &rect);
        MapWindowPoints(nullptr, GetParent(box), reinterpret_cast<POINT*>(&rect), 2);
        edit_ = CreateWindowExA(static_cast<DWORD>(GetWindowLongPtrA(box, GWL_EXSTYLE)), "EDIT", "",
                                static_cast<DWORD>(GetWindowLongPtrA(box, GWL_STYLE)) & ~WS_VISIBLE,
                                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                GetParent(box), nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(edit_, WM_SETFONT, SendMessageA(box, WM_GETFONT, 0, 0), FALSE);
        SendMessageA(edit_, EM_SETLIMITTEXT, 0, 0);
        SetWindowTextA(edit_, text.c_str());
    }
    ~PlainEdit() { DestroyWindow(edit_); }
    PlainEdit(const PlainEdit&) = delete;
    PlainEdit& operator=(const PlainEdit&) = delete;
    HWND Get() const { return edit_; }

  private:
    HWND edit_ = nullptr;
};

// EM_GETLINE into a buffer of `capacity` bytes (its first WORD), with guard bytes after it:
// what was returned, and every byte of the buffer and the guard afterwards.
std::pair<LRESULT, std::string> GetLine(HWND edit, WPARAM row, size_t capacity) {
    std::string buffer(std::max<size_t>(capacity, sizeof(WORD)) + 16, '#');
    const WORD size = static_cast<WORD>(capacity);
    std::memcpy(&buffer[0], &size, sizeof size);
    const LRESULT copied =
        SendMessageA(edit, EM_GETLINE, row, reinterpret_cast<LPARAM>(&buffer[0]));
    if (capacity < sizeof(WORD) && copied == 0) {
        buffer.replace(0, sizeof(WORD), sizeof(WORD), '#');  // the size word itself
    }
    return {copied, buffer};
}

}  // namespace

// Another program reads the rows of a paged box as it would read a plain edit control holding
// the whole text: the same row count, and for every row, also in the later pages, the same
// start, length and copy into buffers smaller than the row, as large and larger, never beyond
// them; rows out of range as a plain control answers them. A Log text of short lines, lines
// wider than the box with and without blanks, tab tables and a tabbed line wider than the box.
// (Under Wine a plain control wraps longer lines of words at uneven widths, which the box does
// not copy: the next test takes those.)
TEST_F(OutputBox, LineMessagesAnswerForTheWholeTextAsAPlainEditControl) {
    std::vector<std::string> scenario = {
        "repeat 50 A7 ",
        "out \\r\\n",
        "lines 400 50",
        "repeat 40 name\\tsize\\t12345\\tcrc\\tdeadbeef\\r\\n",
        "lines 100 190",
        "repeat 40 col\\t",
        "out end of the wide tabbed line\\r\\n",
        "lines 1200 40",
        "repeat 40 a\\tb\\tc\\r\\n",
        "lines 400 60",
    };
    RunScenario(scenario);
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    const std::string text = Text(IDC_OUTPUT);
    const PlainEdit plain(box, text);
    ASSERT_EQ(static_cast<size_t>(GetWindowTextLengthA(plain.Get())), text.size());

    const LRESULT rows = SendMessageA(plain.Get(), EM_GETLINECOUNT, 0, 0);
    ASSERT_GT(rows, 2000);  // several pages
    EXPECT_EQ(SendMessageA(box, EM_GETLINECOUNT, 0, 0), rows);
    int differences = 0;
    for (LRESULT row = 0; row < rows && differences < 10; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const LRESULT start = SendMessageA(plain.Get(), EM_LINEINDEX, row, 0);
        const LRESULT length = SendMessageA(plain.Get(), EM_LINELENGTH, start, 0);
        const bool same = SendMessageA(box, EM_LINEINDEX, row, 0) == start &&
                          SendMessageA(box, EM_LINELENGTH, start, 0) == length &&
                          SendMessageA(box, EM_LINEFROMCHAR, start, 0) == row &&
                          SendMessageA(box, EM_LINEFROMCHAR, start + length / 2, 0) ==
                              SendMessageA(plain.Get(), EM_LINEFROMCHAR, start + length / 2, 0);
        EXPECT_TRUE(same) << "the box: start " << SendMessageA(box, EM_LINEINDEX, row, 0)
                          << " length " << SendMessageA(box, EM_LINELENGTH, start, 0)
                          << "; a plain control: start " << start << " length " << length << ": "
                          << GetLine(plain.Get(), row, 300).second;
        differences += same ? 0 : 1;
        const size_t size = static_cast<size_t>(length);
        for (const size_t capacity : {size / 2, size, size + 8}) {
            const auto fromBox = GetLine(box, row, capacity);
            const auto fromPlain = GetLine(plain.Get(), row, capacity);
            EXPECT_EQ(fromBox.first, fromPlain.first) << "a buffer of " << capacity;
            EXPECT_LE(static_cast<size_t>(fromBox.first), capacity);
            EXPECT_EQ(fromBox.second.substr(0, static_cast<size_t>(fromBox.first)),
                      fromPlain.second.substr(0, static_cast<size_t>(fromPlain.first)))
                << "a buffer of " << capacity;
            // Nothing written beyond the buffer.
            EXPECT_EQ(fromBox.second.substr(std::max<size_t>(capacity, sizeof(WORD))),
                      std::string(16, '#'))
                << "a buffer of " << capacity;
        }
    }

    // Out of range, as a plain control answers.
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
    } outOfRange[] = {
        {"EM_LINEINDEX of the row after the last", EM_LINEINDEX, static_cast<WPARAM>(rows)},
        {"EM_LINEINDEX far beyond", EM_LINEINDEX, static_cast<WPARAM>(rows + 1000)},
        {"EM_LINELENGTH beyond the text", EM_LINELENGTH, text.size() + 10},
        {"EM_LINEFROMCHAR beyond the text", EM_LINEFROMCHAR, text.size() + 10},
        {"EM_LINEFROMCHAR of the text's end", EM_LINEFROMCHAR, text.size()},
    };
    for (const auto& c : outOfRange) {
        EXPECT_EQ(SendMessageA(box, c.message, c.wParam, 0),
                  SendMessageA(plain.Get(), c.message, c.wParam, 0))
            << c.what;
    }
    for (const WPARAM row : {static_cast<WPARAM>(rows), static_cast<WPARAM>(rows + 1000)}) {
        EXPECT_EQ(GetLine(box, row, 100), GetLine(plain.Get(), row, 100)) << "EM_GETLINE " << row;
    }

    // The caret's and the selection's rows (-1), with a selection over rows in later pages.
    const size_t from = text.size() / 2 + 7;
    const size_t to = text.size() * 3 / 4 + 3;
    for (const HWND edit : {box, plain.Get()}) {
        SendMessageA(edit, EM_SETSEL, from, to);
    }
    for (const UINT message : {EM_LINEINDEX, EM_LINELENGTH, EM_LINEFROMCHAR}) {
        EXPECT_EQ(SendMessageA(box, message, static_cast<WPARAM>(-1), 0),
                  SendMessageA(plain.Get(), message, static_cast<WPARAM>(-1), 0))
            << "message 0x" << std::hex << message << " with -1";
    }

    // The first row that shows, once pages further in: a row of the whole text, drawn at the
    // top of the box.
    for (int page = 0; page < 60; ++page) {
        SendMessageA(box, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    const LRESULT first = SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 60);
    const LRESULT firstStart = SendMessageA(box, EM_LINEINDEX, first, 0);
    RECT rect = {};
    SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(HIWORD(SendMessageA(box, EM_POSFROMCHAR, firstStart, 0)), rect.top);
    EXPECT_EQ(LOWORD(SendMessageA(box, EM_CHARFROMPOS, 0, MAKELPARAM(rect.left + 1, rect.top + 1))),
              static_cast<WORD>(firstStart));
}

// The rows that another program reads from a paged box are the rows it draws: they follow each
// other through the whole text (each row's copy is the text there, only line ends between
// them), each fits the box, and page after page each row that shows is drawn at the left edge,
// one row height below the one before. Long lines of words (which a plain control under Wine
// wraps at uneven widths), a line longer than a page, and a tabbed line longer than a page.
TEST_F(OutputBox, RowsThatLineMessagesGiveAreTheRowsTheBoxDraws) {
    RunScenario({"lines 300 50", "repeat 300 A7 ", "out \\r\\n", "repeat 800 A7 ", "out \\r\\n",
                 "lines 300 50", "repeat 12000 A7 ", "out \\r\\n", "repeat 150 x\\t", "out \\r\\n",
                 "lines 600 45"});
    const HWND box = Control(IDC_OUTPUT);
    ASSERT_TRUE(OutputBoxIsPaged(box));
    const std::string text = Text(IDC_OUTPUT);
    const LRESULT rows = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    ASSERT_GT(rows, 1000);

    RECT rect = {};
    SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    HDC dc = GetDC(box);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
    size_t end = 0;  // where the row before ended
    for (LRESULT row = 0; row < rows; ++row) {
        const LRESULT start = SendMessageA(box, EM_LINEINDEX, row, 0);
        const LRESULT length = SendMessageA(box, EM_LINELENGTH, start, 0);
        ASSERT_GE(start, 0) << "row " << row;
        const std::string between = text.substr(end, static_cast<size_t>(start) - end);
        ASSERT_TRUE(between.empty() || between == "\r\n" || between == "\n")
            << "row " << row << " starts at " << start << ", the one before ended at " << end;
        const std::string copy = GetLine(box, row, static_cast<size_t>(length)).second;
        ASSERT_EQ(copy.substr(0, static_cast<size_t>(length)),
                  text.substr(static_cast<size_t>(start), static_cast<size_t>(length)))
            << "row " << row;
        if (copy.find('\t') >= static_cast<size_t>(length)) {
            SIZE size = {};
            GetTextExtentPoint32A(dc, copy.data(), static_cast<int>(length), &size);
            EXPECT_LE(size.cx, rect.right - rect.left) << "row " << row;
        }
        end = static_cast<size_t>(start + length);
    }
    EXPECT_EQ(end, text.size());  // the last row is the empty one after the last line end
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);

    const int visible = VisibleRows();
    int stops = 0;
    for (LRESULT first = 0; first + visible < rows && stops < 400; ++stops) {
        first = SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0);
        for (int k = 0; k < visible && first + k < rows; ++k) {
            const LRESULT start = SendMessageA(box, EM_LINEINDEX, first + k, 0);
            if (static_cast<size_t>(start) == text.size()) {
                break;  // the empty last row, where no character is drawn
            }
            const LRESULT where = SendMessageA(box, EM_POSFROMCHAR, start, 0);
            ASSERT_EQ(static_cast<short>(LOWORD(where)), rect.left)
                << "row " << first + k << " at the top row " << first;
            ASSERT_EQ(static_cast<short>(HIWORD(where)), rect.top + k * metrics.tmHeight)
                << "row " << first + k << " at the top row " << first;
        }
        SendMessageA(box, WM_VSCROLL, SB_PAGEDOWN, 0);
        if (SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0) <= first) {
            break;
        }
    }
    EXPECT_GT(stops, 50);
}
