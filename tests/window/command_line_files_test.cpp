// Files named on the command line: each argument made a full path against the current folder,
// a path that names nothing marked with the system's reason, and all of them taken as a drop,
// through the window's real handling, down to the batch's traces.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/control_ids.h"
#include "tests/support/system_text.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/command_line_files.h"
#include "window/dropped_files.h"

namespace {

const std::string kSeparator(80, '=');
const std::string kTrailer = "\r\n[NVX Exit Code = 0]\r\n\r\n";

// Runs with `folder` as the current folder, and puts the previous one back.
class InFolder {
  public:
    explicit InFolder(const std::string& folder) {
        char previous[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, previous);
        previous_ = previous;
        SetCurrentDirectoryA(folder.c_str());
    }
    ~InFolder() { SetCurrentDirectoryA(previous_.c_str()); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::string previous_;
};

class CommandLineFilesTest : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx window"};
};

}  // namespace

TEST(CommandLineFiles, NoArgumentsGiveNoFiles) {
    for (const wchar_t* commandLine :
         {L"NvxShell.exe", L"\"C:\\My Tools\\NvxShell.exe\"", L"NvxShell.exe \"\"  \"\""}) {
        EXPECT_TRUE(CommandLineFiles(commandLine).empty());
    }
}

TEST_F(CommandLineFilesTest, ArgumentsAreFullPathsAndEachIsTakenAsADrop) {
    WriteBytes(folder_.File("relative.avi"), "RIFF");
    WriteBytes(folder_.File("with blanks 2024.mp4"), "ftyp");
    CreateDirectoryA(folder_.File("a folder").c_str(), nullptr);
    TempFolder elsewhere("nvx elsewhere");
    const std::string absolute = elsewhere.File("absolute.wav");
    WriteBytes(absolute, "RIFF");
    const std::string missing = folder_.File("missing.avi");
    const std::string missingFolder = folder_.File("no folder\\clip.avi");

    const InFolder inFolder(folder_.Path());
    const std::wstring commandLine =
        L"\"C:\\My Tools\\NvxShell.exe\" relative.avi "
        L"\"with blanks 2024.mp4\" \"a folder\" \"" +
        Widen(absolute) + L"\" missing.avi \"no folder\\clip.avi\"";
    const std::vector<GivenFile> files = CommandLineFiles(commandLine.c_str());
    const struct {
        std::string path;
        unsigned long error;
    } expected[] = {
        {folder_.File("relative.avi"), ERROR_SUCCESS},
        {folder_.File("with blanks 2024.mp4"), ERROR_SUCCESS},
        {folder_.File("a folder"), ERROR_SUCCESS},
        {absolute, ERROR_SUCCESS},
        {missing, ERROR_FILE_NOT_FOUND},
        {missingFolder, ERROR_PATH_NOT_FOUND},
    };
    ASSERT_EQ(files.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, Widen(expected[i].path)) << i;
        EXPECT_EQ(files[i].error, expected[i].error) << expected[i].path;
    }

    TakeFiles(Window(), files);
    std::string listing = "Number Of Files To Process = 6\r\n\r\n";
    for (const auto& file : expected) {
        listing += file.path + "\r\n";
    }
    EXPECT_EQ(Text(IDC_OUTPUT), listing);
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_RUN)));

    // The paths that name nothing make no run: their traces give the system's reason.
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    RunBatchToEnd();
    const std::string nvx = FindProgramFolder().shortForm + "NVX.EXE";
    std::string log = "[Number Of Files Processed By NVX = 6]\r\n\r\n" + kSeparator + "\r\n\r\n";
    for (const auto& file : expected) {
        if (file.error == ERROR_SUCCESS) {
            log += "option=-d path=" + file.path + "\r\n" + kTrailer;
        } else {
            log += "Can't start the program\r\n" + nvx + " -d \"" + file.path + "\"\r\n" +
                   SystemText(file.error) + "\r\n\r\n";
        }
        log += kSeparator + "\r\n\r\n";
    }
    EXPECT_EQ(Text(IDC_OUTPUT), log);
}
