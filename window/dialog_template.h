#pragma once
// Writes a dialog template in memory: DWORD-aligned, its strings in 16-bit characters even
// for the "A" functions.
#include <windows.h>

#include <string>
#include <vector>

struct DialogTemplateFields {
    DWORD style;
    DWORD extendedStyle;
    short x, y, cx, cy;
    std::string caption;   // ASCII
    WORD pointSize;        // with DS_SETFONT
    std::string typeface;  // ASCII
};

// A template without controls; the returned buffer holds it DWORD-aligned.
std::vector<DWORD> BuildDialogTemplate(const DialogTemplateFields& fields);
