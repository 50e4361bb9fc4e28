// The batch's progress through the real window: the texts the output box is given (every
// WM_SETTEXT it gets, recorded by a subclass), at most about ten a second however fast the
// worker posts them, failures and the last file's text at once, the Log text as it always
// was; and what the window asks of its taskbar button, recorded by a button of the test's own.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/control_ids.h"
#include "window/output_box.h"
#include "window/posted_box_text.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"
#include "window/batch_progress.h"
#include "window/main_window_state.h"
#include "window/taskbar_progress.h"

namespace {

const std::string kSeparator(80, '=');
const std::string kTrailer0 = "\r\n[NVX Exit Code = 0]\r\n\r\n";

// Every text given to the output box with WM_SETTEXT, in order.
std::vector<std::string> boxTexts;
WNDPROC boxProc = nullptr;

LRESULT CALLBACK RecordingBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        boxTexts.push_back(reinterpret_cast<const char*>(lParam));
    }
    return CallWindowProcA(boxProc, box, message, wParam, lParam);
}

// What the window asked of its taskbar button, in order.
class RecordingButton : public TaskbarButton {
  public:
    explicit RecordingButton(std::vector<std::string>& calls) : calls_(calls) {}
    void Created() override { calls_.push_back("created"); }
    void ShowProgress(int32_t done, int32_t total) override {
        calls_.push_back("progress " + std::to_string(done) + " of " + std::to_string(total));
    }
    void ShowError() override { calls_.push_back("error"); }
    void Clear() override { calls_.push_back("clear"); }
    void Flash() override { calls_.push_back("flash"); }

  private:
    std::vector<std::string>& calls_;
};

BoxText Progress(int32_t file, int32_t files) {
    return {"Processing file #" + std::to_string(file) + " of " + std::to_string(files),
            BoxText::Kind::kProgress, file, files};
}
// The file that a text of Progress names.
int32_t FileOf(const std::string& progressText) {
    return std::stoi(progressText.substr(std::string("Processing file #").size()));
}
BoxText Failure(int32_t file, int32_t files) {
    return {"Execution canceled (time out) " + std::to_string(file), BoxText::Kind::kFailure, file,
            files};
}

class BatchProgress : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        boxTexts.clear();
        boxProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            Control(IDC_OUTPUT), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingBoxProc)));
        State().taskbar.UseButton(std::make_unique<RecordingButton>(buttonCalls_));
    }

    MainWindowState& State() { return *MainWindowStateOf(Window()); }

    // A fresh pace with this interval, as at the program's start.
    void ResetPace(DWORD intervalMs) {
        KillTimer(Window(), ID_TIMER_BOX_TEXT);
        State().boxTextPace = BoxTextPace{};
        State().boxTextPace.intervalMs = intervalMs;
    }

    void Post(const BoxText& text) { PostBoxText(Window(), text); }

    // Makes `window` the one in front, as a click on it would.
    static void BringToFront(HWND window) {
        SetForegroundWindow(window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
    }

    // The Log text of a batch over `files` with the option -d, each of which the stand-in
    // echoes, and the ones in `outputs` (by index) that put this output in its place.
    std::string EchoedLog(const std::vector<std::string>& files,
                          const std::vector<std::string>& outputs) {
        std::string log = "[Number Of Files Processed By NVX = " + std::to_string(files.size()) +
                          "]\r\n\r\n" + kSeparator + "\r\n\r\n";
        for (size_t i = 0; i < files.size(); ++i) {
            log += i < outputs.size() && !outputs[i].empty()
                       ? outputs[i]
                       : "option=-d path=" + files[i] + "\r\n" + kTrailer0;
            log += kSeparator + "\r\n\r\n";
        }
        return log;
    }

    TempFolder folder_{"nvx progress"};
    std::vector<std::string> buttonCalls_;
};

struct Burst {
    HWND window;
    DWORD forMs;
    int32_t last = 0;
};

// Posts one progress text after another, as fast as a batch of tiny files would, for a while.
DWORD WINAPI PostProgressTexts(void* param) {
    Burst& burst = *static_cast<Burst*>(param);
    const ULONGLONG start = GetTickCount64();
    for (int32_t file = 1; GetTickCount64() - start < burst.forMs; ++file) {
        PostBoxText(burst.window, Progress(file, 1000000));
        burst.last = file;
        Sleep(1);
    }
    return 0;
}

}  // namespace

