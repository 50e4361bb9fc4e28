#pragma once
// How the output box cuts a large text into pages and maps offsets between the whole text
// and the part of it that the edit control holds. Pure functions: no Win32 calls.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

// What laying a text out costs the edit control, in the cost of one plain byte. The control
// lays out each tab, and each other control character but CR and LF, as an item of its own:
// under Wine one costs it about as much as 130 plain bytes (bench/responsiveness/
// edit_cost.cpp: 90 ms per 1000 tabs against 0.7 ms per KB of plain lines).
constexpr size_t kControlCharacterCost = 128;

// Whether the byte is laid out as an item of its own.
inline bool IsControlCharacter(char byte) {
    const unsigned char value = static_cast<unsigned char>(byte);
    return value < 0x20 && value != '\r' && value != '\n';
}

size_t LayoutCost(const std::string& text, size_t begin, size_t end);

// Which bytes begin characters in a code page: every byte in a single-byte one; in a
// double-byte one every byte after a whole character, known only by walking from a byte known
// to begin one (the lead bytes name the characters of two bytes); in UTF-8 every byte that is
// not a continuation byte.
class CharacterStarts {
  public:
    static CharacterStarts SingleByte();
    static CharacterStarts DoubleByte(const std::array<bool, 256>& leadBytes);
    static CharacterStarts Utf8();

    // Whether every byte is a character of its own.
    bool IsSingleByte() const { return kind_ == Kind::kSingleByte; }

    // The first character start at or after `at` (at most the text's end), walking from
    // `known`, a character start at or before `at`.
    size_t NextStart(const std::string& text, size_t known, size_t at) const;
    // The last character start at or before `at`, walking from `known` as above.
    size_t StartAtOrBefore(const std::string& text, size_t known, size_t at) const;
    // The end of the character that begins at `at` (at most the text's end).
    size_t CharacterEnd(const std::string& text, size_t at) const;

  private:
    enum class Kind { kSingleByte, kDoubleByte, kUtf8 };
    Kind kind_ = Kind::kSingleByte;
    std::array<bool, 256> lead_ = {};
};

// Where the pages of a text start, in order: page 0 at 0, and page k + 1 once page k has cost
// `pageCost`: just after the first LF from there on while the page costs less than half a page
// more, otherwise right there at the next character start, never between CR and LF. So a page
// costs from one to one and a half pages (and one character), whatever the text's shape.
std::vector<size_t> PageStarts(const std::string& text, size_t pageCost,
                               const CharacterStarts& characters);
// The page that holds the byte at `offset` (the last page for the end of the text).
size_t PageOf(const std::vector<size_t>& starts, size_t offset);

// The longest stretch of the text without an LF.
size_t LongestLine(const std::string& text);

// A part of the text as the edit control holds it: the bytes [begin, end) with a CR LF put
// in before each offset of `breaks` (ascending, each inside (begin, end)), so that the
// control starts a new row there.
struct ShownPart {
    size_t begin = 0;
    size_t end = 0;
    std::vector<size_t> breaks;
};

std::string ComposeShownPart(const std::string& text, const ShownPart& part);
// The control's offset of the text's offset `offset` (clamped to the part); an offset at a
// break is the start of the row after it.
size_t ControlOffsetOf(const ShownPart& part, size_t offset);
// The text's offset of the control's offset; one inside an inserted CR LF is its break.
size_t TextOffsetOf(const ShownPart& part, size_t controlOffset);
