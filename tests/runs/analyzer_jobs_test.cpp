// The batch and the help run, with the stand-in NVX.EXE beside this test program and a
// window whose output box they write to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analyzer_jobs.h"
#include "captured_run.h"
#include "control_ids.h"
#include "shared_state.h"
#include "test_files.h"
#include "test_window.h"
#include "unique_handle.h"

namespace {

const std::string kSeparator(80, '=');
const std::string kTrailer0 = "\r\n[NVX Exit Code = 0]\r\n\r\n";

std::string Header(int count) {
    return "[Number Of Files Processed By NVX = " + std::to_string(count) + "]\r\n\r\n" +
           kSeparator + "\r\n\r\n";
}

class AnalyzerJobs : public ::testing::Test {
  protected:
    void SetUp() override {
        LogText.clear();
        FileList.clear();
        OptionList.clear();
    }
    void TearDown() override { AnalyzerTimeoutMs = 60000; }

    HWND Window() const { return window_.Handle(); }
    std::string OutputBox() const { return WindowText(GetDlgItem(window_.Handle(), IDC_OUTPUT)); }

    TestWindow window_;
    TempFolder folder_{"nvx jobs"};
};

}  // namespace

TEST_F(AnalyzerJobs, BatchLaysOutEveryFileWithEveryOption) {
    const std::string first = folder_.File("a.avi");
    const std::string second = folder_.File("My Clip.mkv");
    WriteBytes(first, "RIFF");
    WriteBytes(second, "\x1A\x45\xDF\xA3");
    FileList = {first, second};
    OptionList = {"-d", "-cv"};

    EXPECT_EQ(BatchWorker(Window()), 0u);

    const std::string expected =
        Header(2) + "option=-d path=" + first + "\r\n" + kTrailer0 + "option=-cv path=" + first +
        "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n" + "option=-d path=" + second + "\r\n" +
        kTrailer0 + "option=-cv path=" + second + "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n";
    EXPECT_EQ(LogText, expected);
    EXPECT_TRUE(FileList.empty());
    EXPECT_EQ(OutputBox(), "Processing file #2 of 2:\r\n" + second);
}

TEST_F(AnalyzerJobs, CommandLineIsShortFolderOptionAndQuotedPath) {
    const std::string scenario =
        WriteScenario(folder_, "show command.scenario", {"cmdline", "cwd"});
    FileList = {scenario};
    OptionList = {"-d", ""};

    BatchWorker(Window());

    const ProgramFolder program = FindProgramFolder();
    ASSERT_FALSE(program.shortForm.empty());
    std::string cwd = program.longForm.substr(0, program.longForm.size() - 1);
    const std::string withOption = program.shortForm + "NVX.EXE -d \"" + scenario + "\"\r\n";
    const std::string withEmpty = program.shortForm + "NVX.EXE  \"" + scenario + "\"\r\n";
    EXPECT_EQ(LogText, Header(1) + withOption + cwd + "\r\n" + kTrailer0 + withEmpty + cwd +
                           "\r\n" + kTrailer0 + kSeparator + "\r\n\r\n");
}

TEST_F(AnalyzerJobs, EmptyOptionListMakesNoRunButKeepsTheSeparators) {
    FileList = {folder_.File("one"), folder_.File("two")};
    BatchWorker(Window());
    EXPECT_EQ(LogText, Header(2) + kSeparator + "\r\n\r\n" + kSeparator + "\r\n\r\n");
}

TEST_F(AnalyzerJobs, EmptyFileListLeavesTheDropHint) {
    LogText = "old";
    OptionList = {"-d"};
    EXPECT_EQ(BatchWorker(Window()), 0u);
    EXPECT_EQ(LogText, "Drag-and-drop Nolvex files to here from Windows Explorer ...");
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
        FileList = {scenario};
        OptionList = {"-d"};
        BatchWorker(Window());

        const std::string commandLine =
            FindProgramFolder().shortForm + "NVX.EXE -d \"" + scenario + "\"";
        const std::string box = c.message ? std::string(c.message) + "\r\n" + commandLine + "\r\n"
                                          : "Processing file #1 of 1:\r\n" + scenario;
        EXPECT_EQ(OutputBox(), box) << c.exitCode;
        // The message never reaches the Log text.
        const DWORD code = std::strtoul(c.exitCode, nullptr, 0);
        EXPECT_EQ(LogText, Header(1) + "ran" + ExitCodeTrailer(code) + kSeparator + "\r\n\r\n")
            << c.exitCode;
    }
}

TEST_F(AnalyzerJobs, TimedOutRunIsReportedAndTheBatchGoesOn) {
    AnalyzerTimeoutMs = 300;
    const std::string hang = WriteScenario(folder_, "hang.scenario", {"out waiting", "hang"});
    const std::string quick = WriteScenario(folder_, "quick.scenario", {"out quick"});
    FileList = {hang, quick};
    OptionList = {"-d"};
    BatchWorker(Window());
    EXPECT_EQ(LogText, Header(2) + "waiting\r\n[NVX Exit Code = 259]\r\n\r\n" + kSeparator +
                           "\r\n\r\n" + "quick" + kTrailer0 + kSeparator + "\r\n\r\n");
}

TEST_F(AnalyzerJobs, BatchNormalisesLoneCarriageReturns) {
    FileList = {WriteScenario(folder_, "cr.scenario", {"out a\\rb\\r\\r\\nc\\n"})};
    OptionList = {"-d"};
    BatchWorker(Window());
    EXPECT_EQ(LogText, Header(1) + "a\r\nb\r\n\r\nc\n" + kTrailer0 + kSeparator + "\r\n\r\n");
}

TEST_F(AnalyzerJobs, BatchOnAWorkerThreadWritesTheBoxThroughTheWindowThread) {
    FileList = {folder_.File("x.avi"), folder_.File("y.avi")};
    OptionList = {"-d"};
    UniqueHandle worker(CreateThread(nullptr, 0, BatchWorker, Window(), 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(PumpMessagesUntilSignalled(worker.Get(), 60000));
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(worker.Get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(OutputBox(), "Processing file #2 of 2:\r\n" + folder_.File("y.avi"));
    EXPECT_EQ(LogText.substr(0, Header(2).size()), Header(2));
}

TEST_F(AnalyzerJobs, HelpRunShowsTheUsageUnnormalised) {
    LogText = "old";
    FileList = {"kept"};
    EXPECT_EQ(HelpRun(Window(), WM_COMMAND, 104, 0), 0);
    const std::string expected = "Stand-in NVX usage:\rNVX.EXE <option> \"<file>\"\r\n" + kTrailer0;
    EXPECT_EQ(LogText, expected);
    EXPECT_EQ(OutputBox(), expected);
    EXPECT_EQ(FileList, std::vector<std::string>{"kept"});
}
