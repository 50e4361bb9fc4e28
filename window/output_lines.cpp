#include "window/output_lines.h"

#include <algorithm>
#include <cstring>

namespace {

size_t LowEnd(const LineQuery& query) {
    return std::min(query.anchor, query.active);
}

size_t HighEnd(const LineQuery& query) {
    return std::max(query.anchor, query.active);
}

}  // namespace

RowStarts RowsOfPages(const std::string& text, const std::vector<size_t>& pages,
                      const RowCutter& rows) {
    RowStarts starts = {0};
    for (size_t page = 0; page < pages.size(); ++page) {
        const size_t pageBegin = pages[page];
        const size_t pageEnd = page + 1 < pages.size() ? pages[page + 1] : text.size();
        ForEachLine(text, pageBegin, pageEnd, [&](size_t line, size_t rowsEnd) {
            if (line > starts.back()) {  // after a line end, or a page start inside a line
                starts.push_back(line);
            }
            rows.AppendRowBreaks(text, line, rowsEnd, starts);
            return true;
        });
    }
    // The empty row after a final line end.
    if (!text.empty() && text.back() == '\n' && starts.back() < text.size()) {
        starts.push_back(text.size());
    }
    return starts;
}

size_t RowOf(const RowStarts& rows, size_t offset) {
    const auto after = std::upper_bound(rows.begin(), rows.end(), offset);
    return after == rows.begin() ? 0 : static_cast<size_t>(after - rows.begin()) - 1;
}

RowSpan RowSpanOf(const std::string& text, const RowStarts& rows, size_t row) {
    RowSpan span;
    span.begin = std::min(rows[row], text.size());
    span.end = row + 1 < rows.size() ? rows[row + 1] : text.size();
    if (span.end > span.begin && text[span.end - 1] == '\n') {
        --span.end;
        if (span.end > span.begin && text[span.end - 1] == '\r') {
            --span.end;
        }
    }
    return span;
}

LRESULT AnswerLineCount(const LineQuery& query) {
    return static_cast<LRESULT>(query.rows.size());
}

// -1: the caret's row.
LRESULT AnswerLineIndex(const LineQuery& query, WPARAM row) {
    const size_t wanted =
        static_cast<int>(row) == -1 ? RowOf(query.rows, query.active) : static_cast<size_t>(row);
    return wanted < query.rows.size() ? static_cast<LRESULT>(query.rows[wanted]) : -1;
}

// -1: the bytes of the rows that hold the selection that are not selected.
LRESULT AnswerLineLength(const LineQuery& query, WPARAM offset) {
    if (static_cast<int>(offset) == -1) {
        const RowSpan first = RowSpanOf(query.text, query.rows, RowOf(query.rows, LowEnd(query)));
        const RowSpan last = RowSpanOf(query.text, query.rows, RowOf(query.rows, HighEnd(query)));
        const size_t before = LowEnd(query) - first.begin;
        const size_t after = last.end > HighEnd(query) ? last.end - HighEnd(query) : 0;
        return static_cast<LRESULT>(before + after);
    }
    if (offset > query.text.size()) {
        return 0;
    }
    const RowSpan span = RowSpanOf(query.text, query.rows, RowOf(query.rows, offset));
    return static_cast<LRESULT>(span.end - span.begin);
}

// -1: the row where the selection begins.
LRESULT AnswerLineFromChar(const LineQuery& query, WPARAM offset) {
    const size_t at = static_cast<int>(offset) == -1 ? LowEnd(query) : static_cast<size_t>(offset);
    return static_cast<LRESULT>(RowOf(query.rows, std::min(at, query.text.size())));
}

LRESULT AnswerGetLine(const LineQuery& query, WPARAM row, LPARAM buffer) {
    char* bytes = reinterpret_cast<char*>(buffer);
    if (!bytes || row >= query.rows.size()) {
        return 0;
    }
    WORD capacity = 0;
    std::memcpy(&capacity, bytes, sizeof capacity);
    const RowSpan span = RowSpanOf(query.text, query.rows, row);
    const size_t copied = std::min<size_t>(span.end - span.begin, capacity);
    std::memcpy(bytes, query.text.data() + span.begin, copied);
    if (copied < capacity) {
        bytes[copied] = '\0';
    }
    return static_cast<LRESULT>(copied);
}
