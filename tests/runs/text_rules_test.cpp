// The pure text rules: decimal text, the option split, the zero-byte rule, line ends,
// path prefixes and the analyzer's command lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/captured_run.h"
#include "runs/decimal_text.h"
#include "runs/log_text.h"
#include "runs/option_list.h"
#include "runs/program_path.h"

using namespace std::string_literals;

TEST(DecimalText, WritesSignedDecimalWithoutPadding) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {259, "259"},
        {1000000, "1000000"},
        {-1, "-1"},
        {-1073741819, "-1073741819"},  // 0xC0000005
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},  // 0x80000000
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
    }
}

TEST(ExitCodeTrailer, TakesTheCodeAsSigned) {
    EXPECT_EQ(ExitCodeTrailer(0), "\r\n[NVX Exit Code = 0]\r\n\r\n");
    EXPECT_EQ(ExitCodeTrailer(0xFFFFFFFFu), "\r\n[NVX Exit Code = -1]\r\n\r\n");
    EXPECT_EQ(ExitCodeTrailer(0x80000000u), "\r\n[NVX Exit Code = -2147483648]\r\n\r\n");
    EXPECT_EQ(ExitCodeTrailer(259), "\r\n[NVX Exit Code = 259]\r\n\r\n");
}

TEST(SplitOptions, SplitsAtEverySemicolonByteForByte) {
    const struct {
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"-d;-cv", {"-d", "-cv"}},
        {"-d;;-cv;", {"-d", "", "-cv", ""}},
        {"", {""}},
        {";", {"", ""}},
        {" -d ; -cv ", {" -d ", " -cv "}},
        {"\"a;b\",c", {"\"a", "b\",c"}},
        {"-single", {"-single"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitOptions(c.text), c.entries) << c.text;
    }
}

TEST(ZeroByteRule, DropsTheRestOfEachSliceAfterAZero) {
    std::string log = "start:";
    AppendSliceUpToZero(log, "ab\0cd", 5);
    AppendSliceUpToZero(log, "ef", 2);
    EXPECT_EQ(log, "start:abef");

    // A large read behaves like consecutive 1024-byte reads: a zero drops only the rest of
    // its own slice.
    std::string read(3000, 'x');
    read[10] = '\0';    // slice 0 keeps 10 bytes
    read[1024] = '\0';  // slice 1 keeps nothing
    read[2999] = '\0';  // slice 2 keeps 951 bytes
    std::string large;
    AppendReadUpToZeros(large, read.data(), read.size());
    std::string bySlices;
    for (size_t at = 0; at < read.size(); at += 1024) {
        AppendSliceUpToZero(bySlices, read.data() + at, std::min<size_t>(1024, read.size() - at));
    }
    EXPECT_EQ(large, bySlices);
    EXPECT_EQ(large.size(), 10u + 0u + 951u);
    EXPECT_EQ(large.find('\0'), std::string::npos);
}

TEST(NextNonAsciiStretch, RunsFromTheFirstHighByteToTheEndOfItsLine) {
    const struct {
        std::string text;
        size_t from;
        size_t begin;
        size_t end;
    } cases[] = {
        {"", 0, 0, 0},
        {"plain\r\nascii", 0, 12, 12},
        {"ab\x81"
         "cd\r\nef",
         0, 2, 7},
        {"\x81", 0, 0, 1},
        {"abc\xE1"
         "def",
         0, 3, 7},  // no LF after it: to the end
        {"x\n\xFF\xFE\nz", 0, 2, 5},
        {"x\n\xFF\xFE\nz", 5, 6, 6},  // the rest is ASCII
        {"\x81"
         "ab\ncd",
         1, 6, 6},  // a high byte before `from` does not count
        {"\x80\n\x80", 2, 2, 3},
        // Around the eight-byte steps of the scan.
        {std::string(7, 'a') + "\xC0" + std::string(8, 'b'), 0, 7, 16},
        {std::string(8, 'a') + "\xC0", 0, 8, 9},
        {std::string(17, 'a') + "\x9C\n" + std::string(20, 'c'), 0, 17, 19},
        {std::string(17, 'a') + "\x9C\n" + std::string(20, 'c'), 3, 17, 19},
        {std::string(40, 'a'), 0, 40, 40},
    };
    for (const auto& c : cases) {
        const TextStretch stretch = NextNonAsciiStretch(c.text, c.from);
        EXPECT_EQ(stretch.begin, c.begin) << c.text << " from " << c.from;
        EXPECT_EQ(stretch.end, c.end) << c.text << " from " << c.from;
    }
}

