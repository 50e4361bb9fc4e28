// RunCaptured against real child processes through real pipes: the stand-in analyzer does
// what each scenario file says. And the trailer that follows every completed run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runs/analyzer_stop.h"
#include "runs/captured_run.h"
#include "runs/control_ids.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"

namespace {

constexpr DWORD kLongTimeoutMs = 60000;

class CapturedRun : public ::testing::Test {
  protected:
    int32_t Run(const std::vector<std::string>& scenario, std::string& log,
                DWORD timeoutMs = kLongTimeoutMs) {
        const std::string path = WriteScenario(folder_, "run.scenario", scenario);
        return RunCaptured(StandInPath().c_str(), "NVX.EXE run \"" + path + "\"",
                           folder_.Path().c_str(), log, timeoutMs);
    }
    std::string Pid(const std::string& name) { return folder_.File(name); }
    // "NVX.EXE " OPTION " \"" scenario path "\"", with the option padded so that the whole
    // command line has exactly `length` characters.
    std::string CommandLineOfLength(const std::vector<std::string>& scenario, size_t length) {
        const std::string path = WriteScenario(folder_, "long.scenario", scenario);
        const std::string frame = "NVX.EXE  \"" + path + "\"";
        return "NVX.EXE " + std::string(length - frame.size(), 'o') + " \"" + path + "\"";
    }

    TempFolder folder_;
};

std::string OemToAnsiOnce(const std::string& oem) {
    std::wstring wide(oem.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_OEMCP, 0, oem.data(), static_cast<int>(oem.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    std::string ansi(wide.size() * 2, '\0');
    ansi.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &ansi[0],
                                    static_cast<int>(ansi.size()), nullptr, nullptr));
    return ansi;
}

void EndProcess(DWORD pid) {
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (process.IsValid()) {
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), 5000);
    }
}

// Reads the text of `box` 50 times a second from a thread of its own for as long as it lives,
// as automation tools, screen readers and test drivers read a window: each read is work for
// the box's thread, this program's.
class BoxReader {
  public:
    explicit BoxReader(HWND box) : box_(box), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = UniqueHandle(CreateThread(nullptr, 0, &BoxReader::Read, this, 0, nullptr));
    }
    // A read waits for this thread: keep answering until the reader has seen the stop.
    ~BoxReader() {
        SetEvent(stop_.Get());
        PumpMessagesUntilSignalled(thread_.Get(), 30000);
    }
    BoxReader(const BoxReader&) = delete;
    BoxReader& operator=(const BoxReader&) = delete;
    bool Started() const { return thread_.IsValid(); }
    unsigned long Reads() const { return reads_; }

  private:
    static DWORD WINAPI Read(void* param) {
        BoxReader& self = *static_cast<BoxReader*>(param);
        std::vector<char> text(1 << 16);
        while (WaitForSingleObject(self.stop_.Get(), 20) == WAIT_TIMEOUT) {
            DWORD_PTR copied = 0;
            if (SendMessageTimeoutA(self.box_, WM_GETTEXT, text.size(),
                                    reinterpret_cast<LPARAM>(text.data()), SMTO_BLOCK, 5000,
                                    &copied)) {
                ++self.reads_;
            }
        }
        return 0;
    }

    HWND box_;
    UniqueHandle stop_;
    UniqueHandle thread_;
    volatile unsigned long reads_ = 0;
};

// RunCaptured on a thread of its own, as the batch runs it, while the caller's thread keeps
// its window answering.
class RunOnAThread {
  public:
    RunOnAThread(const std::string& commandLine, const std::string& folder, DWORD timeoutMs)
        : commandLine_(commandLine), folder_(folder), timeoutMs_(timeoutMs) {
        thread_ = UniqueHandle(CreateThread(nullptr, 0, &RunOnAThread::Run, this, 0, nullptr));
    }
    ~RunOnAThread() { EndsWithin(0); }
    RunOnAThread(const RunOnAThread&) = delete;
    RunOnAThread& operator=(const RunOnAThread&) = delete;

