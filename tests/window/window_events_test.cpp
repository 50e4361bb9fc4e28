// The window's events through its real message handling: drops, Run and the poll, the
// help run, Ctrl+A, Esc and Enter, and the ends of the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/control_ids.h"
#include "runs/shared_state.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"
#include "window/window_events.h"

namespace {

const std::string kSeparator(80, '=');

std::string Listing(const std::vector<std::string>& paths) {
    std::string text = "Number Of Files To Process = " + std::to_string(paths.size()) + "\r\n\r\n";
    for (const std::string& path : paths) {
        text += path + "\r\n";
    }
    return text;
}

class WindowEvents : public MainWindowTest {
  protected:
    // Runs a batch of two files whose analyzer never ends by itself; returns the process id
    // of the first one, once it runs.
    DWORD StartBatchThatHangs() {
        const std::string hang =
            WriteScenario(folder_, "hang.scenario", {"pidfile " + PidFile(), "hang"});
        Drop({Widen(hang), Widen(hang)});
        SetWindowTextA(Control(IDC_OPTIONS), "-d;-cv");
        Click(IDC_RUN);
        DWORD analyzer = 0;
        EXPECT_TRUE(PumpUntil([&] { return (analyzer = ReadPidFile(PidFile(), 0)) != 0; }));
        EXPECT_TRUE(ProcessIsRunning(analyzer));
        return analyzer;
    }
    std::string PidFile() const { return folder_.File("analyzer.pid"); }

    TempFolder folder_{"nvx window"};
};

}  // namespace

TEST_F(WindowEvents, DropListsThePathsAndEnablesRun) {
    const std::string file = folder_.File("clip one.avi");
    WriteBytes(file, "RIFF");
    Drop({Widen(file)});
    EXPECT_EQ(Text(IDC_OUTPUT), Listing({file}));
    EXPECT_EQ(FileList, std::vector<std::string>{file});
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(WindowEvents, DropReplacesTheListAndTakesFoldersAsTheyAre) {
    const std::vector<std::string> three = {folder_.File("a"), folder_.File("b"),
                                            folder_.File("c")};
    Drop({Widen(three[0]), Widen(three[1]), Widen(three[2])});
    const std::vector<std::string> two = {folder_.Path(), folder_.File("not there.mkv")};
    Drop({Widen(two[0]), Widen(two[1])});
    EXPECT_EQ(FileList, two);
    EXPECT_EQ(Text(IDC_OUTPUT), Listing(two));
}

TEST_F(WindowEvents, DropOfNothingChangesNothing) {
    const std::string before = Text(IDC_OUTPUT);
    Drop({});
    EXPECT_EQ(Text(IDC_OUTPUT), before);
    EXPECT_TRUE(FileList.empty());
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(WindowEvents, DroppedNameOutsideTheAnsiCodePageStillOpens) {
    // Cyrillic and Japanese letters that a Western ANSI code page cannot hold.
    const std::wstring name = L"\x0424\x0438\x043B\x044C\x043C \x6620\x753B.avi";
    const std::wstring wide = Widen(folder_.Path()) + L"\\" + name;
    HANDLE created = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);

    Drop({wide});
    ASSERT_EQ(FileList.size(), 1u);
    const std::string path = FileList[0];
    EXPECT_EQ(path.find('?'), std::string::npos) << path;
    if (GetACP() != CP_UTF8) {
        EXPECT_EQ(path.find("\\nvx window"), std::string::npos)
            << "expected the short form of the path: " << path;
    }
    HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(opened, INVALID_HANDLE_VALUE) << path;
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
    }
    EXPECT_EQ(Text(IDC_OUTPUT), Listing({path}));
}