TEST(NormaliseLineEnds, GivesEveryLoneCrAnLf) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"a\rb", "a\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"a\r\n\nb", "a\r\n\nb"},
        {"a\nb", "a\nb"},
        {"end\r", "end\r\n"},
        {"\r", "\r\n"},
        {"\r\r\r", "\r\n\r\n\r\n"},
        {"\xFF\r\xFF", "\xFF\r\n\xFF"},  // 0xFF stays 0xFF
        {"x\xFFy", "x\xFFy"},
        {"\n\r", "\n\r\n"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        NormaliseLineEnds(text);
        EXPECT_EQ(text, c.out);
    }
}

TEST(NormaliseLineEnds, IsLinearOnLargeText) {
    // Quadratic work on 8 MB of lone CRs would not finish within the test's time.
    std::string text(8 << 20, '\r');
    NormaliseLineEnds(text);
    ASSERT_EQ(text.size(), 16u << 20);
    EXPECT_EQ(text.substr(0, 4), "\r\n\r\n");
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST(PathPrefixThrough, CutsAfterTheLastOccurrence) {
    const struct {
        const char* path;
        char c;
        const char* prefix;
    } cases[] = {
        {"C:\\Tools\\front.exe", '.', "C:\\Tools\\front."},
        {"C:\\Tools\\front.exe", '\\', "C:\\Tools\\"},
        {"C:\\My.Tools\\front", '.', "C:\\My."},
        {"C:\\Tools\\front", '.', ""},
        {"", '\\', ""},
        {"C:\\a.b.c", '.', "C:\\a.b."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathPrefixThrough(c.path, c.c), c.prefix) << c.path;
    }
}

TEST(ProgramPathPrefix, IsTheRunningProgramsFolder) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string folder = ProgramPathPrefix('\\');
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(std::string(path).rfind(folder, 0), 0u);
    EXPECT_EQ(ProgramPathPrefix('.'), PathPrefixThrough(path, '.'));
}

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

TEST(ReadWholePath, GrowsWhileTheCallReportsItsBufferFull) {
    // A fake GetModuleFileNameA over a path of `length` characters, in either of the two ways
    // the system reports a small buffer: the cut path unterminated (Windows XP), or terminated
    // with ERROR_INSUFFICIENT_BUFFER (later versions).
    const auto reader = [](size_t length, bool terminates, std::vector<DWORD>* sizes) {
        return [=](char* buffer, DWORD size) -> DWORD {
            sizes->push_back(size);
            const std::string path = "C:\\" + std::string(length - 3, 'p');
            if (path.size() < size) {
                memcpy(buffer, path.c_str(), path.size() + 1);
                return static_cast<DWORD>(path.size());
            }
            if (terminates) {
                memcpy(buffer, path.data(), size - 1);
                buffer[size - 1] = '\0';
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
            } else {
                memcpy(buffer, path.data(), size);
            }
            return size;
        };
    };
    const struct {
        size_t length;
        bool terminates;
    } cases[] = {
        {20, true},   {259, true},  {260, true},   {260, false},
        {300, false}, {1000, true}, {40000, true}, {65535, false},
    };
    for (const auto& c : cases) {
        std::vector<DWORD> sizes;
        const std::string path = ReadWholePath(reader(c.length, c.terminates, &sizes));
        EXPECT_EQ(path, "C:\\" + std::string(c.length - 3, 'p')) << c.length;
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front(), static_cast<DWORD>(MAX_PATH)) << c.length;
        EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()) &&
                    std::adjacent_find(sizes.begin(), sizes.end()) == sizes.end())
            << c.length << ": each call gets a larger buffer";
        EXPECT_GT(sizes.back(), c.length) << c.length;
        EXPECT_EQ(sizes.size() == 1, c.length < MAX_PATH) << c.length << ": one call if it fits";
    }

    // Never a cut path: one that fits no buffer, or a call that fails, gives "".
    std::vector<DWORD> sizes;
    EXPECT_EQ(ReadWholePath(reader(65536, true, &sizes)), "");
    EXPECT_GE(sizes.back(), 65536u) << "the longest path the system can give was tried";
    EXPECT_EQ(ReadWholePath([](char*, DWORD size) { return size; }), "");
    EXPECT_EQ(ReadWholePath([](char*, DWORD) { return DWORD{0}; }), "");
}

TEST(ProgramPath, IsTheWholeModulePath) {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, sizeof path - 1);
    EXPECT_EQ(ProgramPath(), std::string(path, length));
    wchar_t widePath[MAX_PATH + 1] = {};
    const DWORD wideLength = GetModuleFileNameW(nullptr, widePath, MAX_PATH + 1);
    ASSERT_GT(wideLength, 0u);
    EXPECT_EQ(ProgramWidePath(), std::wstring(widePath, wideLength));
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