    // Pumps this thread's messages until the run has ended, at most `boundMs`; a run still
    // going then is stopped, and false returned.
    bool EndsWithin(DWORD boundMs) {
        const bool ended = PumpMessagesUntilSignalled(thread_.Get(), boundMs);
        if (!ended) {
            RequestAnalyzerStop();
            PumpMessagesUntilSignalled(thread_.Get(), 30000);
            ClearAnalyzerStop();
        }
        return ended;
    }
    int32_t result = 0;
    std::string log;
    DWORD elapsedMs = 0;

  private:
    static DWORD WINAPI Run(void* param) {
        RunOnAThread& self = *static_cast<RunOnAThread*>(param);
        const DWORD start = GetTickCount();
        self.result = RunCaptured(StandInPath().c_str(), self.commandLine_, self.folder_.c_str(),
                                  self.log, self.timeoutMs_);
        self.elapsedMs = GetTickCount() - start;
        return 0;
    }

    std::string commandLine_;
    std::string folder_;
    DWORD timeoutMs_;
    UniqueHandle thread_;
};

}  // namespace

TEST_F(CapturedRun, AppendsOutputAndTrailerWithTheExitCodeAsSigned) {
    const struct {
        const char* exitLine;
        int32_t result;
        const char* trailerCode;
    } cases[] = {
        {"exit 0", 0, "0"},
        {"exit 7", 7, "7"},
        {"exit 0xFFFFFFFF", -1, "-1"},
        {"exit 0x80000000", INT32_MIN, "-2147483648"},
        {"exit 259", kRunTimedOut, "259"},  // reads as still running
    };
    for (const auto& c : cases) {
        std::string log = "earlier\r\n";
        EXPECT_EQ(Run({"out line\\r\\n", c.exitLine}, log), c.result) << c.exitLine;
        EXPECT_EQ(log, std::string("earlier\r\nline\r\n\r\n[NVX Exit Code = ") + c.trailerCode +
                           "]\r\n\r\n")
            << c.exitLine;
    }
}

TEST_F(CapturedRun, SilentChildAddsExactlyTheTrailer) {
    std::string log;
    EXPECT_EQ(Run({}, log), 0);
    EXPECT_EQ(log, "\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, MissingProgramLeavesTheLogUnchanged) {
    std::string log = "kept";
    const std::string missing = folder_.File("no such program.exe");
    EXPECT_EQ(RunCaptured(missing.c_str(), "x", folder_.Path().c_str(), log, 1000),
              kRunCouldNotStart);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));  // CreateProcessA's
    EXPECT_EQ(RunCaptured(nullptr, "\"" + missing + "\" -d", nullptr, log, 1000),
              kRunCouldNotStart);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(log, "kept");
}

