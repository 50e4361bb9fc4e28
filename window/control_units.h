#pragma once
// The edit control counts offsets in UTF-16 units: with common controls 6 it keeps its text
// in UTF-16 whatever function created it. The output box counts bytes of its 8-bit text.
#include <windows.h>

#include <string>

#include "window/output_pages.h"

// Whether every character of the code page is one byte, so that units and bytes agree.
bool CodePageIsSingleByte(UINT codePage);
// Which bytes begin characters in the code page: one that an ANSI code page can be (single-byte,
// double-byte or UTF-8).
CharacterStarts CharacterStartsOf(UINT codePage);
// The units that the first `bytes` bytes of `text` make in the code page.
size_t UnitsOfBytes(const std::string& text, size_t bytes, UINT codePage);
// The longest prefix of `text`, in bytes, that makes no more than `units` units: it ends
// where the character that completes them ends.
size_t BytesOfUnits(const std::string& text, size_t units, UINT codePage);
