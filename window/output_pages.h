#pragma once
// How the output box cuts a large text into pages and maps offsets between the whole text
// and the part of it that the edit control holds. Pure functions: no Win32 calls.
#include <cstddef>
#include <string>
#include <vector>

// Page k starts near k * pageBytes: just after the first LF at or after k * pageBytes - 1
// when one comes within half a page, otherwise (inside a very long line) at the first byte
// from k * pageBytes on that starts a character in every ANSI code page (two ASCII bytes
// before it, and not between a CR and its LF). Page 0 starts at 0; a start is never past
// the end of the text. So pages are fixed by the text alone, each one at least half a page
// and less than one and a half pages long, and a page can be found from an offset at once.
size_t PageStart(const std::string& text, size_t page, size_t pageBytes);
// The number of pages: 1 for an empty text.
size_t PageCount(const std::string& text, size_t pageBytes);
// The page that holds the byte at `offset` (the last page for the end of the text).
size_t PageOf(const std::string& text, size_t offset, size_t pageBytes);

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
