#pragma once
// The rows of a text that the output box shows in pages, numbered in the whole text as the
// reader sees them, and the answers to the edit control's line messages from them. Another
// program (an accessibility or automation tool, a script) asks for rows by their number in the
// whole text and reads them into a buffer of its own size: the box answers for the whole text,
// as a plain edit control holding all of it would, whichever pages its control holds.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "window/output_rows.h"

// Where each row of the text starts, ascending; the first at 0. A row ends where the next one
// starts, less the line end that closes it.
using RowStarts = std::vector<size_t>;

// The rows of the whole text, page by page, as the box gives each page to the control: a row
// starts after each line end, where a page starts inside a line, and where `rows` cuts a line
// too wide for the box (the control's own word wrap cuts the others at the same places).
RowStarts RowsOfPages(const std::string& text, const std::vector<size_t>& pages,
                      const RowCutter& rows);

// A row's text, [begin, end): without the line end that closes it.
struct RowSpan {
    size_t begin = 0;
    size_t end = 0;
};

// The row that holds the byte at `offset` (the last row for the text's end and beyond).
size_t RowOf(const RowStarts& rows, size_t offset);
RowSpan RowSpanOf(const std::string& text, const RowStarts& rows, size_t row);

// What the box knows when it answers: its whole text, the rows, and the selection in bytes of
// the whole text (the caret at `active`).
struct LineQuery {
    const std::string& text;
    const RowStarts& rows;
    size_t anchor;
    size_t active;
};

// The answers of a plain multi-line edit control holding the whole text. Offsets are bytes of
// the text, as in the box's EM_GETSEL and EM_SETSEL.
LRESULT AnswerLineCount(const LineQuery& query);
LRESULT AnswerLineIndex(const LineQuery& query, WPARAM row);
LRESULT AnswerLineLength(const LineQuery& query, WPARAM offset);
LRESULT AnswerLineFromChar(const LineQuery& query, WPARAM offset);
// EM_GETLINE: copies at most as many bytes as the buffer's first WORD says (the caller's
// buffer size), and a zero byte after them where that leaves room; returns the bytes copied.
LRESULT AnswerGetLine(const LineQuery& query, WPARAM row, LPARAM buffer);
