// Dropped names that no name in the ANSI code page gives: such a file's runs are not made,
// and the Log text says why, through the window's real drop and batch.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runs/analyzer_jobs.h"
#include "runs/control_ids.h"
#include "runs/shared_state.h"
#include "tests/support/test_files.h"
#include "tests/support/system_text.h"
#include "tests/window/main_window_fixture.h"

namespace {

const std::string kSeparator(80, '=');

class DroppedNames : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx dropped names"};
};

}  // namespace

// A name that the code page cannot hold and that has no short form, as on a volume without
// 8.3 names: here a file that is gone by the time of the drop, since Wine gives every file
// that exists a short name. Its '?' would be a wildcard: the analyzer must not get it.
TEST_F(DroppedNames, ANameThatCannotBeGivenMakesNoRunAndSaysWhy) {
    if (GetACP() == CP_UTF8) {
        GTEST_SKIP() << "UTF-8 as the ANSI code page holds every name";
    }
    const std::string plain = folder_.File("clip.avi");
    WriteBytes(plain, "RIFF");
    // Cyrillic, Greek and Hebrew letters: no single-script code page holds them all.
    const std::wstring gone =
        Widen(folder_.Path()) + L"\\\x0444\x0438\x043B\x044C\x043C \x03BB\x05D0.avi";
    Drop({Widen(plain), gone});
    ASSERT_EQ(FileList.size(), 2u);
    const std::string shown = FileList[1];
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