TEST_F(CapturedRun, KeepsStdoutAndStderrInTheOrderWritten) {
    std::string log;
    EXPECT_EQ(Run({"out one ", "sleep 50", "err two ", "sleep 50", "out three", "err !"}, log), 0);
    EXPECT_EQ(log, "one two three!\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, ZeroByteEndsOnlyItsOwnRead) {
    std::string log;
    EXPECT_EQ(Run({"out ab\\0cd", "sleep 200", "out ef"}, log), 0);
    EXPECT_EQ(log, "abef\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, CapturesLargeOutputWhole) {
    std::string log;
    EXPECT_EQ(Run({"fill 5000000 4096"}, log), 0);
    const std::string trailer = "\r\n[NVX Exit Code = 0]\r\n\r\n";
    ASSERT_EQ(log.size(), 5000000u + trailer.size());
    EXPECT_EQ(log.substr(0, 12), "0123456789ab");
    EXPECT_EQ(log.substr(log.size() - trailer.size()), trailer);
}

TEST_F(CapturedRun, SilentHangingChildTimesOutWithItsOutputKept) {
    std::string log;
    EXPECT_EQ(Run({"pidfile " + Pid("child.pid"), "out partial", "hang"}, log, 500), kRunTimedOut);
    EXPECT_EQ(log, "partial\r\n[NVX Exit Code = 259]\r\n\r\n");
    const DWORD child = ReadPidFile(Pid("child.pid"));
    ASSERT_NE(child, 0u);
    EXPECT_FALSE(ProcessIsRunning(child));
}

TEST_F(CapturedRun, OutputResetsTheIdleClock) {
    // Writes for well over the time-out, never pausing as long as the time-out.
    std::vector<std::string> scenario;
    for (int i = 0; i < 12; ++i) {
        scenario.push_back("out .");
        scenario.push_back("sleep 100");
    }
    std::string log;
    EXPECT_EQ(Run(scenario, log, 400), 0);
    EXPECT_EQ(log, "............\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, ChildThatClosesItsOutputAndRunsOnIsEnded) {
    std::string log;
    EXPECT_EQ(Run({"pidfile " + Pid("child.pid"), "out before", "close", "sleep 20000"}, log, 500),
              kRunTimedOut);
    EXPECT_EQ(log, "before\r\n[NVX Exit Code = 259]\r\n\r\n");
    EXPECT_FALSE(ProcessIsRunning(ReadPidFile(Pid("child.pid"))));
}

TEST_F(CapturedRun, TimeOutAlsoEndsWhatTheChildStarted) {
    const std::string grandchild =
        WriteScenario(folder_, "grandchild.scenario", {"pidfile " + Pid("grandchild.pid"), "hang"});
    std::string log;
    EXPECT_EQ(Run({"spawn " + grandchild, "out started", "hang"}, log, 500), kRunTimedOut);
    EXPECT_EQ(log, "started\r\n[NVX Exit Code = 259]\r\n\r\n");
    const DWORD pid = ReadPidFile(Pid("grandchild.pid"));
    ASSERT_NE(pid, 0u);
    EXPECT_FALSE(ProcessIsRunning(pid));
}

TEST_F(CapturedRun, ProcessStartedByTheChildCannotHoldTheRunOpen) {
    // The grandchild inherits the pipe and outlives the child by far; the run ends with the
    // child, and what the child left running is left alone.
    const std::string grandchild = WriteScenario(
        folder_, "grandchild.scenario", {"pidfile " + Pid("grandchild.pid"), "sleep 30000"});
    std::string log;
    EXPECT_EQ(Run({"spawn " + grandchild, "out parent done", "exit 5"}, log), 5);
    EXPECT_EQ(log, "parent done\r\n[NVX Exit Code = 5]\r\n\r\n");
    const DWORD pid = ReadPidFile(Pid("grandchild.pid"));
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(ProcessIsRunning(pid));
    EndProcess(pid);
}

TEST_F(CapturedRun, ProcessStartedByTheChildCannotHoldTheRunOpenByWritingOnAndOn) {
    // The grandchild writes without a pause for far longer than the run may take; the run
    // still ends soon after the child, with the child's exit code.
    const std::string grandchild = WriteScenario(
        folder_, "grandchild.scenario",
        {"pidfile " + Pid("grandchild.pid"), "fill 100000000000 4096", "sleep 30000"});
    std::string log;
    const DWORD start = GetTickCount();
    EXPECT_EQ(Run({"spawn " + grandchild, "sleep 300", "out parent done", "exit 5"}, log), 5);
    EXPECT_LT(GetTickCount() - start, 15000u);
    const std::string trailer = ExitCodeTrailer(5);
    ASSERT_GE(log.size(), trailer.size());
    EXPECT_EQ(log.substr(log.size() - trailer.size()), trailer);
    EXPECT_NE(log.find("parent done"), std::string::npos);
    EndProcess(ReadPidFile(Pid("grandchild.pid")));
}

TEST_F(CapturedRun, CrashEndsTheRunWithTheExceptionCode) {
    std::string log;
    EXPECT_EQ(Run({"out before crash", "crash"}, log), -1073741819);
    EXPECT_EQ(log.substr(0, 12), "before crash");
    const std::string trailer = "\r\n[NVX Exit Code = -1073741819]\r\n\r\n";
    EXPECT_EQ(log.substr(log.size() - trailer.size()), trailer);
}

TEST_F(CapturedRun, ConvertsEachRunsOemOutputOnce) {
    // 0x81 0x82 0xE1 0x9C are OEM letters outside ASCII; a second conversion of the first
    // run's bytes would change them.
    const std::string oem = "\x81\x82\xE1\x9C";
    const std::string ansi = OemToAnsiOnce(oem);
    ASSERT_NE(ansi, oem) << "the OEM and ANSI code pages agree here; the test shows nothing";
    std::string log;
    EXPECT_EQ(Run({"out \\x81\\x82\\xE1\\x9C"}, log), 0);
    EXPECT_EQ(Run({"out \\x81\\x82\\xE1\\x9C"}, log), 0);
    const std::string trailer = "\r\n[NVX Exit Code = 0]\r\n\r\n";
    EXPECT_EQ(log, ansi + trailer + ansi + trailer);
}

TEST_F(CapturedRun, StopRequestEndsTheRunAndTheChildAtOnce) {
    struct Stopper {
        std::string pidFile;
        static DWORD WINAPI Run(void* self) {
            ReadPidFile(static_cast<Stopper*>(self)->pidFile, 30000);
            RequestAnalyzerStop();
            return 0;
        }
    } stopper{Pid("child.pid")};
    UniqueHandle thread(CreateThread(nullptr, 0, &Stopper::Run, &stopper, 0, nullptr));
    ASSERT_TRUE(thread.IsValid());
    std::string log;
    const int32_t result = Run({"pidfile " + Pid("child.pid"), "out x", "hang"}, log);
    WaitForSingleObject(thread.Get(), INFINITE);
    ClearAnalyzerStop();
    EXPECT_EQ(result, kRunTimedOut);
    EXPECT_FALSE(ProcessIsRunning(ReadPidFile(Pid("child.pid"))));
}

TEST_F(CapturedRun, ConvertsNonAsciiBytesWhereverTheyStandAmongAscii) {
    // High bytes at a line's start, two in its middle, at the text's end without an LF, and
    // after long ASCII stretches: every one of them must be converted.
    const std::string oem =
        "plain ascii line\r\nab\x81"
        "cd\x9C\r\n\x82\r\nmore plain text here\r\nend\xE1";
    const std::string ansi = OemToAnsiOnce(oem);
    ASSERT_NE(ansi, oem) << "the OEM and ANSI code pages agree here; the test shows nothing";
    std::string log;
    EXPECT_EQ(Run({"out plain ascii line\\r\\nab\\x81cd\\x9C\\r\\n\\x82\\r\\nmore plain text "
                   "here\\r\\nend\\xE1"},
                  log),
              0);
    EXPECT_EQ(log, ansi + "\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, ConvertsALongLineOfNonAsciiBytesAsAWhole) {
    // 300 KB of OEM letters without a line end: converted piece by piece, the Log text is
    // what one conversion of all of it gives.
    std::string oem;
    for (int i = 0; i < 100000; ++i) {
        oem += "\x81\x82\xE1";
    }
    const std::string ansi = OemToAnsiOnce(oem);
    ASSERT_NE(ansi, oem) << "the OEM and ANSI code pages agree here; the test shows nothing";
    std::string log;
    EXPECT_EQ(Run({"out start:", "repeat 100000 \\x81\\x82\\xE1", "out \\r\\nend\\xE1"}, log), 0);
    EXPECT_EQ(log, "start:" + ansi + "\r\nend" + OemToAnsiOnce("\xE1") +
                       "\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, ChildEndingRightAfterALotOfOutputLosesNoneOfIt) {
    // The grandchild keeps the pipe open, so the end of the output is seen only as the
    // child's end: what is still in the pipe then must be taken whole.
    const std::string grandchild = WriteScenario(
        folder_, "grandchild.scenario", {"pidfile " + Pid("grandchild.pid"), "sleep 30000"});
    std::string log;
    EXPECT_EQ(Run({"spawn " + grandchild, "fill 2000000 4096", "out end", "exit 3"}, log), 3);
    const std::string tail = "end\r\n[NVX Exit Code = 3]\r\n\r\n";
    ASSERT_EQ(log.size(), 2000000u + tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    EndProcess(ReadPidFile(Pid("grandchild.pid")));
}

TEST_F(CapturedRun, ChildThatWorksSilentlyForLongerThanTheTimeOutKeepsItsRun) {
    // Busy without a word for three time-outs, as an analyzer checking a large file is.
    constexpr DWORD kTimeoutMs = 1500;
    std::string log;
    EXPECT_EQ(
        Run({"out checking\\r\\n", "busy " + std::to_string(3 * kTimeoutMs), "out done", "exit 0"},
            log, kTimeoutMs),
        0);
    EXPECT_EQ(log, "checking\r\ndone\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, ChildThatWorksSilentlyIsSeenHoweverMuchThisProgramHasWorked) {
    // A source may report a large figure that stands still while the child works (some
    // systems give this program's own times for the child's process); it must not hide the
    // child's work. This program first works for longer than the time-out.
    constexpr DWORD kTimeoutMs = 1500;
    const DWORD start = GetTickCount();
    volatile unsigned long long sum = 0;
    while (GetTickCount() - start < 2 * kTimeoutMs) {
        for (int i = 0; i < 100000; ++i) {
            sum = sum + static_cast<unsigned long long>(i) * i;
        }
    }
    std::string log;
    EXPECT_EQ(
        Run({"busy " + std::to_string(3 * kTimeoutMs), "out done", "exit 0"}, log, kTimeoutMs), 0);
    EXPECT_EQ(log, "done\r\n[NVX Exit Code = 0]\r\n\r\n");
}

TEST_F(CapturedRun, ChildThatWaitsSilentlyIsEndedAfterTheTimeOut) {
    // Sleeping uses no processor time; polling every 10 ms uses a trace of it (about 0.2 % of
    // one processor measured here). Processor time is counted in 10 ms steps on some systems,
    // so the time-out leaves the trace (1 %) several steps.
    constexpr DWORD kTimeoutMs = 3000;
    for (const char* wait : {"sleep 60000", "poll 60000"}) {
        DeleteFileA(Pid("child.pid").c_str());
        std::string log;
        const DWORD start = GetTickCount();
        EXPECT_EQ(Run({"pidfile " + Pid("child.pid"), "out partial", wait}, log, kTimeoutMs),
                  kRunTimedOut)
            << wait;
        const DWORD elapsed = GetTickCount() - start;
        EXPECT_EQ(log, "partial\r\n[NVX Exit Code = 259]\r\n\r\n") << wait;
        EXPECT_GE(elapsed, kTimeoutMs) << wait;
        EXPECT_LT(elapsed, 30000u) << wait;  // a generous bound: the wait itself is 60 s
        const DWORD child = ReadPidFile(Pid("child.pid"));
        ASSERT_NE(child, 0u) << wait;
        EXPECT_FALSE(ProcessIsRunning(child)) << wait;
    }
}

// This program itself at work (its box read 50 times a second, a few per cent of a processor
// here) must neither spare a child that does nothing nor end one that works.
TEST_F(CapturedRun, TheTimeOutCountsTheChildsWorkNotThisProgramsOwn) {
    constexpr DWORD kTimeoutMs = 3000;
    TestWindow window;
    const HWND box = GetDlgItem(window.Handle(), IDC_OUTPUT);
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "line " + std::to_string(i) + " of what the box shows\r\n";
    }
    SetWindowTextA(box, text.c_str());
    const struct {
        const char* name;
        std::vector<std::string> scenario;
        int32_t result;
        std::string log;
    } cases[] = {
        {"hangs",
         {"pidfile " + Pid("child.pid"), "out partial", "hang"},
         kRunTimedOut,
         "partial\r\n[NVX Exit Code = 259]\r\n\r\n"},
        {"polls",
         {"pidfile " + Pid("child.pid"), "out partial", "poll 600000"},
         kRunTimedOut,
         "partial\r\n[NVX Exit Code = 259]\r\n\r\n"},
        {"busy for three time-outs",
         {"pidfile " + Pid("child.pid"), "busy " + std::to_string(3 * kTimeoutMs), "out done"},
         0,
         "done\r\n[NVX Exit Code = 0]\r\n\r\n"},
    };
    for (const auto& c : cases) {
        DeleteFileA(Pid("child.pid").c_str());
        const std::string scenario = WriteScenario(folder_, "run.scenario", c.scenario);
        BoxReader reader(box);
        ASSERT_TRUE(reader.Started());
        RunOnAThread run("NVX.EXE run \"" + scenario + "\"", folder_.Path(), kTimeoutMs);
        EXPECT_TRUE(run.EndsWithin(10 * kTimeoutMs)) << c.name << ": still running after 10 T";
        EXPECT_EQ(run.result, c.result) << c.name;
        EXPECT_EQ(run.log, c.log) << c.name;
        EXPECT_GE(run.elapsedMs, c.result == kRunTimedOut ? kTimeoutMs : 3 * kTimeoutMs) << c.name;
        EXPECT_GT(reader.Reads(), 0u) << c.name << ": the box was never read";
        const DWORD child = ReadPidFile(Pid("child.pid"));
        ASSERT_NE(child, 0u) << c.name;
        EXPECT_FALSE(ProcessIsRunning(child)) << c.name;
    }
}

// Whether the system counts, in a job's accounting, the bytes that its processes write to
// files: a child in a job writes a few bytes and ends, and the job's figures are read.
bool JobsCountTheBytesWrittenToFiles(const TempFolder& folder) {
    const std::string scenario = WriteScenario(
        folder, "probe.scenario", {"writefile 10 50 " + folder.File("probe written.txt")});
    UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    std::string commandLine = "NVX.EXE run \"" + scenario + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!job.IsValid() ||
        !CreateProcessA(StandInPath().c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    const bool inJob = AssignProcessToJobObject(job.Get(), process.Get()) != FALSE;
    ResumeThread(thread.Get());
    WaitForSingleObject(process.Get(), 30000);
    JOBOBJECT_BASIC_AND_IO_ACCOUNTING_INFORMATION accounting = {};
    return inJob &&
           QueryInformationJobObject(job.Get(), JobObjectBasicAndIoAccountingInformation,
                                     &accounting, sizeof accounting, nullptr) &&
           accounting.IoInfo.WriteTransferCount > 0;
}

// The time-out for a child that is silent on the pipe, whatever it does instead: work counts
// on any thread of any process that it started, a wait never does, however it waits. Every
// case runs for one and a half time-outs, or more.
class SilentChild : public CapturedRun {
  protected:
    static constexpr DWORD kTimeoutMs = 3000;
    static constexpr DWORD kWorkMs = 4500;

    struct Case {
        const char* name;
        std::vector<std::string> scenario;
    };

    // Runs the case and says how long the run took.
    DWORD RunCase(const Case& c, std::string& log, int32_t& result) {
        DeleteFileA(Pid("child.pid").c_str());
        DeleteFileA(Pid("grandchild.pid").c_str());
        const DWORD start = GetTickCount();
        result = Run(c.scenario, log, kTimeoutMs);
        return GetTickCount() - start;
    }

    std::string Grandchild(const std::vector<std::string>& scenario) {
        return WriteScenario(folder_, "grandchild.scenario", scenario);
    }

    void ExpectSpared(const Case& c) {
        std::string log;
        int32_t result = 0;
        const DWORD elapsed = RunCase(c, log, result);
        EXPECT_EQ(result, 7) << c.name;
        EXPECT_EQ(log, "done\r\n[NVX Exit Code = 7]\r\n\r\n") << c.name;
        EXPECT_GE(elapsed, kWorkMs) << c.name;
    }

    // Ended for silence: its output kept, the trailer showing it as running, no earlier than
    // a time-out after its output began and well before the 30 s after which a poll here ends
    // of itself, and nothing of its tree left running.
    void ExpectEnded(const Case& c, const char* output) {
        std::string log;
        int32_t result = 0;
        const DWORD elapsed = RunCase(c, log, result);
        EXPECT_EQ(result, kRunTimedOut) << c.name;
        EXPECT_EQ(log, std::string(output) + "\r\n[NVX Exit Code = 259]\r\n\r\n") << c.name;
        EXPECT_GE(elapsed, kTimeoutMs) << c.name;
        EXPECT_LT(elapsed, 6 * kTimeoutMs) << c.name;
        for (const char* pidFile : {"child.pid", "grandchild.pid"}) {
            const DWORD pid = ReadPidFile(Pid(pidFile), 0);
            EXPECT_TRUE(pid == 0 || !ProcessIsRunning(pid)) << c.name << ": " << pidFile;
        }
    }
};

TEST_F(SilentChild, ThatWorksAnywhereInItsTreeKeepsItsRun) {
    const std::string work = std::to_string(kWorkMs);
    const std::string data = folder_.File("data.bin");
    WriteBytes(data, std::string(1 << 20, 'd'));
    const Case cases[] = {
        {"computes on its main thread", {"busy " + work, "out done", "exit 7"}},
        {"computes on a second thread while the main thread waits",
         {"busythread " + work, "out done", "exit 7"}},
        {"waits while what it started computes",
         {"spawnwait " + Grandchild({"busy " + work}), "out done", "exit 7"}},
        {"reads a file over and over", {"readfile " + work + " " + data, "out done", "exit 7"}},
        // Output that comes just before each time-out would run out.
        {"writes a byte now and then",
         {"out d", "sleep 2700", "out o", "sleep 2700", "out ne", "exit 7"}},
    };
    for (const Case& c : cases) {
        ExpectSpared(c);
    }
}

TEST_F(SilentChild, ThatOnlyWaitsIsEndedAfterTheTimeOut) {
    const Case cases[] = {
        {"hangs", {"pidfile " + Pid("child.pid"), "out partial", "hang"}},
        {"hangs, and so does what it started, holding the pipe",
         {"spawn " + Grandchild({"pidfile " + Pid("grandchild.pid"), "hang"}),
          "pidfile " + Pid("child.pid"), "out partial", "hang"}},
        {"waits on its console for a key",
         {"pidfile " + Pid("child.pid"), "out partial", "keypoll 30000"}},
        {"asks the C runtime for a key every 10 ms",
         {"pidfile " + Pid("child.pid"), "out partial", "kbhit 30000"}},
    };
    for (const Case& c : cases) {
        ExpectEnded(c, "partial");
    }
}

// Writing to a file of its own is work where the system counts a job's bytes (Windows does);
// where it counts none, nothing shows it: the child's processor time is a trace, and it is
// ended as one that waits.
TEST_F(SilentChild, ThatOnlyWritesToAFileKeepsItsRunWhereTheSystemCountsTheBytes) {
    const Case writes = {
        "writes a line to a file every 250 ms",
        {"pidfile " + Pid("child.pid"),
         "writefile 250 " + std::to_string(kWorkMs) + " " + Pid("log.txt"), "out done", "exit 7"}};
    if (JobsCountTheBytesWrittenToFiles(folder_)) {
        ExpectSpared(writes);
    } else {
        ExpectEnded(writes, "");
    }
    EXPECT_NE(ReadBytes(Pid("log.txt")).find("at "), std::string::npos) << "nothing written";
}

TEST_F(CapturedRun, CommandLineTooLongForWindowsIsNeverStarted) {
    // Some systems cut such a line and start what is left; Windows refuses it.
    for (size_t length : {kCommandLineLimit, size_t{33000}, size_t{65600}}) {
        std::string log = "kept";
        const std::string commandLine = CommandLineOfLength({"cmdline"}, length);
        ASSERT_EQ(commandLine.size(), length);
        EXPECT_EQ(RunCaptured(StandInPath().c_str(), commandLine, folder_.Path().c_str(), log,
                              kLongTimeoutMs),
                  kRunCouldNotStart)
            << length;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE)) << length;
        EXPECT_EQ(log, "kept") << length;
    }
}

TEST_F(CapturedRun, LongestCommandLineThatWindowsTakesArrivesWhole) {
    // The limit counts the terminating zero.
    const std::string commandLine = CommandLineOfLength({"cmdline"}, kCommandLineLimit - 1);
    std::string log;
    EXPECT_EQ(RunCaptured(StandInPath().c_str(), commandLine, folder_.Path().c_str(), log,
                          kLongTimeoutMs),
              0);
    EXPECT_EQ(log, commandLine + "\r\n" + ExitCodeTrailer(0));
}

TEST(ExitCodeTrailer, TakesTheCodeAsSigned) {
    EXPECT_EQ(ExitCodeTrailer(0), "\r\n[NVX Exit Code = 0]\r\n\r\n");
    EXPECT_EQ(ExitCodeTrailer(0xFFFFFFFFu), "\r\n[NVX Exit Code = -1]\r\n\r\n");
    EXPECT_EQ(ExitCodeTrailer(0x80000000u), "\r\n[NVX Exit Code = -2147483648]\r\n\r\n");
    EXPECT_EQ(ExitCodeTrailer(259), "\r\n[NVX Exit Code = 259]\r\n\r\n");
}
