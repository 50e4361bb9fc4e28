// Files and folders dropped from the shell, through the window's real drop: the File list
// and its listing, and names that no name in the ANSI code page gives, whose runs are not
// made and whose Log text says why.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/control_ids.h"
#include "tests/support/test_files.h"
#include "tests/support/system_text.h"
#include "tests/window/main_window_fixture.h"

namespace {

const std::string kSeparator(80, '=');

std::string Listing(const std::vector<std::string>& paths) {
    std::string text = "Number Of Files To Process = " + std::to_string(paths.size()) + "\r\n\r\n";
    for (const std::string& path : paths) {
        text += path + "\r\n";
    }
    return text;
}

class DroppedFiles : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx window"};
};

}  // namespace

TEST_F(DroppedFiles, DropListsThePathsAndEnablesRun) {
    const std::string file = folder_.File("clip one.avi");
    WriteBytes(file, "RIFF");
    Drop({Widen(file)});
    EXPECT_EQ(Text(IDC_OUTPUT), Listing({file}));
    EXPECT_EQ(Batch().files, std::vector<std::string>{file});
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(DroppedFiles, DropReplacesTheListAndTakesFoldersAsTheyAre) {
    const std::vector<std::string> three = {folder_.File("a"), folder_.File("b"),
                                            folder_.File("c")};
    Drop({Widen(three[0]), Widen(three[1]), Widen(three[2])});
    const std::vector<std::string> two = {folder_.Path(), folder_.File("not there.mkv")};
    Drop({Widen(two[0]), Widen(two[1])});
    EXPECT_EQ(Batch().files, two);
    EXPECT_EQ(Text(IDC_OUTPUT), Listing(two));
}

TEST_F(DroppedFiles, DropOfNothingChangesNothing) {
    const std::string before = Text(IDC_OUTPUT);
    Drop({});
    EXPECT_EQ(Text(IDC_OUTPUT), before);
    EXPECT_TRUE(Batch().files.empty());
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(DroppedFiles, DroppedNameOutsideTheAnsiCodePageStillOpens) {
    // Cyrillic and Japanese letters that a Western ANSI code page cannot hold.
    const std::wstring name = L"\x0424\x0438\x043B\x044C\x043C \x6620\x753B.avi";
    const std::wstring wide = Widen(folder_.Path()) + L"\\" + name;
    HANDLE created = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);

    Drop({wide});
    ASSERT_EQ(Batch().files.size(), 1u);
    const std::string path = Batch().files[0];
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

// A name that the code page cannot hold and that has no short form, as on a volume without
// 8.3 names: here a file that is gone by the time of the drop, since Wine gives every file
// that exists a short name. Its '?' would be a wildcard: the analyzer must not get it.
TEST_F(DroppedFiles, ANameThatCannotBeGivenMakesNoRunAndSaysWhy) {
    if (GetACP() == CP_UTF8) {
        GTEST_SKIP() << "UTF-8 as the ANSI code page holds every name";
    }
    const std::string plain = folder_.File("clip.avi");
    WriteBytes(plain, "RIFF");
    // Cyrillic, Greek and Hebrew letters: no single-script code page holds them all.
    const std::wstring gone =
        Widen(folder_.Path()) + L"\\\x0444\x0438\x043B\x044C\x043C \x03BB\x05D0.avi";
    Drop({Widen(plain), gone});
    ASSERT_EQ(Batch().files.size(), 2u);
    const std::string shown = Batch().files[1];
    EXPECT_NE(shown.find('?'), std::string::npos) << shown;
    EXPECT_EQ(Text(IDC_OUTPUT),
              "Number Of Files To Process = 2\r\n\r\n" + plain + "\r\n" + shown + "\r\n");

    SetWindowTextA(Control(IDC_OPTIONS), "-d;-cv");
    RunBatchToEnd();
    const std::string nvx = FindProgramFolder().shortForm + "NVX.EXE";
    const std::string trailer = "\r\n[NVX Exit Code = 0]\r\n\r\n";
    std::string expected = "[Number Of Files Processed By NVX = 2]\r\n\r\n" + kSeparator +
                           "\r\n\r\n" + "option=-d path=" + plain + "\r\n" + trailer +
                           "option=-cv path=" + plain + "\r\n" + trailer + kSeparator + "\r\n\r\n";
    for (const char* option : {"-d", "-cv"}) {
        expected += "Can't start the program\r\n" + nvx + " " + option + " \"" + shown + "\"\r\n" +
                    SystemText(ERROR_NO_UNICODE_TRANSLATION) + "\r\n\r\n";
    }
    expected += kSeparator + "\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), expected);
}
