// Path prefixes and the program's own path, read whole however long it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runs/program_path.h"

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
