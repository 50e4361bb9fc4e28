// The batch and the help run, with the stand-in NVX.EXE beside this test program and a
// window whose output box they write to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/ansi_path.h"
#include "runs/captured_run.h"
#include "runs/control_ids.h"
#include "runs/program_path.h"
#include "runs/job_threads.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tests/support/system_text.h"
#include "tests/support/test_window.h"

namespace {

const std::string kSeparator(80, '=');
const std::string kTrailer0 = "\r\n[NVX Exit Code = 0]\r\n\r\n";

std::string Header(int count) {
    return "[Number Of Files Processed By NVX = " + std::to_string(count) + "]\r\n\r\n" +
           kSeparator + "\r\n\r\n";
}

const std::string kEndOfFile = kSeparator + "\r\n\r\n";

// A time-out that no real run would be given, to see that the jobs hand theirs on.
constexpr DWORD kFakeTimeoutMs = 4321;

// SystemText with `program` in place of its insert "%1".
std::string SystemTextNaming(DWORD error, const std::string& program) {
    std::string text = SystemText(error);
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at)) {
        text.replace(at, 2, program);
        at += program.size();
    }
    return text;
}

// What one fake run does: appends `output` (a completed run's includes its trailer), leaves
// `error` as the last error, and returns `result`.
struct FakeRun {
    std::string output;
    int32_t result;
    DWORD error;
};

FakeRun Completed(const std::string& output, DWORD exitCode = 0) {
    return {output + ExitCodeTrailer(exitCode), static_cast<int32_t>(exitCode), ERROR_SUCCESS};
}
FakeRun NotMade(int32_t result, DWORD error) {
    return {"", result, error};
}

struct RunCall {
    std::string application;
    std::string commandLine;
    std::string currentDirectory;
    DWORD timeoutMs;
};

// The runs a batch made of a script of fake runs, in order, and what it showed.
class FakeRunner {
  public:
    explicit FakeRunner(std::vector<FakeRun> script) : script_(std::move(script)) {}

    AnalyzerRun Run() {
        return [this](const char* application, const std::string& commandLine,
                      const char* currentDirectory, std::string& log, DWORD timeoutMs) {
            calls.push_back(
                {application ? application : "(null)", commandLine, currentDirectory, timeoutMs});
            if (next_ >= script_.size()) {
                ADD_FAILURE() << "a run beyond the script: " << commandLine;
                return int32_t{0};
            }
            const FakeRun& run = script_[next_++];
            log += run.output;
            SetLastError(run.error);
            return run.result;
        };
    }
    BatchDisplay ShowBatch() {
        return [this](const BoxText& text) {
            SetLastError(ERROR_SUCCESS);  // showing must not be what the trace reports
            shown.push_back(text.text);
            shownAs.push_back({text.kind, text.file, text.files});
        };
    }
    bool ScriptDone() const { return next_ == script_.size(); }

    std::vector<RunCall> calls;
    std::vector<std::string> shown;
    // What each text of a batch was said to be: its kind, its file and the batch's files.
    std::vector<std::tuple<BoxText::Kind, int32_t, int32_t>> shownAs;

  private:
    std::vector<FakeRun> script_;
    size_t next_ = 0;
};

class AnalyzerJobs : public ::testing::Test {
  protected:
    // The window's batch state, which the workers find through the window, and its texts
    // posted to the window's box, as the main window gives them.
    void SetUp() override {
        const HWND window = Window();
        batch_.show = [window](const BoxText& text) { TestWindowTexts().Post(window, text); };
        GiveBatchState(window, &batch_);
    }
    void TearDown() override { GiveBatchState(Window(), nullptr); }

    HWND Window() const { return window_.Handle(); }
    // The box once the window has handled the texts posted to it.
    std::string OutputBox() const {
        PumpWaitingMessages();
        return WindowText(GetDlgItem(window_.Handle(), IDC_OUTPUT));
    }

    TestWindow window_;
    BatchState batch_;
    TempFolder folder_{"nvx jobs"};
};

}  // namespace

TEST_F(AnalyzerJobs, BatchLaysOutEveryFileWithEveryOption) {
    const std::string first = folder_.File("a.avi");
    const std::string second = folder_.File("My Clip.mkv");
    WriteBytes(first, "RIFF");
    WriteBytes(second, "\x1A\x45\xDF\xA3");
    batch_.logText = "old";
    batch_.files = {first, second};
    batch_.fileNameErrors = {ERROR_SUCCESS, ERROR_SUCCESS};
    batch_.options = {"-d", "-cv"};

    EXPECT_EQ(BatchWorker(Window()), 0u);

    const std::string expected =
        Header(2) + "option=-d path=" + first + "\r\n" + kTrailer0 + "option=-cv path=" + first +
        "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n" + "option=-d path=" + second + "\r\n" +
        kTrailer0 + "option=-cv path=" + second + "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n";
    EXPECT_EQ(batch_.logText, expected);
    EXPECT_TRUE(batch_.files.empty());
    EXPECT_TRUE(batch_.fileNameErrors.empty());
    EXPECT_EQ(OutputBox(), "Processing file #2 of 2:\r\n" + second);
}

