// The output box's offsets between the text's bytes and the control's UTF-16 units, in the
// code pages an ANSI code page can be.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "window/control_units.h"

TEST(ControlUnits, CountUtf16UnitsOfTheCodePagesBytes) {
    const struct {
        const char* what;
        UINT codePage;
        std::string text;
        size_t bytes;
        size_t units;
    } cases[] = {
        {"Western", 1252, "caf\xE9 ok", 5, 5},
        // U+00E9 is two bytes, U+1F600 four bytes and two units.
        {"UTF-8", CP_UTF8, "caf\xC3\xA9 \xF0\x9F\x98\x80!", 6, 5},
        {"UTF-8", CP_UTF8, "caf\xC3\xA9 \xF0\x9F\x98\x80!", 11, 8},
        // Shift-JIS: two double-byte characters, then ASCII.
        {"Shift-JIS", 932,
         "\x93\xFA\x96\x7B"
         "ab",
         4, 2},
        {"Shift-JIS", 932,
         "\x93\xFA\x96\x7B"
         "ab",
         6, 4},
        {"UTF-8, two letters", CP_UTF8, "\xC3\xA9t\xC3\xA9", 3, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnitsOfBytes(c.text, c.bytes, c.codePage), c.units) << c.what << " " << c.bytes;
        EXPECT_EQ(BytesOfUnits(c.text, c.units, c.codePage), c.bytes) << c.what << " " << c.units;
    }
    EXPECT_TRUE(CodePageIsSingleByte(1252));
    EXPECT_FALSE(CodePageIsSingleByte(CP_UTF8));
}