TEST_F(BatchProgress, ABurstOfProgressTextsShowsAboutTenASecondAndEndsWithTheNewest) {
    Burst burst{Window(), 1500};
    const ULONGLONG start = GetTickCount64();
    UniqueHandle worker(CreateThread(nullptr, 0, PostProgressTexts, &burst, 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(
        PumpUntil([&] { return WaitForSingleObject(worker.Get(), 0) == WAIT_OBJECT_0; }, 60000));
    const ULONGLONG elapsedMs = GetTickCount64() - start;
    const size_t shownDuring = boxTexts.size();

    // Shown along the way, but far fewer than came: about one a 100 ms (up to twice that
    // allowed for a coarse clock), where every one would be hundreds.
    EXPECT_GE(shownDuring, 2u);
    EXPECT_LE(shownDuring, elapsedMs / 50 + 2) << "in " << elapsedMs << " ms";
    EXPECT_GT(burst.last, static_cast<int32_t>(4 * shownDuring)) << "hardly any texts came";
    // The newest shows when the interval ends, and the texts came in their order.
    const std::string newest = Progress(burst.last, 1000000).text;
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_OUTPUT) == newest; }, 10000))
        << "the newest text was not shown: " << Text(IDC_OUTPUT);
    for (size_t i = 1; i < boxTexts.size(); ++i) {
        EXPECT_LT(FileOf(boxTexts[i - 1]), FileOf(boxTexts[i])) << "at " << i;
    }
}

// What shows at once and what waits for the interval to end, right after a first text was
// shown. The interval is long here, so that a slow machine cannot make a text come late.
TEST_F(BatchProgress, FailuresTheLastFilesTextAndOtherTextsShowAtOnceProgressWaits) {
    const BoxText help{"the analyzer's usage"};
    const struct {
        const char* name;
        BoxText first;
        BoxText then;
        bool waits;
    } cases[] = {
        {"a progress text within the interval waits", Progress(1, 10), Progress(2, 10), true},
        {"a failure message shows at once", Progress(1, 10), Failure(1, 10), false},
        {"the last file's progress text shows at once", Progress(9, 10), Progress(10, 10), false},
        {"any other text shows at once", Progress(1, 10), help, false},
        {"after a failure message the next progress text waits: the message stays", Failure(1, 10),
         Progress(2, 10), true},
    };
    for (const auto& c : cases) {
        ResetPace(2000);
        boxTexts.clear();
        Post(c.first);
        Pump();
        ASSERT_EQ(Text(IDC_OUTPUT), c.first.text) << c.name << ": the first text of all waited";
        Post(c.then);
        Pump();
        EXPECT_EQ(Text(IDC_OUTPUT), c.waits ? c.first.text : c.then.text) << c.name;
        if (c.waits) {
            EXPECT_TRUE(PumpUntil([&] { return Text(IDC_OUTPUT) == c.then.text; }, 10000))
                << c.name << ": the held text was not shown when the interval ended";
        }
        EXPECT_EQ(boxTexts, (std::vector<std::string>{c.first.text, c.then.text})) << c.name;
    }
}

TEST_F(BatchProgress, ATextShownAtOnceDropsTheOlderOneThatWaits) {
    ResetPace(2000);
    Post(Progress(1, 10));
    Pump();
    Post(Progress(2, 10));
    Pump();
    ASSERT_TRUE(State().boxTextPace.held) << "the second text did not wait";
    Post(Failure(2, 10));
    Pump();
    EXPECT_EQ(Text(IDC_OUTPUT), Failure(2, 10).text);
    EXPECT_FALSE(State().boxTextPace.held) << "an older text still waits to replace the failure";
    EXPECT_EQ(boxTexts, (std::vector<std::string>{Progress(1, 10).text, Failure(2, 10).text}));
}

// A real batch: the last file's progress text and the failure of its run come right before
// the Log text, as they did when every text was shown, and the Log text is the same.
TEST_F(BatchProgress, ABatchShowsItsLastProgressTextAndFailureThenTheSameLogText) {
    std::vector<std::string> files;
    for (int i = 1; i <= 8; ++i) {
        files.push_back(folder_.File("clip " + std::to_string(i) + ".avi"));
    }
    // The failing run lasts long enough for its progress text to be taken before it ends.
    files.push_back(WriteScenario(folder_, "failing.scenario", {"sleep 300", "exit 0xFFFFFFFD"}));
    std::vector<std::wstring> dropped;
    for (const std::string& file : files) {
        dropped.push_back(Widen(file));
    }
    Drop(dropped);
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    boxTexts.clear();
    RunBatchToEnd();

    std::vector<std::string> outputs(files.size());
    outputs.back() = "\r\n[NVX Exit Code = -3]\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), EchoedLog(files, outputs));
    const std::string commandLine =
        BatchCommandLine(FindProgramFolder().shortForm, "-d", files.back());
    ASSERT_GE(boxTexts.size(), 3u);
    EXPECT_EQ(boxTexts.front(), "Processing 9 files using Nolvex Analyzer ...");
    EXPECT_EQ(boxTexts[boxTexts.size() - 2], "Processing file #9 of 9:\r\n" + files.back());
    EXPECT_EQ(boxTexts.back(), "Execution canceled (time out)\r\n" + commandLine + "\r\n");
    // Nothing waits to come after the Log text.
    EXPECT_FALSE(State().boxTextPace.held);
}