TEST_F(AnalyzerJobs, CommandLineIsShortFolderOptionAndQuotedPath) {
    const std::string scenario =
        WriteScenario(folder_, "show command.scenario", {"cmdline", "cwd"});
    batch_.files = {scenario};
    batch_.options = {"-d", ""};

    BatchWorker(Window());

    const ProgramFolder program = FindProgramFolder();
    ASSERT_FALSE(program.shortForm.empty());
    std::string cwd = program.longForm.substr(0, program.longForm.size() - 1);
    const std::string withOption = program.shortForm + "NVX.EXE -d \"" + scenario + "\"\r\n";
    const std::string withEmpty = program.shortForm + "NVX.EXE  \"" + scenario + "\"\r\n";
    EXPECT_EQ(batch_.logText, Header(1) + withOption + cwd + "\r\n" + kTrailer0 + withEmpty + cwd +
                                  "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n");
}

TEST_F(AnalyzerJobs, FailureCodesShowTheirMessageInTheBoxOnly) {
    const struct {
        const char* exitCode;
        const char* message;  // nullptr: the box keeps the progress text
    } cases[] = {
        {"0xFFFFFFFF", "Can't start the program"},
        {"0xFFFFFFFE", "Can't read the console Output"},
        {"0xFFFFFFFD", "Execution canceled (time out)"},
        {"0xFFFFFFFC", "CreatePipe() failed"},
        {"0xFFFFFFFB", "DuplicateHandle() failed"},
        {"0xFFFFFFFA", nullptr},
        {"1", nullptr},
    };
    for (const auto& c : cases) {
        const std::string scenario =
            WriteScenario(folder_, "exit.scenario", {"out ran", std::string("exit ") + c.exitCode});
        batch_.files = {scenario};
        batch_.options = {"-d"};
        BatchWorker(Window());

        const std::string commandLine =
            FindProgramFolder().shortForm + "NVX.EXE -d \"" + scenario + "\"";
        const std::string box = c.message ? std::string(c.message) + "\r\n" + commandLine + "\r\n"
                                          : "Processing file #1 of 1:\r\n" + scenario;
        EXPECT_EQ(OutputBox(), box) << c.exitCode;
        // The analyzer ran and chose the code itself: its output and trailer are the trace.
        const DWORD code = std::strtoul(c.exitCode, nullptr, 0);
        EXPECT_EQ(batch_.logText,
                  Header(1) + "ran" + ExitCodeTrailer(code) + kSeparator + "\r\n\r\n")
            << c.exitCode;
    }
}

TEST_F(AnalyzerJobs, TimedOutRunIsReportedAndTheBatchGoesOn) {
    const std::string hang = WriteScenario(folder_, "hang.scenario", {"out waiting", "hang"});
    const std::string quick = WriteScenario(folder_, "quick.scenario", {"out quick"});
    const std::string log = BuildBatchLog({hang, quick}, {}, {"-d"}, FindProgramFolder(),
                                          RunCaptured, 300, [](const BoxText&) {});
    EXPECT_EQ(log, Header(2) + "waiting\r\n[NVX Exit Code = 259]\r\n\r\n" + kSeparator +
                       "\r\n\r\n" + "quick" + kTrailer0 + kSeparator + "\r\n\r\n");
}