TEST_F(WindowEvents, RunCarriesABatchThroughToTheLogText) {
    const std::string first = folder_.File("first.avi");
    const std::string second = folder_.File("second file.mp4");
    Drop({Widen(first), Widen(second)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d;-cv");

    Click(IDC_RUN);
    EXPECT_EQ(Text(IDC_OUTPUT), "Processing 2 files using Nolvex Analyzer ...");
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
    ASSERT_TRUE(PumpUntil([] { return !BatchIsRunning(); }, 60000));

    const std::string trailer = "\r\n[NVX Exit Code = 0]\r\n\r\n";
    const std::string expected =
        "[Number Of Files Processed By NVX = 2]\r\n\r\n" + kSeparator + "\r\n\r\n" +
        "option=-d path=" + first + "\r\n" + trailer + "option=-cv path=" + first + "\r\n" +
        trailer + kSeparator + "\r\n\r\n" + "option=-d path=" + second + "\r\n" + trailer +
        "option=-cv path=" + second + "\r\n" + trailer + kSeparator + "\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), expected);
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));

    // Another batch needs another drop.
    Drop({Widen(first)});
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(WindowEvents, NoTextOfTheWorkerReplacesTheFinishedLogText) {
    // The worker's last text is a failure message, posted right before its end; the poll
    // that sees the end comes before the window has handled that text.
    const std::string failing = WriteScenario(folder_, "failing.scenario", {"exit 0xFFFFFFFD"});
    Drop({Widen(failing)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    Click(IDC_RUN);
    const DWORD start = GetTickCount();
    while (BatchIsRunning() && GetTickCount() - start < 30000) {
        Sleep(20);
        // The poll's timer message, handled without looking at the queue.
        SendMessageA(Window(), WM_TIMER, ID_TIMER_POLL, 0);
    }
    ASSERT_FALSE(BatchIsRunning()) << "the batch did not end while the window looked at nothing";
    const std::string logText = "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator +
                                "\r\n\r\n\r\n[NVX Exit Code = -3]\r\n\r\n" + kSeparator +
                                "\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), logText);
    Pump();
    EXPECT_EQ(Text(IDC_OUTPUT), logText);
}

TEST_F(WindowEvents, RunWithOneFileSaysFiles) {
    Drop({Widen(folder_.File("only.avi"))});
    Click(IDC_RUN);
    EXPECT_EQ(Text(IDC_OUTPUT), "Processing 1 files using Nolvex Analyzer ...");
    ASSERT_TRUE(PumpUntil([] { return !BatchIsRunning(); }, 60000));
}

TEST_F(WindowEvents, DropsAndHelpWaitWhileABatchRuns) {
    const std::string slow = WriteScenario(folder_, "slow.scenario", {"sleep 1500", "out slow"});
    Drop({Widen(slow)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    Click(IDC_RUN);
    ASSERT_TRUE(BatchIsRunning());

    Drop({Widen(folder_.File("late.avi"))});
    Click(IDC_HELP);
    SendMessageA(Window(), WM_COMMAND, IDC_RUN, 0);  // a click that was already queued
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
    EXPECT_EQ(Text(IDC_OUTPUT).find("Number Of Files To Process"), std::string::npos);

    ASSERT_TRUE(PumpUntil([] { return !BatchIsRunning(); }, 60000));
    EXPECT_EQ(Text(IDC_OUTPUT), "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator +
                                    "\r\n\r\nslow\r\n[NVX Exit Code = 0]\r\n\r\n" + kSeparator +
                                    "\r\n\r\n");
    EXPECT_TRUE(FileList.empty());
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(WindowEvents, HelpShowsTheAnalyzersUsage) {
    Click(IDC_HELP);
    EXPECT_EQ(
        Text(IDC_OUTPUT),
        "Stand-in NVX usage:\rNVX.EXE <option> \"<file>\"\r\n\r\n[NVX Exit Code = 0]\r\n\r\n");
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(WindowEvents, CtrlAInTheOptionsBoxSelectsTheOutput) {
    Drop({Widen(folder_.File("a.avi"))});
    HWND options = Control(IDC_OPTIONS);
    SetWindowTextA(options, "-d;-cv");
    SetFocus(options);
    SendMessageA(options, EM_SETSEL, 2, 2);
    // What the keyboard makes of Ctrl+A: the character code 1, through the program's loop.
    PostMessageA(options, WM_CHAR, 1, 0);
    Pump();

    DWORD start = 1, end = 0;
    SendMessageA(Control(IDC_OUTPUT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(Text(IDC_OUTPUT).size()));
    EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
    DWORD optionsStart = 0, optionsEnd = 0;
    SendMessageA(options, EM_GETSEL, reinterpret_cast<WPARAM>(&optionsStart),
                 reinterpret_cast<LPARAM>(&optionsEnd));
    EXPECT_EQ(optionsStart, 2u);
    EXPECT_EQ(optionsEnd, 2u);
    EXPECT_EQ(GetFocus(), options);
}

TEST_F(WindowEvents, CtrlAKeysInTheOptionsBoxSelectTheOutputOnly) {
    Drop({Widen(folder_.File("a.avi"))});
    HWND options = Control(IDC_OPTIONS);
    SetWindowTextA(options, "-d;-cv");
    SetForegroundWindow(Window());
    SetFocus(options);
    SendMessageA(options, EM_SETSEL, 2, 2);
    Pump();

    // Real key presses, as the keyboard makes them.
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_CONTROL, 'A', 'A', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    const DWORD outputLength = static_cast<DWORD>(Text(IDC_OUTPUT).size());
    const auto selection = [](HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::make_pair(start, end);
    };
    EXPECT_TRUE(
        PumpUntil([&] { return selection(Control(IDC_OUTPUT)).second == outputLength; }, 5000));
    EXPECT_EQ(selection(Control(IDC_OUTPUT)), std::make_pair(DWORD{0}, outputLength));
    EXPECT_EQ(selection(options), std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
}

// Key presses as the keyboard makes them, each pressed and released in turn, through the
// program's loop.
void PressKeys(std::initializer_list<WORD> codes) {
    std::vector<INPUT> keys;
    for (WORD code : codes) {
        for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT key = {};
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = code;
            key.ki.dwFlags = flags;
            keys.push_back(key);
        }
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)), keys.size());
}

// Run is disabled at start and by itself: from the focus it has, the focus goes to the
// options box, which keeps the selection the user left in it; from a focus elsewhere (a
// command sent by another program) nothing moves.
TEST_F(WindowEvents, RunMovesTheFocusOnlyOffItself) {
    EXPECT_EQ(GetFocus(), Control(IDC_OPTIONS)) << "at start";
    const struct {
        const char* what;
        int focusedId;
        bool pressSpace;  // else a WM_COMMAND sent to the window, as automation sends it
        int focusAfterId;
    } cases[] = {
        {"Space on Run", IDC_RUN, true, IDC_OPTIONS},
        {"Run sent while Exit has the focus", IDC_EXIT, false, IDC_EXIT},
    };
    const HWND options = Control(IDC_OPTIONS);
    for (const auto& c : cases) {
        Drop({Widen(folder_.File("clip.avi"))});
        SetWindowTextA(options, "-d;-cv");
        SetForegroundWindow(Window());
        SetFocus(options);
        SendMessageA(options, EM_SETSEL, 2, 4);
        SetFocus(Control(c.focusedId));
        Pump();
        if (c.pressSpace) {
            PressKeys({VK_SPACE});
        } else {
            SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_RUN, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Control(IDC_RUN)));
        }
        EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(Control(IDC_RUN)); }, 5000)) << c.what;
        EXPECT_EQ(GetFocus(), Control(c.focusAfterId)) << c.what;
        DWORD start = 0, end = 0;
        SendMessageA(options, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 2u) << c.what;
        EXPECT_EQ(end, 4u) << c.what;
        ASSERT_TRUE(PumpUntil([] { return !BatchIsRunning(); }, 60000)) << c.what;
    }
}

TEST_F(WindowEvents, EscapeAndEnterDoNothing) {
    HWND options = Control(IDC_OPTIONS);
    SetFocus(options);
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        PostMessageA(options, WM_KEYDOWN, key, 1);
        PostMessageA(options, WM_KEYUP, key, 0xC0000001);
        Pump();
        EXPECT_TRUE(IsWindow(Window())) << key;
    }
    SendMessageA(Window(), WM_COMMAND, IDOK, 0);
    SendMessageA(Window(), WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_TRUE(IsWindow(Window()));
    EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
}

TEST_F(WindowEvents, CloseCommandEndsTheWindow) {
    SendMessageA(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(Window()));
}

namespace {

// What other programs send to close this one, during a batch whose analyzer never ends.
struct CloseRequest {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;  // else sent
};

void PrintTo(const CloseRequest& request, std::ostream* out) {
    *out << request.name;
}

class WindowCloseRequest : public WindowEvents,
                           public ::testing::WithParamInterface<CloseRequest> {};

}  // namespace

// WM_CLOSE ends the window as the caption's close does, and the program's end then stops the
// batch. A session's end stops the batch and ends the analyzer's tree before WM_ENDSESSION
// returns: the system may end the process right after that.
TEST_P(WindowCloseRequest, DuringABatchEndsTheWindowTheAnalyzerAndTheWorker) {
    const CloseRequest& request = GetParam();
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);
    if (request.message == WM_ENDSESSION) {
        EXPECT_EQ(SendMessageA(Window(), WM_QUERYENDSESSION, 0, request.lParam), TRUE);
        EXPECT_TRUE(ProcessIsRunning(analyzer)) << "a session's end may still be cancelled";
    }
    if (request.posted) {
        PostMessageA(Window(), request.message, request.wParam, request.lParam);
        Pump();
    } else {
        SendMessageA(Window(), request.message, request.wParam, request.lParam);
    }
    EXPECT_FALSE(IsWindow(Window()));
    if (request.message != WM_ENDSESSION) {
        StopWorkerAndReleaseState();  // as the program's end does, after the loop
    }
    EXPECT_FALSE(ProcessIsRunning(analyzer));
    EXPECT_FALSE(BatchIsRunning());
    EXPECT_TRUE(LogText.empty());
    EXPECT_TRUE(FileList.empty());
    EXPECT_EQ(ReadPidFile(PidFile(), 0), analyzer);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WindowCloseRequest,
    ::testing::Values(
        CloseRequest{"WmClosePosted", WM_CLOSE, 0, 0, true},
        CloseRequest{"WmCloseSent", WM_CLOSE, 0, 0, false},
        CloseRequest{"RestartManager", WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, false},
        CloseRequest{"Logoff", WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF), false},
        CloseRequest{"Shutdown", WM_ENDSESSION, TRUE, 0, false}),
    [](const ::testing::TestParamInfo<CloseRequest>& info) { return info.param.name; });

TEST_F(WindowEvents, CancelledSessionEndLeavesTheBatchRunning) {
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);
    EXPECT_EQ(SendMessageA(Window(), WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
    SendMessageA(Window(), WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP);
    Pump();
    EXPECT_TRUE(IsWindow(Window()));
    EXPECT_TRUE(BatchIsRunning());
    EXPECT_TRUE(ProcessIsRunning(analyzer));
}

TEST_F(WindowEvents, ExitDuringALongBatchEndsTheAnalyzerAndTheWorker) {
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);

    Click(IDC_EXIT);
    EXPECT_FALSE(IsWindow(Window()));
    StopWorkerAndReleaseState();
    EXPECT_FALSE(BatchIsRunning());
    EXPECT_FALSE(ProcessIsRunning(analyzer));
    EXPECT_TRUE(LogText.empty());
    EXPECT_TRUE(FileList.empty());
    // The worker stopped before its next run: no second analyzer wrote the pid file anew.
    EXPECT_EQ(ReadPidFile(PidFile(), 0), analyzer);
}
