// The output box's pages, and its offsets between the whole text and the control's part.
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
    const std::string crlfAtCut = std::string(63, 'y') + "\r\n" + std::string(200, 'z');
    // In Shift-JIS 0x8D 0x73 is one character, and its second byte is an 's' on its own.
    const std::string shiftJis = "x" + Repeat("\x8D\x73", 200);
    const std::string utf8 = Repeat("\xE2\x82\xAC", 100);  // U+20AC, three bytes each
    const CharacterStarts single = CharacterStarts::SingleByte();
    const CharacterStarts cp932 = CharacterStartsOf(932);
    const CharacterStarts utf8Starts = CharacterStarts::Utf8();
    const struct {
        const char* what;
        std::string text;
        const CharacterStarts& characters;
        size_t page;
        size_t start;
    } cases[] = {
        {"page 0", lines, single, 0, 0},
        // The first LF at or after 63 is the one ending the fourth line (offset 83).
        {"after the line's LF", lines, single, 1, 84},
        {"an LF just before the cut", std::string(63, 'q') + "\n" + longLine, single, 1, 64},
        {"inside a long line", longLine, single, 1, 64},
        {"inside a long line, page 3", longLine, single, 3, 192},
        {"not between CR and LF", crlfAtCut, single, 1, 65},
        // Every character from offset 1 on is two bytes: 64 is the middle of one.
        {"Shift-JIS, after a whole character", shiftJis, cp932, 1, 65},
        {"Shift-JIS, page 2", shiftJis, cp932, 2, 129},
        {"UTF-8, after a whole character", utf8, utf8Starts, 1, 66},
        // A tab costs as much as 128 plain bytes.
        {"tabs", std::string(100, '\t'), single, 1, 1},
        {"tabs in a line", "ab\tcd" + std::string(300, 'e'), single, 1, 3},
    };
    for (const auto& c : cases) {
        const std::vector<size_t> starts = PageStarts(c.text, kPage, c.characters);
        ASSERT_GT(starts.size(), c.page) << c.what;
        EXPECT_EQ(starts[c.page], c.start) << c.what;
    }
    EXPECT_EQ(PageStarts(lines, 10000, single), std::vector<size_t>{0});
    EXPECT_EQ(PageStarts("", kPage, single), std::vector<size_t>{0});
}

// The long line that a Shift-JIS analyzer may write: 'x', then 100,000 double-byte characters,
// so that every character starts at an odd offset.
TEST(OutputPages, EveryPageOfADoubleByteLineStartsAWholeCharacter) {
    const std::string text = "x" + Repeat("\x8D\x73", 100000);  // 'x', then 100,000 times U+884C
    const struct {
        const char* what;
        CharacterStarts characters;
        size_t pageCost;
    } cases[] = {
        {"the code page's own lead bytes", CharacterStartsOf(932), 12 * 1024},
        {"small pages", CharacterStartsOf(932), 1000},
        {"odd pages", CharacterStartsOf(932), 777},
    };
    for (const auto& c : cases) {
        const std::vector<size_t> starts = PageStarts(text, c.pageCost, c.characters);
        ASSERT_GT(starts.size(), 10u) << c.what;
        for (size_t page = 1; page < starts.size(); ++page) {
            ASSERT_EQ(starts[page] % 2, 1u) << c.what << ", page " << page;
        }
    }
}

TEST(OutputPages, EveryOffsetLiesInThePageThatPageOfNamesAndPagesCostAlike) {
    const std::string texts[] = {
        "",
        "short\r\n",
        Repeat("line of text\r\n", 100),
        std::string(1000, 'x') + "\r\n" + Repeat("ab\n", 50) + std::string(333, 'y'),
        Repeat("0\t1\t0\t1\t1\t0\r\n", 60),
        Repeat("a\t", 500),
        Repeat("\x1B[0m plain\r\n", 40),
    };
    const CharacterStarts single = CharacterStarts::SingleByte();
    for (const std::string& text : texts) {
        const std::vector<size_t> starts = PageStarts(text, kPage, single);
        ASSERT_GE(starts.size(), 1u);
        EXPECT_EQ(starts[0], 0u);
        for (size_t page = 1; page < starts.size(); ++page) {
            EXPECT_GT(starts[page], starts[page - 1]) << page;
            EXPECT_LT(starts[page], text.size()) << page;
            // From one page to one and a half, and one character more.
            const size_t cost = LayoutCost(text, starts[page - 1], starts[page]);
            EXPECT_GE(cost, kPage) << page;
            EXPECT_LE(cost, kPage + kPage / 2 + kControlCharacterCost) << page;
        }
        for (size_t offset = 0; offset < text.size(); ++offset) {
            const size_t page = PageOf(starts, offset);
            ASSERT_LT(page, starts.size());
            EXPECT_LE(starts[page], offset) << offset;
            if (page + 1 < starts.size()) {
                EXPECT_LT(offset, starts[page + 1]) << offset;
            }
        }
        EXPECT_EQ(PageOf(starts, text.size()), starts.size() - 1);
    }
}

TEST(OutputPages, LayoutCostCountsControlCharactersAsItemsOfTheirOwn) {
    EXPECT_EQ(LayoutCost("plain\r\n", 0, 7), 7u);
    EXPECT_EQ(LayoutCost("a\tb", 0, 3), 2 + kControlCharacterCost);
    EXPECT_EQ(LayoutCost("\x1B[0m", 0, 4), 3 + kControlCharacterCost);
    EXPECT_EQ(LayoutCost("a\tb", 2, 3), 1u);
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
