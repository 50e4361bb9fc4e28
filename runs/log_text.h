#pragma once
// The text rules of the Log text. Pure functions: no Win32 calls.
#include <cstddef>
#include <string>

// Captured output is taken in slices of this size; within each slice a zero byte ends
// the slice's contribution, so the Log text never holds a zero byte.
constexpr size_t kZeroRuleSliceBytes = 1024;

// Appends the bytes before the first zero byte of one slice.
void AppendSliceUpToZero(std::string& log, const char* slice, size_t size);

// Applies the zero-byte rule to each kZeroRuleSliceBytes slice of one read, so a large
// read gives the same text as a run of 1024-byte reads over the same bytes.
void AppendReadUpToZeros(std::string& log, const char* data, size_t size);

// A stretch [begin, end) of a text.
struct TextStretch {
    size_t begin;
    size_t end;
};

// What is left of the first line at or after `from` that holds a byte above 0x7F: from that
// byte to just after the LF that ends its line, or to the end of the text; {size, size}
// when no such byte is left. For the OEM-to-ANSI conversion of text that starts at `from`
// with a whole character: the ASCII bytes before the stretch are characters of their own in
// every code page, and no double-byte character holds an LF, so each stretch converts alone
// as it would within the whole text.
TextStretch NextNonAsciiStretch(const std::string& text, size_t from);

// Where a piece of text[begin, end) that starts at `begin` ends, for a conversion that takes
// at most `maxBytes` (at least 2) at a time: `end` when that is within reach, else the last
// character start at or before begin + maxBytes, walking from `begin`, a character start. In
// a double-byte code page `leadBytes` names the bytes that begin a character of two (a lead
// byte as the stretch's last byte stands alone); null for a single-byte one. So each piece
// converts alone as it would within the whole stretch.
size_t ConversionPieceEnd(const std::string& text, size_t begin, size_t end, size_t maxBytes,
                          const bool* leadBytes);

// Gives every CR that is not followed by LF an LF after it. CR LF pairs, lone LF bytes
// and every other byte (0xFF included) stay as they are. One pass, in place.
void NormaliseLineEnds(std::string& text);
