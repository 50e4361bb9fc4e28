// The text rules of the Log text: the zero-byte rule, the stretches that the OEM-to-ANSI
// conversion takes, and line ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runs/log_text.h"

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

TEST(ConversionPieceEnd, CutsLongStretchesAtCharacterStarts) {
    bool lead[256] = {};
    lead[0x81] = true;  // as in Shift JIS: 0x81 begins a character of two bytes
    const std::string doubles = "\x81\x81\x81\x81\x81\x81";  // three characters of two
    const std::string mixed =
        "a\x81\x40"
        "b\x81\x81"
        "c";  // a trail byte that is a lead byte
    const struct {
        std::string text;
        size_t begin;
        size_t end;
        size_t maxBytes;
        bool doubleByte;
        size_t pieceEnd;
    } cases[] = {
        {"abcdef", 0, 6, 6, false, 6},  // within reach: the stretch's end
        {"abcdef", 0, 6, 4, false, 4},  // single-byte: anywhere
        {"abcdef", 2, 5, 2, false, 4},      {doubles, 0, 6, 6, true, 6},
        {doubles, 0, 6, 5, true, 4},  // not between a lead byte and its trail byte
        {doubles, 0, 6, 4, true, 4},        {doubles, 2, 6, 3, true, 4},
        {mixed, 0, 7, 3, true, 3},  // "a" and one character of two
        {mixed, 0, 7, 5, true, 4},  // "b" ends at 4; the next character would end at 6
        {mixed, 1, 7, 4, true, 4},  // 0x81 0x40, "b"; 0x81 0x81 would pass the limit
        {"\x81\x81\x81", 0, 3, 2, true, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            ConversionPieceEnd(c.text, c.begin, c.end, c.maxBytes, c.doubleByte ? lead : nullptr),
            c.pieceEnd)
            << "begin " << c.begin << " end " << c.end << " max " << c.maxBytes
            << (c.doubleByte ? " double-byte" : " single-byte");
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
        {"\r\n\r", "\r\n\r\n"},
        {"a\rb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
        // CRs far apart, found by a search that skips many bytes at once.
        {std::string(5000, 'a') + "\r" + std::string(5000, 'b') + "\r\n" + std::string(70, 'c') +
             "\r",
         std::string(5000, 'a') + "\r\n" + std::string(5000, 'b') + "\r\n" + std::string(70, 'c') +
             "\r\n"},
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
