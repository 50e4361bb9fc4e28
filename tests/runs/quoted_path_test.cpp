// A path as the quoted word of the analyzer's command line, in the code page the name is
// written in: only backslash characters before the closing quote are doubled.
#include <gtest/gtest.h>

#include <string>

#include "runs/quoted_path.h"

TEST(QuotedPath, DoublesOnlyTheBackslashCharactersThatEndThePath) {
    const struct {
        const char* name;
        UINT codePage;
        std::string path;
        std::string quoted;
    } cases[] = {
        {"a file", 1252, "C:\\Clips\\a.avi", "\"C:\\Clips\\a.avi\""},
        {"a real trailing backslash", 1252, "C:\\Clips\\", "\"C:\\Clips\\\\\""},
        {"two of them", 1252, "C:\\Clips\\\\", "\"C:\\Clips\\\\\\\\\""},
        {"a drive root", 932, "C:\\", "\"C:\\\\\""},
        {"only backslashes", 932, "\\\\", "\"\\\\\\\\\""},
        {"empty", 932, "", "\"\""},
        // Shift-JIS characters whose second byte is 0x5C, at the end of the name.
        {"\xE3\x82\xBD (0x83 0x5C) at the end", 932, "C:\\\x83\x5C", "\"C:\\\x83\x5C\""},
        {"\xE8\xA1\xA8 (0x95 0x5C) at the end", 932, "C:\\\x95\x5C", "\"C:\\\x95\x5C\""},
        {"\xE8\x83\xBD (0x94 0x5C) at the end", 932, "C:\\\x94\x5C", "\"C:\\\x94\x5C\""},
        {"\xE5\x8D\x81 (0x8F 0x5C) at the end", 932, "C:\\\x8F\x5C", "\"C:\\\x8F\x5C\""},
        // 一覧表, a folder.
        {"a folder ending in \xE8\xA1\xA8", 932, "C:\\\x88\xEA\x97\x97\x95\x5C",
         "\"C:\\\x88\xEA\x97\x97\x95\x5C\""},
        {"\xE8\xA1\xA8 then a real backslash", 932, "C:\\\x95\x5C\\", "\"C:\\\x95\x5C\\\\\""},
        {"\xE8\xA1\xA8 then two real backslashes", 932, "C:\\\x95\x5C\\\\",
         "\"C:\\\x95\x5C\\\\\\\\\""},
        {"\xE8\xA1\xA8 inside the name", 932, "C:\\\x95\x5C\\a\x95\x5C.avi",
         "\"C:\\\x95\x5C\\a\x95\x5C.avi\""},
        // Mixed: a lead byte found only by walking from the start (0x95 0x5C 0x95 0x5C is
        // two characters, 0x5C 0x95 0x5C would not be).
        {"ASCII, two \xE8\xA1\xA8 in a row, a half-width kana", 932, "C:\\x\x95\x5C\x95\x5C\xB1\\",
         "\"C:\\x\x95\x5C\x95\x5C\xB1\\\\\""},
        // A half-width katakana is one byte: the backslash after it is real.
        {"a half-width kana then a real backslash", 932, "C:\\\xB1\\", "\"C:\\\xB1\\\\\""},
        // Big5 has them too: 許 is 0xB3 0x5C.
        {"\xE8\xA8\xB1 (0xB3 0x5C) in code page 950", 950, "C:\\\xB3\x5C", "\"C:\\\xB3\x5C\""},
        // The same bytes in a single-byte code page are a bullet and a real backslash.
        {"0x95 0x5C in code page 1252", 1252, "C:\\\x95\x5C", "\"C:\\\x95\x5C\\\""},
        // No byte of a UTF-8 character is 0x5C: a backslash after one is real.
        {"a UTF-8 name ending in a real backslash", CP_UTF8, "C:\\\xE8\xA1\xA8\\",
         "\"C:\\\xE8\xA1\xA8\\\\\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuotedPath(c.path, c.codePage), c.quoted) << c.name;
    }
}
