#pragma once
// How the output box cuts the rows of the lines that the edit control would be slow to wrap
// itself, measured as the control draws them: with its font and its tab stops.
#include <windows.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "window/output_pages.h"

// Each line of text[from, to), without its line end, in turn.
template <typename Visit>
void ForEachLine(const std::string& text, size_t from, size_t to, Visit visit) {
    size_t line = from;
    while (line < to) {
        const void* lf = std::memchr(text.data() + line, '\n', to - line);
        const size_t lineEnd =
            lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : to;
        size_t rowsEnd = lineEnd;
        if (rowsEnd > line && text[rowsEnd - 1] == '\r') {
            --rowsEnd;
        }
        if (!visit(line, rowsEnd)) {
            return;
        }
        line = lineEnd + 1;
    }
}

// Lines longer than this the box always cuts into rows: the control's cost of wrapping a line
// grows with the square of its length.
constexpr size_t kLongLineBytes = 2 * 1024;

// The control's DC with its font selected.
class FontDc {
  public:
    explicit FontDc(HWND edit);
    ~FontDc();
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    HDC Get() const { return dc_; }

  private:
    HWND edit_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// Rows for a box `width` pixels wide whose tab stops are `tabWidth` pixels apart, cut where
// characters start in `characters`.
class RowCutter {
  public:
    RowCutter(HWND edit, int width, int tabWidth, const CharacterStarts& characters);

    // Whether text[from, to), a line or the part of one that a page holds, is one the control
    // would be slow to wrap: a long one, or one with a tab (or another control character, each
    // laid out on its own) that does not fit in a row.
    bool MustCutRows(const std::string& text, size_t from, size_t to) const;
    // The rows of text[from, to): each ends after the last blank that fits, or after the last
    // character that fits when no blank does, as word wrapping ends them.
    void AppendRowBreaks(const std::string& text, size_t from, size_t to,
                         std::vector<size_t>& breaks) const;

  private:
    // How much of text[from, to) fits in a row from its start, tabs expanded to the tab stops;
    // it ends where a character ends.
    size_t FittingEnd(const std::string& text, size_t from, size_t to) const;
    // Whether text[from, to) fits in a row for certain, from the widest its bytes can be: most
    // lines are told so without asking the system to measure them.
    bool SurelyFits(const std::string& text, size_t from, size_t to) const;

    FontDc dc_;
    int width_;
    int tabWidth_;
    const CharacterStarts& characters_;
    // The widest each byte can be drawn: its own width in a single-byte code page (a margin
    // of the font's widest character for overhangs), the font's widest character otherwise.
    std::array<int, 256> byteWidths_ = {};
    int margin_ = 0;
};