// What the taskbar button is asked during real batches whose runs each take a while, so that
// every file's progress text shows: the share done file by file, red from a failure on,
// cleared at the end, and one flash when the window is not in front.
TEST_F(BatchProgress, TheTaskbarButtonFollowsTheBatchAndFlashesWhenTheWindowIsBehind) {
    TestWindow other;
    ShowWindow(other.Handle(), SW_SHOW);
    const struct {
        const char* name;
        bool lastFails;
        bool inFront;
        std::vector<std::string> calls;
    } cases[] = {
        {"in front",
         false,
         true,
         {"progress 0 of 3", "progress 1 of 3", "progress 2 of 3", "clear"}},
        {"behind another window",
         false,
         false,
         {"progress 0 of 3", "progress 1 of 3", "progress 2 of 3", "clear", "flash"}},
        {"a failed run",
         true,
         true,
         {"progress 0 of 3", "progress 1 of 3", "progress 2 of 3", "error", "clear"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> dropped;
        for (int i = 1; i <= 3; ++i) {
            const bool fails = c.lastFails && i == 3;
            dropped.push_back(Widen(WriteScenario(folder_, std::to_string(i) + ".scenario",
                                                  {"sleep 250", "out file " + std::to_string(i),
                                                   fails ? "exit 0xFFFFFFFD" : "exit 0"})));
        }
        Drop(dropped);
        SetWindowTextA(Control(IDC_OPTIONS), "-d");
        buttonCalls_.clear();
        Click(IDC_RUN);
        // The user goes to another window, or stays, while the batch runs.
        BringToFront(c.inFront ? Window() : other.Handle());
        ASSERT_EQ(GetForegroundWindow(), c.inFront ? Window() : other.Handle()) << c.name;
        ASSERT_TRUE(BatchIsRunning(Window())) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000)) << c.name;
        EXPECT_EQ(buttonCalls_, c.calls) << c.name;
    }
}

// A button that the shell makes anew during a batch (Explorer restarted) is shown the batch
// as it stands.
TEST_F(BatchProgress, AButtonMadeAnewDuringABatchShowsItAgain) {
    const std::string slow = WriteScenario(folder_, "slow.scenario", {"sleep 3000", "out slow"});
    Drop({Widen(folder_.File("first.avi")), Widen(slow), Widen(folder_.File("last.avi"))});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    Click(IDC_RUN);
    const std::vector<std::string> before = {"progress 0 of 3", "progress 1 of 3"};
    ASSERT_TRUE(PumpUntil([&] { return buttonCalls_ == before; }, 30000))
        << "the second file's run did not begin";
    SendMessageA(Window(), TaskbarButtonCreatedMessage(), 0, 0);
    EXPECT_EQ(buttonCalls_, (std::vector<std::string>{"progress 0 of 3", "progress 1 of 3",
                                                      "created", "progress 1 of 3"}));
    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000));
}

// The shell's own button on the real window: made only once the shell says that the button
// exists, and gone with the window, COM's apartment with it. (Wine makes the taskbar list,
// whose calls do nothing there; it sends no "TaskbarButtonCreated", so the test sends it as
// Explorer would.)
class ShellTaskbar : public MainWindowTest {};

TEST_F(ShellTaskbar, IsMadeWhenTheShellSaysTheButtonExistsAndGoesWithTheWindow) {
    const auto* button =
        dynamic_cast<const ShellTaskbarButton*>(MainWindowStateOf(Window())->taskbar.Button());
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->HasTaskbarList());
    const UINT created = RegisterWindowMessageA("TaskbarButtonCreated");
    ASSERT_NE(created, 0u);
    SendMessageA(Window(), created, 0, 0);
    EXPECT_TRUE(button->HasTaskbarList());
    SendMessageA(Window(), created, 0, 0);  // as after Explorer restarted
    EXPECT_TRUE(button->HasTaskbarList());

    TempFolder folder("nvx taskbar");
    const std::string file = folder.File("clip.avi");
    Drop({Widen(file)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    RunBatchToEnd();
    EXPECT_EQ(Text(IDC_OUTPUT), "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator +
                                    "\r\n\r\noption=-d path=" + file + "\r\n" + kTrailer0 +
                                    kSeparator + "\r\n\r\n");

    SendMessageA(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_FALSE(IsWindow(Window()));
    // The window's thread has left the single-threaded apartment: it could enter another.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(init, S_OK);
    if (SUCCEEDED(init)) {
        CoUninitialize();
    }
}