TEST_F(AnalyzerJobs, BatchOnAWorkerThreadWritesTheBoxThroughTheWindowThread) {
    batch_.files = {folder_.File("x.avi"), folder_.File("y.avi")};
    batch_.options = {"-d"};
    UniqueHandle worker(CreateThread(nullptr, 0, BatchWorker, Window(), 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(PumpMessagesUntilSignalled(worker.Get(), 60000));
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(worker.Get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(OutputBox(), "Processing file #2 of 2:\r\n" + folder_.File("y.avi"));
    EXPECT_EQ(batch_.logText.substr(0, Header(2).size()), Header(2));
}

TEST_F(AnalyzerJobs, BatchOnAWorkerThreadNeverWaitsForTheWindow) {
    const std::string failing = WriteScenario(folder_, "failing.scenario", {"exit 0xFFFFFFFD"});
    batch_.files = {folder_.File("x.avi"), failing};
    batch_.options = {"-d", "-cv"};
    UniqueHandle worker(CreateThread(nullptr, 0, BatchWorker, Window(), 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    // The window's thread handles no message until the batch is over.
    ASSERT_EQ(WaitForSingleObject(worker.Get(), 30000), WAIT_OBJECT_0)
        << "the worker waited for the window";
    const std::string commandLine =
        FindProgramFolder().shortForm + "NVX.EXE -cv \"" + failing + "\"";
    EXPECT_EQ(OutputBox(), "Execution canceled (time out)\r\n" + commandLine + "\r\n");
}

// The help's worker leaves the Log text, the File list and the box as they are: the window
// takes its text once it has ended.
TEST_F(AnalyzerJobs, HelpWorkerGivesTheUsageUnnormalised) {
    batch_.logText = "old";
    batch_.files = {"kept"};
    batch_.helpLogText = "older";
    SetWindowTextA(GetDlgItem(Window(), IDC_OUTPUT), "shown");
    UniqueHandle worker(CreateThread(nullptr, 0, HelpWorker, Window(), 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(PumpMessagesUntilSignalled(worker.Get(), 30000));
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(worker.Get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(batch_.helpLogText,
              "Stand-in NVX usage:\rNVX.EXE <option> \"<file>\"\r\n" + kTrailer0);
    EXPECT_EQ(batch_.logText, "old");
    EXPECT_EQ(OutputBox(), "shown");
    EXPECT_EQ(batch_.files, std::vector<std::string>{"kept"});
    batch_.helpLogText.clear();
}

// ---- The batch's layout against fake runs ----

TEST(BatchLayout, HeaderRunsSeparatorsFailuresAndLineEnds) {
    const ProgramFolder folder = {"C:\\Nvx Tools\\", "C:\\NVXTOO~1\\"};
    const std::string nvx = "C:\\NVXTOO~1\\NVX.EXE";
    const std::string cantStart = "Can't start the program\r\n";
    const std::string progress1 = "Processing file #1 of 1:\r\nC:\\a.avi";
    // Codes that the system has no text for: the trace then ends with the command line.
    const DWORD kNoSystemText = 0x2000ABCD;
    ASSERT_EQ(SystemText(kNoSystemText), "");
    ASSERT_NE(SystemText(ERROR_FILE_NOT_FOUND), "");
    // The system's text for a file that is not a program names it with an insert.
    ASSERT_NE(SystemText(ERROR_BAD_EXE_FORMAT).find("%1"), std::string::npos);
    const std::string badExe = SystemTextNaming(ERROR_BAD_EXE_FORMAT, "C:\\Nvx Tools\\NVX.EXE");
    const std::string longPath = "C:\\" + std::string(300, 'l') + "\\c.avi";

    const struct {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> options;
        std::vector<FakeRun> runs;
        std::string log;
        std::vector<std::string> shown;
        std::vector<unsigned long> nameErrors = {};  // none: every name can be given
    } cases[] = {
        {"two files, two options",
         {"C:\\a.avi", "D:\\My Clips\\b.mkv"},
         {"-d", "-cv"},
         {Completed("a d"), Completed("a cv", 1), Completed("b d"), Completed("b cv")},
         Header(2) + "a d" + kTrailer0 + "a cv\r\n[NVX Exit Code = 1]\r\n\r\n" + kEndOfFile +
             "b d" + kTrailer0 + "b cv" + kTrailer0 + kEndOfFile,
         {"Processing file #1 of 2:\r\nC:\\a.avi",
          "Processing file #2 of 2:\r\nD:\\My Clips\\b.mkv"}},
        {"no files: the drop hint, no run",
         {},
         {"-d"},
         {},
         "Drag-and-drop Nolvex files to here from Windows Explorer ...",
         {}},
        {"no options: progress and separators only",
         {"C:\\a.avi", "C:\\b.avi"},
         {},
         {},
         Header(2) + kEndOfFile + kEndOfFile,
         {"Processing file #1 of 2:\r\nC:\\a.avi", "Processing file #2 of 2:\r\nC:\\b.avi"}},
        {"empty options are runs too",
         {"C:\\a.avi"},
         {"", "-d", ""},
         {Completed("1"), Completed("2"), Completed("3")},
         Header(1) + "1" + kTrailer0 + "2" + kTrailer0 + "3" + kTrailer0 + kEndOfFile,
         {progress1}},
        {"lone CR, CR CR LF, CR LF LF, lone LF, a CR at the end",
         {"C:\\a.avi"},
         {"-d"},
         {{"a\rb\r\r\nc\r\n\nd\ne\r", 0, ERROR_SUCCESS}},
         Header(1) + "a\r\nb\r\n\r\nc\r\n\nd\ne\r\n" + kEndOfFile,
         {progress1}},
        {"a run that could not start leaves the box's text and the system's reason",
         {"C:\\a.avi"},
         {"-d", "-cv"},
         {NotMade(-1, ERROR_FILE_NOT_FOUND), Completed("cv")},
         Header(1) + cantStart + nvx + " -d \"C:\\a.avi\"\r\n" + SystemText(ERROR_FILE_NOT_FOUND) +
             "\r\n\r\n" + "cv" + kTrailer0 + kEndOfFile,
         {progress1, cantStart + nvx + " -d \"C:\\a.avi\"\r\n"}},
        {"no pipe, no duplicate, a reason the system has no text for",
         {"C:\\a.avi"},
         {"-d", "-cv", "-x"},
         {NotMade(-4, ERROR_TOO_MANY_OPEN_FILES), NotMade(-5, ERROR_NOT_ENOUGH_MEMORY),
          NotMade(-1, kNoSystemText)},
         Header(1) + "CreatePipe() failed\r\n" + nvx + " -d \"C:\\a.avi\"\r\n" +
             SystemText(ERROR_TOO_MANY_OPEN_FILES) + "\r\n\r\n" + "DuplicateHandle() failed\r\n" +
             nvx + " -cv \"C:\\a.avi\"\r\n" + SystemText(ERROR_NOT_ENOUGH_MEMORY) + "\r\n\r\n" +
             cantStart + nvx + " -x \"C:\\a.avi\"\r\n\r\n" + kEndOfFile,
         {progress1, "CreatePipe() failed\r\n" + nvx + " -d \"C:\\a.avi\"\r\n",
          "DuplicateHandle() failed\r\n" + nvx + " -cv \"C:\\a.avi\"\r\n",
          cantStart + nvx + " -x \"C:\\a.avi\"\r\n"}},
        {"a time-out keeps its output and 259, an analyzer's own -1 or -2 its output",
         {"C:\\a.avi"},
         {"-d", "-cv", "-x"},
         {{"so far" + ExitCodeTrailer(259), -3, ERROR_FILE_NOT_FOUND},
          {"mine" + ExitCodeTrailer(0xFFFFFFFF), -1, ERROR_FILE_NOT_FOUND},
          {"read" + ExitCodeTrailer(0xFFFFFFFE), -2, ERROR_FILE_NOT_FOUND}},
         Header(1) + "so far\r\n[NVX Exit Code = 259]\r\n\r\n" +
             "mine\r\n[NVX Exit Code = -1]\r\n\r\n" + "read\r\n[NVX Exit Code = -2]\r\n\r\n" +
             kEndOfFile,
         {progress1, "Execution canceled (time out)\r\n" + nvx + " -d \"C:\\a.avi\"\r\n",
          cantStart + nvx + " -cv \"C:\\a.avi\"\r\n",
          "Can't read the console Output\r\n" + nvx + " -x \"C:\\a.avi\"\r\n"}},
        {"an analyzer that is not a program: its path stands in the system's text",
         {"C:\\a.avi"},
         {"-d"},
         {NotMade(-1, ERROR_BAD_EXE_FORMAT)},
         Header(1) + cantStart + nvx + " -d \"C:\\a.avi\"\r\n" + badExe + "\r\n\r\n" + kEndOfFile,
         {progress1, cantStart + nvx + " -d \"C:\\a.avi\"\r\n"}},
        {"names that cannot be given to the analyzer make no run, each says why",
         {"C:\\a.avi", "C:\\??????.avi", longPath},
         {"-d", "-cv"},
         {Completed("a d"), Completed("a cv")},
         Header(3) + "a d" + kTrailer0 + "a cv" + kTrailer0 + kEndOfFile + cantStart + nvx +
             " -d \"C:\\??????.avi\"\r\n" + SystemText(ERROR_NO_UNICODE_TRANSLATION) + "\r\n\r\n" +
             cantStart + nvx + " -cv \"C:\\??????.avi\"\r\n" +
             SystemText(ERROR_NO_UNICODE_TRANSLATION) + "\r\n\r\n" + kEndOfFile + cantStart + nvx +
             " -d \"" + longPath + "\"\r\n" + SystemText(ERROR_FILENAME_EXCED_RANGE) + "\r\n\r\n" +
             cantStart + nvx + " -cv \"" + longPath + "\"\r\n" +
             SystemText(ERROR_FILENAME_EXCED_RANGE) + "\r\n\r\n" + kEndOfFile,
         {"Processing file #1 of 3:\r\nC:\\a.avi", "Processing file #2 of 3:\r\nC:\\??????.avi",
          cantStart + nvx + " -d \"C:\\??????.avi\"\r\n",
          cantStart + nvx + " -cv \"C:\\??????.avi\"\r\n",
          "Processing file #3 of 3:\r\n" + longPath,
          cantStart + nvx + " -d \"" + longPath + "\"\r\n",
          cantStart + nvx + " -cv \"" + longPath + "\"\r\n"},
         {ERROR_SUCCESS, ERROR_NO_UNICODE_TRANSLATION, ERROR_FILENAME_EXCED_RANGE}},
        // A Unix name shown through Wine, without a short form that could stand for it.
        {"a name with a double quote makes no run, and says that it is no valid name",
         {"Z:\\say \"hi\".avi"},
         {"-d"},
         {},
         Header(1) + cantStart + nvx + " -d \"Z:\\say \"hi\".avi\"\r\n" +
             SystemText(ERROR_INVALID_NAME) + "\r\n\r\n" + kEndOfFile,
         {"Processing file #1 of 1:\r\nZ:\\say \"hi\".avi",
          cantStart + nvx + " -d \"Z:\\say \"hi\".avi\"\r\n"},
         {ERROR_INVALID_NAME}},
        {"codes without a message show nothing and add nothing",
         {"C:\\a.avi"},
         {"-d", "-cv"},
         {NotMade(-6, ERROR_FILE_NOT_FOUND), NotMade(259, ERROR_FILE_NOT_FOUND)},
         Header(1) + kEndOfFile,
         {progress1}},
    };
    for (const auto& c : cases) {
        FakeRunner runner(c.runs);
        const std::string log = BuildBatchLog(c.files, c.nameErrors, c.options, folder,
                                              runner.Run(), kFakeTimeoutMs, runner.ShowBatch());
        EXPECT_TRUE(runner.ScriptDone()) << c.name << ": fewer runs than scripted";
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_EQ(runner.shown, c.shown) << c.name;
        for (const RunCall& call : runner.calls) {
            EXPECT_EQ(call.application, "C:\\Nvx Tools\\NVX.EXE") << c.name;
            EXPECT_EQ(call.currentDirectory, "C:\\Nvx Tools\\") << c.name;
            EXPECT_EQ(call.timeoutMs, kFakeTimeoutMs) << c.name;
        }
    }
}

// The window paces the progress texts and shows the taskbar's progress from what each text
// says it is.
TEST(BatchLayout, EachTextSaysWhatItIsAndWhichFileOfTheBatch) {
    FakeRunner runner({Completed("a d"), NotMade(-3, ERROR_SUCCESS), NotMade(-1, ERROR_SUCCESS),
                       Completed("b cv", 7)});
    BuildBatchLog({"C:\\a.avi", "C:\\b.avi"}, {}, {"-d", "-cv"}, {"C:\\T\\", "C:\\T\\"},
                  runner.Run(), kFakeTimeoutMs, runner.ShowBatch());
    using Kind = BoxText::Kind;
    const std::vector<std::tuple<Kind, int32_t, int32_t>> expected = {
        {Kind::kProgress, 1, 2},
        {Kind::kFailure, 1, 2},
        {Kind::kProgress, 2, 2},
        {Kind::kFailure, 2, 2},
    };
    EXPECT_EQ(runner.shownAs, expected);
    ASSERT_EQ(runner.shown.size(), 4u);
    EXPECT_EQ(runner.shown[1].rfind("Execution canceled (time out)\r\n", 0), 0u);
    EXPECT_EQ(runner.shown[3].rfind("Can't start the program\r\n", 0), 0u);
}

TEST(BatchLayout, CommandLinesGoFileByFileOptionByOption) {
    FakeRunner runner(std::vector<FakeRun>(6, Completed("")));
    BuildBatchLog({"C:\\a.avi", "C:\\"}, {}, {"-d", "", "-cv"},
                  {"D:\\My Tools\\", "D:\\My Tools\\"}, runner.Run(), kFakeTimeoutMs,
                  runner.ShowBatch());
    const std::string nvx = "\"D:\\My Tools\\NVX.EXE\"";
    const std::vector<std::string> expected = {
        nvx + " -d \"C:\\a.avi\"", nvx + "  \"C:\\a.avi\"", nvx + " -cv \"C:\\a.avi\"",
        nvx + " -d \"C:\\\\\"",    nvx + "  \"C:\\\\\"",    nvx + " -cv \"C:\\\\\"",
    };
    std::vector<std::string> seen;
    for (const RunCall& call : runner.calls) {
        seen.push_back(call.commandLine);
    }
    EXPECT_EQ(seen, expected);
}

// CreateProcess takes a program's path of at most MAX_PATH - 1 characters: with a longer
// analyzer's path (its folder of 253 characters or more with the backslash, since "NVX.EXE"
// has 7), or a folder that no ANSI name names, no run is tried, and the trace says why. The
// help run shows the same trace.
TEST(BatchLayout, AFolderThatCannotNameTheAnalyzerMakesNoRun) {
    const auto folderOf = [](size_t length) {
        return "C:\\" + std::string(length - 4, 'f') + "\\";
    };
    const struct {
        const char* name;
        ProgramFolder folder;
        DWORD error;  // ERROR_SUCCESS: the run is made
    } cases[] = {
        {"252 characters: the analyzer's path has 259", {folderOf(252), ""}, ERROR_SUCCESS},
        {"253 characters", {folderOf(253), ""}, ERROR_FILENAME_EXCED_RANGE},
        {"259 characters", {folderOf(259), ""}, ERROR_FILENAME_EXCED_RANGE},
        {"260 characters", {folderOf(260), ""}, ERROR_FILENAME_EXCED_RANGE},
        {"300 characters", {folderOf(300), ""}, ERROR_FILENAME_EXCED_RANGE},
        {"a folder that the code page cannot hold and that has no short form",
         {"C:\\????\\", "C:\\????\\", ERROR_NO_UNICODE_TRANSLATION},
         ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const auto& c : cases) {
        const bool runs = c.error == ERROR_SUCCESS;
        const std::string nvx = c.folder.shortForm + "NVX.EXE";
        FakeRunner runner(runs ? std::vector<FakeRun>{Completed("ran")} : std::vector<FakeRun>{});
        const std::string log = BuildBatchLog({"C:\\a.avi"}, {}, {"-d"}, c.folder, runner.Run(),
                                              kFakeTimeoutMs, runner.ShowBatch());
        EXPECT_EQ(runner.calls.size(), runs ? 1u : 0u) << c.name;
        const std::string trace = "Can't start the program\r\n" + nvx + " -d \"C:\\a.avi\"\r\n" +
                                  SystemText(c.error) + "\r\n\r\n";
        EXPECT_EQ(log, Header(1) + (runs ? "ran" + kTrailer0 : trace) + kEndOfFile) << c.name;

        FakeRunner helpRunner(runs ? std::vector<FakeRun>{Completed("help")}
                                   : std::vector<FakeRun>{});
        const std::string help = BuildHelpLog(c.folder, helpRunner.Run(), kFakeTimeoutMs);
        const std::string helpTrace =
            "Can't start the program\r\n" + nvx + " -?\r\n" + SystemText(c.error) + "\r\n\r\n";
        EXPECT_EQ(help, runs ? "help" + kTrailer0 : helpTrace) << c.name;
    }
}

TEST(BatchLayout, WithoutAFolderTheAnalyzerIsFoundByItsName) {
    FakeRunner runner({Completed("")});
    BuildBatchLog({"C:\\a.avi"}, {}, {"-d"}, {"", ""}, runner.Run(), kFakeTimeoutMs,
                  runner.ShowBatch());
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].application, "(null)");
    EXPECT_EQ(runner.calls[0].commandLine, "NVX.EXE -d \"C:\\a.avi\"");
}

TEST(HelpLayout, ShowsTheOutputAsItIsOrWhyThereIsNone) {
    const struct {
        const char* name;
        FakeRun run;
        std::string log;
    } cases[] = {
        {"usage with a lone CR", Completed("usage:\rNVX"), "usage:\rNVX" + kTrailer0},
        {"not started: the message, the command line and the reason",
         NotMade(-1, ERROR_FILE_NOT_FOUND),
         "Can't start the program\r\nC:\\T\\NVX.EXE -?\r\n" + SystemText(ERROR_FILE_NOT_FOUND) +
             "\r\n\r\n"},
        {"no pipe: the same", NotMade(-4, ERROR_TOO_MANY_OPEN_FILES),
         "CreatePipe() failed\r\nC:\\T\\NVX.EXE -?\r\n" + SystemText(ERROR_TOO_MANY_OPEN_FILES) +
             "\r\n\r\n"},
        {"the analyzer's own -1: its output, no message", Completed("mine", 0xFFFFFFFF),
         "mine" + ExitCodeTrailer(0xFFFFFFFF)},
    };
    for (const auto& c : cases) {
        FakeRunner runner({c.run});
        const std::string log = BuildHelpLog({"C:\\T\\", "C:\\T\\"}, runner.Run(), kFakeTimeoutMs);
        EXPECT_EQ(log, c.log) << c.name;
        ASSERT_EQ(runner.calls.size(), 1u) << c.name;
        EXPECT_EQ(runner.calls[0].commandLine, "C:\\T\\NVX.EXE -?") << c.name;
        EXPECT_EQ(runner.calls[0].timeoutMs, kFakeTimeoutMs) << c.name;
    }
}

// ---- Runs that cannot be made, with real processes ----

namespace {

// The error that this start of a program gives when it fails, as the system reports it.
DWORD ErrorOfFailedStart(const std::string& application, const std::string& commandLine,
                         const std::string& folder) {
    std::string mutableLine = commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (CreateProcessA(application.c_str(), &mutableLine[0], nullptr, nullptr, FALSE,
                       CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &info)) {
        TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return ERROR_SUCCESS;
    }
    return GetLastError();
}

// A folder of its own without the analyzer.
ProgramFolder FolderWithoutTheAnalyzer(const TempFolder& empty) {
    ProgramFolder missing;
    missing.longForm = empty.Path() + "\\";
    char shortForm[MAX_PATH] = {};
    GetShortPathNameA(missing.longForm.c_str(), shortForm, MAX_PATH);
    missing.shortForm = shortForm;
    return missing;
}

}  // namespace

// A folder without the analyzer: CreateProcessA fails, and the Log text says so with the
// system's own words for the error that the failed start gives.
TEST_F(AnalyzerJobs, MissingAnalyzerLeavesItsTraceInTheLogText) {
    TempFolder empty("nvx no analyzer");
    const ProgramFolder missing = FolderWithoutTheAnalyzer(empty);
    const std::string file = folder_.File("clip.avi");
    WriteBytes(file, "RIFF");

    // The same start, made here, gives the error to expect.
    const std::string commandLine = BatchCommandLine(missing.shortForm, "-d", file);
    const DWORD error =
        ErrorOfFailedStart(missing.longForm + "NVX.EXE", commandLine, missing.longForm);
    ASSERT_NE(error, static_cast<DWORD>(ERROR_SUCCESS));
    const std::string reason = SystemText(error);
    ASSERT_NE(reason, "") << "the system has a text for error " << error;

    std::vector<std::string> shown;
    const std::string log =
        BuildBatchLog({file}, {}, {"-d"}, missing, RunCaptured, kAnalyzerTimeoutMs,
                      [&](const BoxText& text) { shown.push_back(text.text); });

    const std::string box = "Can't start the program\r\n" + commandLine + "\r\n";
    EXPECT_EQ(log, Header(1) + box + reason + "\r\n\r\n" + kEndOfFile);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), box);
}

// An NVX.EXE that is no program: the system's text for that names a program by an insert,
// which the trace fills with the analyzer's path.
TEST_F(AnalyzerJobs, AnAnalyzerThatIsNoProgramIsNamedInTheTrace) {
    TempFolder notAProgram("nvx not a program");
    const ProgramFolder folder = FolderWithoutTheAnalyzer(notAProgram);
    const std::string analyzer = folder.longForm + "NVX.EXE";
    WriteBytes(analyzer, "this is not a program\r\n");
    const std::string file = folder_.File("clip.avi");
    WriteBytes(file, "RIFF");
    const std::string commandLine = BatchCommandLine(folder.shortForm, "-d", file);
    const DWORD error = ErrorOfFailedStart(analyzer, commandLine, folder.longForm);
    ASSERT_NE(error, static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(SystemText(error).find("%1"), std::string::npos)
        << "error " << error << " (" << SystemText(error) << ") has no insert to fill";

    const std::string log = BuildBatchLog({file}, {}, {"-d"}, folder, RunCaptured,
                                          kAnalyzerTimeoutMs, [](const BoxText&) {});
    const std::string trace = "Can't start the program\r\n" + commandLine + "\r\n" +
                              SystemTextNaming(error, analyzer) + "\r\n\r\n";
    EXPECT_EQ(log, Header(1) + trace + kEndOfFile);
    EXPECT_EQ(log.find("%1"), std::string::npos);
}

TEST_F(AnalyzerJobs, HelpRunWithoutTheAnalyzerShowsWhy) {
    TempFolder empty("nvx no analyzer");
    const ProgramFolder missing = FolderWithoutTheAnalyzer(empty);
    const std::string commandLine = HelpCommandLine(missing.shortForm);
    const DWORD error =
        ErrorOfFailedStart(missing.longForm + "NVX.EXE", commandLine, missing.longForm);
    ASSERT_NE(error, static_cast<DWORD>(ERROR_SUCCESS));
    const std::string log = BuildHelpLog(missing, RunCaptured, kAnalyzerTimeoutMs);
    const std::string trace =
        "Can't start the program\r\n" + commandLine + "\r\n" + SystemText(error) + "\r\n\r\n";
    EXPECT_EQ(log, trace);
}

// ---- The command lines and the messages for run results ----

TEST(AnalyzerCommandLines, HaveTheirFixedForms) {
    EXPECT_EQ(BatchCommandLine("C:\\NVXGUI~1\\", "-d", "C:\\My Files\\a.avi"),
              "C:\\NVXGUI~1\\NVX.EXE -d \"C:\\My Files\\a.avi\"");
    EXPECT_EQ(BatchCommandLine("C:\\T\\", "", "a"), "C:\\T\\NVX.EXE  \"a\"");
    EXPECT_EQ(BatchCommandLine("", "-cv", "a"), "NVX.EXE -cv \"a\"");
    EXPECT_EQ(HelpCommandLine("C:\\T\\"), "C:\\T\\NVX.EXE -?");
}

// The program part is quoted only where a blank or a tab would split it; a path's trailing
// backslashes are doubled only where they would take the closing quote.
TEST(AnalyzerCommandLines, QuoteWhatTheArgumentRulesWouldSplitOrSwallow) {
    const struct {
        const char* folder;
        const char* option;
        const char* path;
        const char* batch;
        const char* help;
    } cases[] = {
        {"C:\\NVXGUI~1\\", "-d", "C:\\a.avi", "C:\\NVXGUI~1\\NVX.EXE -d \"C:\\a.avi\"",
         "C:\\NVXGUI~1\\NVX.EXE -?"},
        {"D:\\My Tools\\", "-d", "C:\\a b.avi", "\"D:\\My Tools\\NVX.EXE\" -d \"C:\\a b.avi\"",
         "\"D:\\My Tools\\NVX.EXE\" -?"},
        {"D:\\Tab\tTools\\", "-cv", "C:\\a.avi", "\"D:\\Tab\tTools\\NVX.EXE\" -cv \"C:\\a.avi\"",
         "\"D:\\Tab\tTools\\NVX.EXE\" -?"},
        {"\\\\server\\my share\\", "", "C:\\a.avi",
         "\"\\\\server\\my share\\NVX.EXE\"  \"C:\\a.avi\"",
         "\"\\\\server\\my share\\NVX.EXE\" -?"},
        {"", "-d", "C:\\a.avi", "NVX.EXE -d \"C:\\a.avi\"", "NVX.EXE -?"},
        {"", "-d", "C:\\", "NVX.EXE -d \"C:\\\\\"", "NVX.EXE -?"},
        {"D:\\My Tools\\", "-d", "C:\\", "\"D:\\My Tools\\NVX.EXE\" -d \"C:\\\\\"",
         "\"D:\\My Tools\\NVX.EXE\" -?"},
        {"C:\\T\\", "-d", "C:\\Clips\\", "C:\\T\\NVX.EXE -d \"C:\\Clips\\\\\"",
         "C:\\T\\NVX.EXE -?"},
        {"C:\\T\\", "-d", "C:\\Clips\\\\", "C:\\T\\NVX.EXE -d \"C:\\Clips\\\\\\\\\"",
         "C:\\T\\NVX.EXE -?"},
        {"C:\\T\\", "-d", "\\\\server\\share\\a.avi",
         "C:\\T\\NVX.EXE -d \"\\\\server\\share\\a.avi\"", "C:\\T\\NVX.EXE -?"},
        {"C:\\T\\", "-d", "", "C:\\T\\NVX.EXE -d \"\"", "C:\\T\\NVX.EXE -?"},
        {"C:\\T\\", "-f \"x y\"", "C:\\a", "C:\\T\\NVX.EXE -f \"x y\" \"C:\\a\"",
         "C:\\T\\NVX.EXE -?"},  // an option goes in as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatchCommandLine(c.folder, c.option, c.path), c.batch) << c.folder << c.path;
        EXPECT_EQ(HelpCommandLine(c.folder), c.help) << c.folder;
    }
}

TEST(RunResultMessage, NamesEachFailureCode) {
    EXPECT_STREQ(RunResultMessage(-1), "Can't start the program");
    EXPECT_STREQ(RunResultMessage(-2), "Can't read the console Output");
    EXPECT_STREQ(RunResultMessage(-3), "Execution canceled (time out)");
    EXPECT_STREQ(RunResultMessage(-4), "CreatePipe() failed");
    EXPECT_STREQ(RunResultMessage(-5), "DuplicateHandle() failed");
    for (int32_t other : {0, 1, 259, -6, INT32_MIN}) {
        EXPECT_EQ(RunResultMessage(other), nullptr) << other;
    }
}

// ---- The analyzer's arguments, seen by real analyzers ----

namespace {

// A copy of an analyzer in a folder of its own whose name has a blank.
class AnalyzerCopy {
  public:
    explicit AnalyzerCopy(const std::string& source) {
        copied_ = CopyFileA(source.c_str(), Program().c_str(), FALSE) != FALSE;
    }
    bool Copied() const { return copied_; }
    std::string LongFolder() const { return folder_.Path() + "\\"; }
    std::string ShortFolder() const {
        char shortForm[MAX_PATH] = {};
        GetShortPathNameA(LongFolder().c_str(), shortForm, MAX_PATH);
        return shortForm;
    }
    std::string Program() const { return LongFolder() + "NVX.EXE"; }

  private:
    TempFolder folder_{"nvx my tools"};
    bool copied_ = false;
};

std::string DemoAnalyzer() {
    char full[MAX_PATH] = {};
    GetFullPathNameA((ProgramPathPrefix('\\') + DEMO_NVX_FOLDER_FROM_TESTS "NVX.EXE").c_str(),
                     MAX_PATH, full, nullptr);
    return full;
}

// The stand-in's echo of what its C runtime made of the command line.
std::string Echo(const std::string& option, const std::string& path) {
    return "option=" + option + " path=" + path + "\r\n";
}

}  // namespace

// The stand-in takes its option and path from the C runtime's argv: it echoes exactly what
// the command line gave it, for each form of the program part and of the path.
TEST_F(AnalyzerJobs, TheCRuntimeSeesOneOptionAndTheWholePath) {
    AnalyzerCopy copy(StandInPath());
    ASSERT_TRUE(copy.Copied());
    ASSERT_NE(copy.LongFolder().find(' '), std::string::npos);
    const std::string file = folder_.File("My Clip.avi");
    WriteBytes(file, "RIFF");
    const std::string folderWithBackslash = folder_.Path() + "\\";
    const struct {
        const char* name;
        std::string programPart;
        std::string path;
    } cases[] = {
        {"8.3 folder", copy.ShortFolder(), file},
        {"long folder with a blank", copy.LongFolder(), file},
        {"no folder", "", file},
        {"8.3 folder, path ending in a backslash", copy.ShortFolder(), folderWithBackslash},
        {"long folder with a blank, path ending in a backslash", copy.LongFolder(),
         folderWithBackslash},
        {"a drive root", copy.LongFolder(), "C:\\"},
    };
    for (const auto& c : cases) {
        std::string log;
        const std::string commandLine = BatchCommandLine(c.programPart, "-d", c.path);
        EXPECT_EQ(
            RunCaptured(copy.Program().c_str(), commandLine, copy.LongFolder().c_str(), log, 60000),
            0)
            << c.name;
        EXPECT_EQ(log, Echo("-d", c.path) + kTrailer0) << c.name << ": " << commandLine;
    }
}

// The demo analyzer reads its own command line: with the program part unquoted in a folder
// with a blank it would see "too many arguments" and exit 2.
TEST_F(AnalyzerJobs, TheDemoAnalyzerSeesOneOptionAndOnePath) {
    AnalyzerCopy copy(DemoAnalyzer());
    ASSERT_TRUE(copy.Copied()) << DemoAnalyzer();
    const std::string file = folder_.File("clip.avi");
    WriteBytes(file, "RIFF");
    const struct {
        const char* name;
        std::string programPart;
        std::string path;
        DWORD exitCode;
        std::string outputStart;
    } cases[] = {
        {"long folder with a blank", copy.LongFolder(), file, 0, "File: " + file + "\r\n"},
        {"8.3 folder", copy.ShortFolder(), file, 0, "File: " + file + "\r\n"},
        // A folder is not a file: the demo names the path it was given and exits 1.
        {"a drive root", copy.LongFolder(), "C:\\", 1, "NVX: \"C:\\"},
    };
    for (const auto& c : cases) {
        std::string log;
        const std::string commandLine = BatchCommandLine(c.programPart, "-d", c.path);
        const int32_t result =
            RunCaptured(copy.Program().c_str(), commandLine, copy.LongFolder().c_str(), log, 60000);
        EXPECT_EQ(result, static_cast<int32_t>(c.exitCode)) << c.name << ": " << log;
        EXPECT_EQ(log.substr(0, c.outputStart.size()), c.outputStart) << c.name << ": " << log;
        EXPECT_EQ(log.find("too many arguments"), std::string::npos) << c.name << ": " << log;
    }
}

// ---- Names in a double-byte code page ----

// In Shift-JIS (code page 932) the second byte of many characters is 0x5C, a backslash's byte:
// ソ, 表, 能 and 十 end in it. A folder or an extension-less file named with one at the end
// reaches the stand-in's C runtime whole, as does a real trailing backslash after one. The
// names go the drop's way (AnsiPathFor) into a real batch. It needs the ANSI code page 932:
// CTest runs it with LC_ALL=ja_JP.UTF-8, from which Wine takes that code page.
class AnalyzerJobsInShiftJis : public AnalyzerJobs {};

TEST_F(AnalyzerJobsInShiftJis, NamesEndingInA5CByteReachTheAnalyzerWhole) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
    }
    const std::wstring wideFolder = FromAnsi(folder_.Path()) + L"\\";
    const struct {
        const char* name;
        std::wstring wide;  // under the test's folder
        bool folder;
        const char* suffix;  // added to the name the drop gives
    } cases[] = {
        {"a folder \xE4\xB8\x80\xE8\xA6\xA7\xE8\xA1\xA8", L"\x4E00\x89A7\x8868", true, ""},
        {"the same with a real trailing backslash", L"\x4E00\x89A7\x8868", true, "\\"},
        {"an extension-less file \xE6\x99\x82\xE5\x88\xBB\xE8\xA1\xA8", L"\x6642\x523B\x8868",
         false, ""},
        {"the same with an extension", L"\x6642\x523B\x8868.avi", false, ""},
        {"\xE3\x82\xBD at the end", L"\x30BD", false, ""},
        {"\xE8\x83\xBD at the end", L"\x80FD", false, ""},
        {"\xE5\x8D\x81 at the end", L"\x5341", false, ""},
        {"in a folder named so", L"\x4E00\x89A7\x8868\\\x6642\x523B\x8868", false, ""},
    };
    std::vector<std::string> files;
    std::string expected;
    for (const auto& c : cases) {
        const std::wstring path = wideFolder + c.wide;
        if (c.folder) {
            CreateDirectoryW(path.c_str(), nullptr);
        } else {
            UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file.IsValid()) << c.name;
        }
        const AnsiPath given = AnsiPathFor(path, MAX_PATH - 1);
        ASSERT_EQ(given.kind, AnsiPathKind::kName) << c.name;
        files.push_back(given.text + c.suffix);
        expected += "option=-d path=" + files.back() + "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n";
    }
    const std::string log = BuildBatchLog(files, {}, {"-d"}, FindProgramFolder(), RunCaptured,
                                          kAnalyzerTimeoutMs, [](const BoxText&) {});
    EXPECT_EQ(log, Header(static_cast<int>(files.size())) + expected);
}
