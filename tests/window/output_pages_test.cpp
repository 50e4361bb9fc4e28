// The output box's pages, its offsets between the whole text and the control's part, and
// between the text's bytes and the control's units.
#include <gtest/gtest.h>

#include <string>

#include "window/control_units.h"
#include "window/output_pages.h"

namespace {

constexpr size_t kPage = 64;

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

}  // namespace

TEST(OutputPages, StartAfterALineEndOrInsideALongLineAtAWholeCharacter) {
    const std::string lines = Repeat("0123456789abcdefghi\r\n", 20);  // 21 bytes a line
    const std::string longLine = std::string(300, 'x');
    std::string crlfAtCut = std::string(63, 'y') + "\r\n" + std::string(200, 'z');
    std::string foreign = std::string(62, 'a') + "\x81\x40\xFF\xFF" + std::string(100, 'b');
    const struct {
        const char* what;
        std::string text;
        size_t page;
        size_t start;
    } cases[] = {
        {"page 0", lines, 0, 0},
        // The first LF at or after 63 is the one ending the fourth line (offset 83).
        {"after the line's LF", lines, 1, 84},
        {"an LF just before the cut", std::string(63, 'q') + "\n" + longLine, 1, 64},
        {"inside a long line", longLine, 1, 64},
        {"inside a long line, page 3", longLine, 3, 192},
        {"not between CR and LF", crlfAtCut, 1, 65},
        // 0x81 0x40 is one double-byte character in some code pages; 0xFF starts none.
        {"after two ASCII bytes", foreign, 1, 68},
        {"past the end", lines, 100, lines.size()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageStart(c.text, c.page, kPage), c.start) << c.what;
    }
}

TEST(OutputPages, EveryOffsetLiesInThePageThatPageOfNames) {
    const std::string texts[] = {
        "",
        "short\r\n",
        Repeat("line of text\r\n", 100),
        std::string(1000, 'x') + "\r\n" + Repeat("ab\n", 50) + std::string(333, 'y'),
    };
    for (const std::string& text : texts) {
        const size_t count = PageCount(text, kPage);
        ASSERT_GE(count, 1u);
        for (size_t page = 1; page < count; ++page) {
            const size_t start = PageStart(text, page, kPage);
            EXPECT_GT(start, PageStart(text, page - 1, kPage)) << page;
            EXPECT_LT(start, text.size()) << page;
        }
        for (size_t offset = 0; offset < text.size(); ++offset) {
            const size_t page = PageOf(text, offset, kPage);
            ASSERT_LT(page, count);
            EXPECT_LE(PageStart(text, page, kPage), offset) << offset;
            if (page + 1 < count) {
                EXPECT_LT(offset, PageStart(text, page + 1, kPage)) << offset;
            }
        }
        EXPECT_EQ(PageOf(text, text.size(), kPage), count - 1);
    }
}

TEST(OutputPages, LongestLineCountsTheBytesBetweenLineFeeds) {
    EXPECT_EQ(LongestLine(""), 0u);
    EXPECT_EQ(LongestLine("abc"), 3u);
    EXPECT_EQ(LongestLine("ab\r\nabcdef\nx"), 6u);
    EXPECT_EQ(LongestLine("\n\n"), 0u);
}

TEST(OutputPages, ControlOffsetsMapBackToTheText) {
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    ShownPart part;
    part.begin = 4;
    part.end = 30;
    part.breaks = {10, 11, 20};
    const std::string shown = ComposeShownPart(text, part);
    EXPECT_EQ(shown, "456789\r\na\r\nbcdefghij\r\nklmnopqrst");

    for (size_t offset = part.begin; offset <= part.end; ++offset) {
        const size_t control = ControlOffsetOf(part, offset);
        ASSERT_LE(control, shown.size()) << offset;
        EXPECT_EQ(TextOffsetOf(part, control), offset) << offset;
        if (offset < part.end) {
            EXPECT_EQ(shown[control], text[offset]) << offset;
        }
    }
    // Inside an inserted CR LF: its break.
    EXPECT_EQ(TextOffsetOf(part, 6), 10u);
    EXPECT_EQ(TextOffsetOf(part, 7), 10u);
    // Outside the part: clamped.
    EXPECT_EQ(ControlOffsetOf(part, 0), 0u);
    EXPECT_EQ(ControlOffsetOf(part, 35), shown.size());
    EXPECT_EQ(TextOffsetOf(part, 1000), part.end);
}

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
