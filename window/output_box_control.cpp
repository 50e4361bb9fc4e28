#include "window/output_box_control.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runs/window_text.h"
#include "window/control_units.h"
#include "window/output_box_keys.h"
#include "window/output_lines.h"
#include "window/output_pages.h"
#include "window/output_rows.h"

namespace {

// Up to this size, with no line longer than kLongLineBytes, no more layout cost than
// kWholeTextCost and no tabbed line wider than the box, the control takes the whole text. The
// edit control lays out all of its text on every SetWindowTextA: under Wine (bench/
// responsiveness/edit_cost.cpp) 0.7 ms per KB of short lines, 90 ms per 1000 tabs in lines
// that fit, several times that where it wraps a tabbed line itself, and for one line 33 ms at
// 4 KB, 566 ms at 32 KB, 2.4 s at 64 KB (the square of its length). These bounds keep one
// SetWindowTextA near 50 ms there, and bounded on any system.
constexpr size_t kWholeTextBytes = 64 * 1024;
constexpr size_t kWholeTextCost = 64 * 1024;
// A paged text: pages cost the control about as much as 12 KB of plain lines to lay out.
// The control holds the page before the first row that shows, the pages that show and the
// page after them, and at least kShownPages pages.
constexpr size_t kPageCost = 12 * 1024;
constexpr size_t kShownPages = 4;
// The scroll bar's range while paged; a position stands for the same share of the text.
constexpr int kScrollRange = 1 << 20;

// What the box keeps of its text, its pages and its selection: one for each control, from
// AttachOutputBox until the control is destroyed.
struct OutputBoxState {
    WNDPROC editProc = nullptr;
    std::string ownText;                   // the box's text when it holds a copy
    const std::string* inPlace = nullptr;  // the text it shows in place, if any
    bool paged = false;
    std::vector<size_t> pages;  // where the pages start
    size_t firstPage = 0;       // the pages the control holds: [firstPage, endPage)
    size_t endPage = 0;
    size_t pagesShowing = 2;  // how many pages the rows that show spanned last
    ShownPart part;
    std::string shown;  // the part as the control holds it
    int rowWidth = 0;   // the width the rows were cut for
    int tabWidth = 0;   // the control's distance between tab stops, in pixels
    int wrapSlack = 0;  // how much narrower than its formatting rectangle the control wraps
    // The selection in the whole text: where it was begun and the end that moves.
    size_t anchor = 0;
    size_t active = 0;
    // What of it the control holds, in its units (the anchor clipped to its part, say): while
    // the control still has that, the user has not changed it.
    DWORD givenAnchor = 0;
    DWORD givenActive = 0;
    // A scroll has moved what shows since the caret last moved: keys go on from what shows.
    bool caretFollowsView = false;
    // The rows of the whole text while paged, made when a line message first needs them, for
    // the width the rows were cut for (rowsWidth); not made (empty) until then.
    RowStarts rows;
    int rowsWidth = 0;
};

const std::string& WholeText(const OutputBoxState& box) {
    return box.inPlace ? *box.inPlace : box.ownText;
}

const CharacterStarts& AnsiCharacters() {
    static const CharacterStarts characters = CharacterStartsOf(CP_ACP);
    return characters;
}

OutputBoxState* StateOf(HWND edit) {
    return reinterpret_cast<OutputBoxState*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
}

// Hands the message to the EDIT control's own procedure.
LRESULT CallEdit(const OutputBoxState& box, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(box.editProc, edit, message, wParam, lParam);
}

size_t PageStartOf(const OutputBoxState& box, size_t page) {
    return page >= box.pages.size() ? WholeText(box).size() : box.pages[page];
}

RECT FormattingRect(const OutputBoxState& box, HWND edit) {
    RECT rect = {};
    CallEdit(box, edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

int FormattingWidth(const OutputBoxState& box, HWND edit) {
    const RECT rect = FormattingRect(box, edit);
    return std::max(1, static_cast<int>(rect.right - rect.left));
}

// Where the control puts its tab stops: measured on the control itself, since its rule (so
// many dialog units, or average characters, of its font) differs between systems. Leaves a
// probe in the control, which the caller replaces at once.
int MeasureTabWidth(const OutputBoxState& box, HWND edit) {
    CallEdit(box, edit, WM_SETREDRAW, FALSE, 0);
    CallEdit(box, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\tx"));
    const LRESULT tab = CallEdit(box, edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT after = CallEdit(box, edit, EM_POSFROMCHAR, 1, 0);
    const int width = static_cast<short>(LOWORD(after)) - static_cast<short>(LOWORD(tab));
    CallEdit(box, edit, WM_SETREDRAW, TRUE, 0);
    if (width > 0 && HIWORD(after) == HIWORD(tab)) {
        return width;
    }
    FontDc dc(edit);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.Get(), &metrics);
    return std::max(1, 8 * static_cast<int>(metrics.tmAveCharWidth));
}

// How much narrower than its formatting rectangle the control wraps a row: measured on the
// control itself with a line of narrow characters wider than the box, since its rule differs
// between systems (under Wine a row ends a pixel or two before the rectangle's edge). The box
// cuts its rows by the same width, so that its rows and the control's never differ. Leaves a
// probe in the control, which the caller replaces at once.
int MeasureWrapSlack(const OutputBoxState& box, HWND edit) {
    const int width = FormattingWidth(box, edit);
    if (width < 50) {  // too narrow to tell
        return 0;
    }
    const std::string probe(static_cast<size_t>(width) + 1, '.');
    CallEdit(box, edit, WM_SETREDRAW, FALSE, 0);
    CallEdit(box, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(probe.c_str()));
    const LRESULT secondRow = CallEdit(box, edit, EM_LINEINDEX, 1, 0);
    CallEdit(box, edit, WM_SETREDRAW, TRUE, 0);
    if (secondRow <= 0 || static_cast<size_t>(secondRow) >= probe.size()) {
        return 0;
    }
    FontDc dc(edit);
    SIZE oneMore = {};
    GetTextExtentPoint32A(dc.Get(), probe.data(), static_cast<int>(secondRow) + 1, &oneMore);
    return std::max(0, width - (static_cast<int>(oneMore.cx) - 1));
}

// The width the box cuts rows for: the control's, as it wraps them.
int RowCutWidth(const OutputBoxState& box, int formattingWidth) {
    return std::max(1, formattingWidth - box.wrapSlack);
}

// Whether the control lays `text` out quickly enough to hold it whole (see kWholeTextBytes).
bool ControlCanHoldWhole(const OutputBoxState& box, HWND edit, const std::string& text) {
    if (text.size() > kWholeTextBytes || LongestLine(text) > kLongLineBytes ||
        LayoutCost(text, 0, text.size()) > kWholeTextCost) {
        return false;
    }
    const RowCutter rows(edit, RowCutWidth(box, FormattingWidth(box, edit)), box.tabWidth,
                         AnsiCharacters());
    bool fits = true;
    ForEachLine(text, 0, text.size(), [&](size_t line, size_t end) {
        fits = !rows.MustCutRows(text, line, end);
        return fits;
    });
    return fits;
}

// The control's part for the pages [first, end): a row break where a page starts inside a
// line, so that rows never depend on which pages are shown, and the rows of every line too
// wide for the box, so that the control wraps none itself (it would be slow to wrap some, and
// its rows are then the box's, which it answers for in the whole text: see RowsOfPages).
ShownPart PartForPages(const OutputBoxState& box, HWND edit, size_t first, size_t end, int width) {
    const std::string& text = WholeText(box);
    ShownPart part;
    part.begin = PageStartOf(box, first);
    part.end = PageStartOf(box, end);
    const RowCutter rows(edit, RowCutWidth(box, width), box.tabWidth, AnsiCharacters());
    for (size_t page = first; page < end; ++page) {
        const size_t pageBegin = PageStartOf(box, page);
        const size_t pageEnd = PageStartOf(box, page + 1);
        if (page != first && pageBegin > 0 && text[pageBegin - 1] != '\n') {
            part.breaks.push_back(pageBegin);
        }
        ForEachLine(text, pageBegin, pageEnd, [&](size_t line, size_t rowsEnd) {
            rows.AppendRowBreaks(text, line, rowsEnd, part.breaks);
            return true;
        });
    }
    return part;
}

size_t TextOffsetOfUnits(const OutputBoxState& box, LRESULT units) {
    return TextOffsetOf(
        box.part, BytesOfUnits(box.shown, units < 0 ? 0 : static_cast<size_t>(units), CP_ACP));
}

DWORD UnitsOfTextOffset(const OutputBoxState& box, size_t offset) {
    return static_cast<DWORD>(UnitsOfBytes(box.shown, ControlOffsetOf(box.part, offset), CP_ACP));
}

size_t FirstVisibleOffset(const OutputBoxState& box, HWND edit) {
    const LRESULT line = CallEdit(box, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    return TextOffsetOfUnits(box, CallEdit(box, edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

int VisibleRows(const OutputBoxState& box, HWND edit) {
    FontDc dc(edit);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.Get(), &metrics);
    const RECT rect = FormattingRect(box, edit);
    return metrics.tmHeight > 0 ? std::max(1, static_cast<int>(rect.bottom - rect.top) /
                                                  static_cast<int>(metrics.tmHeight))
                                : 1;
}

// The offset just past what shows.
size_t VisibleEndOffset(const OutputBoxState& box, HWND edit) {
    const LRESULT line = CallEdit(box, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT index =
        CallEdit(box, edit, EM_LINEINDEX, static_cast<WPARAM>(line + VisibleRows(box, edit)), 0);
    return index < 0 ? box.part.end : TextOffsetOfUnits(box, index);
}

bool IsOffsetVisible(const OutputBoxState& box, HWND edit, size_t offset) {
    return offset >= box.part.begin && offset <= box.part.end &&
           offset >= FirstVisibleOffset(box, edit) && offset <= VisibleEndOffset(box, edit);
}

int ScrollUnits(const OutputBoxState& box, size_t offset) {
    const size_t size = WholeText(box).size();
    return size == 0 ? 0 : static_cast<int>(static_cast<uint64_t>(offset) * kScrollRange / size);
}

// The scroll bar stands for the whole text; the control sets it for its part whenever it
// scrolls, so this follows every message that may scroll it.
void SetScrollBarForWholeText(const OutputBoxState& box, HWND edit, const int* trackPosition) {
    const size_t top = FirstVisibleOffset(box, edit);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = kScrollRange - 1;
    info.nPage = static_cast<UINT>(
        std::max(1, ScrollUnits(box, VisibleEndOffset(box, edit)) - ScrollUnits(box, top)));
    info.nPos = trackPosition ? *trackPosition : ScrollUnits(box, top);
    SetScrollInfo(edit, SB_VERT, &info, TRUE);
}

// Gives the control the selection's share of its part, each end where it belongs (the caret
// at the active end), keeping the rows that show.
void PutSelectionIntoControl(OutputBoxState& box, HWND edit) {
    const LRESULT topLine = CallEdit(box, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    box.givenAnchor = UnitsOfTextOffset(box, box.anchor);
    box.givenActive = UnitsOfTextOffset(box, box.active);
    CallEdit(box, edit, EM_SETSEL, box.givenAnchor, box.givenActive);
    const LRESULT nowLine = CallEdit(box, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nowLine != topLine) {  // a control that scrolls its caret into view on EM_SETSEL
        CallEdit(box, edit, EM_LINESCROLL, 0, topLine - nowLine);
    }
}

// Takes in what the user did to the selection in the control, into the selection in the
// whole text. The control's anchor is the end that stayed where it was given (the control
// keeps it while Shift extends, a mouse drag moves the other end); only the other end moves
// in the whole text, so an anchor beyond the pages held stays where the user put it.
// `extending`: a key moved the caret with Shift held.
void TakeInUserSelection(OutputBoxState& box, HWND edit, bool extending) {
    DWORD start = 0;
    DWORD end = 0;
    CallEdit(box, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
             reinterpret_cast<LPARAM>(&end));
    const DWORD low = std::min(box.givenAnchor, box.givenActive);
    const DWORD high = std::max(box.givenAnchor, box.givenActive);
    if (start == low && end == high) {
        return;
    }
    if (start == end && !(extending && start == box.givenAnchor)) {
        box.anchor = box.active = TextOffsetOfUnits(box, start);
        box.givenAnchor = box.givenActive = start;
    } else if (start == box.givenAnchor || end == box.givenAnchor) {
        box.givenActive = start == box.givenAnchor ? end : start;
        box.active = TextOffsetOfUnits(box, box.givenActive);
    } else {  // both ends new: a word selected by a double click, say
        box.anchor = TextOffsetOfUnits(box, start);
        box.active = TextOffsetOfUnits(box, end);
        box.givenAnchor = start;
        box.givenActive = end;
    }
}

// A stretch of the whole text in bytes, [start, end).
struct ByteRange {
    size_t start = 0;
    size_t end = 0;
};

// The paged box's selection in the whole text, as it was last taken in.
ByteRange KeptSelection(const OutputBoxState& box) {
    return {std::min(box.anchor, box.active), std::max(box.anchor, box.active)};
}

// The selection of a box whose control holds the whole text: the control's own, in bytes.
ByteRange ControlSelectionInBytes(const OutputBoxState& box, HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    CallEdit(box, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
             reinterpret_cast<LPARAM>(&end));
    return {BytesOfUnits(WholeText(box), start, CP_ACP), BytesOfUnits(WholeText(box), end, CP_ACP)};
}

// Gives the control the part for the pages [first, end), with the row that holds `top` first.
void PutPagesIntoControl(OutputBoxState& box, HWND edit, size_t first, size_t end, size_t top) {
    box.rowWidth = FormattingWidth(box, edit);
    box.firstPage = first;
    box.endPage = end;
    box.part = PartForPages(box, edit, first, end, box.rowWidth);
    box.shown = ComposeShownPart(WholeText(box), box.part);

    CallEdit(box, edit, WM_SETREDRAW, FALSE, 0);
    CallEdit(box, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(box.shown.c_str()));
    PutSelectionIntoControl(box, edit);
    const LRESULT wanted = CallEdit(box, edit, EM_LINEFROMCHAR, UnitsOfTextOffset(box, top), 0);
    const LRESULT now = CallEdit(box, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    CallEdit(box, edit, EM_LINESCROLL, 0, wanted - now);
    CallEdit(box, edit, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit, nullptr, TRUE);
}

// Puts the pages around `top` into the control, with the row that holds `top` first: the page
// before, the pages that show and one after. Where more pages show than it held, it takes
// them at once.
void ShowPagesAround(OutputBoxState& box, HWND edit, size_t top) {
    const size_t count = box.pages.size();
    const size_t page = PageOf(box.pages, top);
    for (int round = 0; round < 2; ++round) {
        size_t first = page > 0 ? page - 1 : 0;
        size_t end = std::min(count, page + box.pagesShowing + 1);
        if (end - first < kShownPages) {  // as many as the text has, near its end too
            end = std::min(count, first + kShownPages);
            first = end > kShownPages ? std::min(first, end - kShownPages) : 0;
        }
        PutPagesIntoControl(box, edit, first, end, top);
        const size_t shownTop = FirstVisibleOffset(box, edit);
        const size_t shownEnd = VisibleEndOffset(box, edit);
        box.pagesShowing =
            std::max<size_t>(2, PageOf(box.pages, shownEnd) - PageOf(box.pages, shownTop) + 1);
        if (end >= count || shownEnd < PageStartOf(box, end - 1)) {
            return;
        }
    }
}

// After the control may have scrolled: new pages once the rows that show come near either
// end of its part. Not while the mouse selects, which needs the control's text to stay.
void FollowScrolling(OutputBoxState& box, HWND edit) {
    if (GetCapture() != edit) {
        const size_t top = FirstVisibleOffset(box, edit);
        const bool nearTop = box.firstPage > 0 && top < PageStartOf(box, box.firstPage + 1);
        const bool nearEnd = box.endPage < box.pages.size() &&
                             VisibleEndOffset(box, edit) >= PageStartOf(box, box.endPage - 1);
        if (nearTop || nearEnd) {
            ShowPagesAround(box, edit, top);
        }
    }
    SetScrollBarForWholeText(box, edit, nullptr);
}

// Shows the pages around `offset`, its row first, and the scroll bar for them (at
// `trackPosition` while the user drags the thumb).
void JumpTo(OutputBoxState& box, HWND edit, size_t offset, const int* trackPosition) {
    ShowPagesAround(box, edit, offset);
    SetScrollBarForWholeText(box, edit, trackPosition);
}

// Gives the control the box's text, whole or in pages, from its start, the selection empty.
LRESULT ShowTextFromStart(OutputBoxState& box, HWND edit) {
    const std::string& text = WholeText(box);
    box.anchor = box.active = 0;
    box.caretFollowsView = false;
    RowStarts().swap(box.rows);
    box.paged = !ControlCanHoldWhole(box, edit, text);
    if (!box.paged) {
        std::vector<size_t>().swap(box.pages);
        box.part = ShownPart();
        box.part.end = text.size();
        std::string().swap(box.shown);
        return CallEdit(box, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    box.pages = PageStarts(text, kPageCost, AnsiCharacters());
    box.pagesShowing = 2;
    ShowPagesAround(box, edit, 0);
    SetScrollBarForWholeText(box, edit, nullptr);
    return TRUE;
}

// One format on the open clipboard, which owns the memory once SetClipboardData takes it.
void PutOnClipboard(UINT format, const void* data, size_t size, size_t zeroBytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size + zeroBytes);
    if (!memory) {
        return;
    }
    if (char* bytes = static_cast<char*>(GlobalLock(memory))) {
        std::memcpy(bytes, data, size);
        std::memset(bytes + size, 0, zeroBytes);
        GlobalUnlock(memory);
        if (SetClipboardData(format, memory)) {
            return;
        }
    }
    GlobalFree(memory);
}

bool IsTextEndKey(WPARAM key) {
    return (key == VK_HOME || key == VK_END) && GetKeyState(VK_CONTROL) < 0;
}

bool IsCaretKey(WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            return false;
    }
}

// Ctrl+Home and Ctrl+End go to the ends of the whole text, not of the control's part; with
// Shift they move the active end only.
void MoveToTextEnd(OutputBoxState& box, HWND edit, WPARAM key) {
    TakeInUserSelection(box, edit, false);
    box.active = key == VK_HOME ? 0 : WholeText(box).size();
    if (GetKeyState(VK_SHIFT) >= 0) {
        box.anchor = box.active;
    }
    box.caretFollowsView = false;
    JumpTo(box, edit, box.active, nullptr);
}

// A key that moves the caret moves it in the control's part, from the caret when it shows.
// After a scroll that left it out of view the key goes on from what shows (the first row);
// otherwise the pages come back to the caret first, as a plain edit control scrolls back to it.
LRESULT MoveCaretByKey(OutputBoxState& box, HWND edit, WPARAM key, LPARAM lParam) {
    const bool extending = GetKeyState(VK_SHIFT) < 0;
    TakeInUserSelection(box, edit, false);
    if (!IsOffsetVisible(box, edit, box.active)) {
        if (box.caretFollowsView) {
            box.active = FirstVisibleOffset(box, edit);
            if (!extending) {
                box.anchor = box.active;
            }
            PutSelectionIntoControl(box, edit);
        } else {
            JumpTo(box, edit, box.active, nullptr);
        }
    }
    box.caretFollowsView = false;
    const LRESULT result = CallEdit(box, edit, WM_KEYDOWN, key, lParam);
    TakeInUserSelection(box, edit, extending);
    FollowScrolling(box, edit);
    return result;
}

// The handlers of the messages that the box answers itself whether or not it is paged.

// Where the box's texts arrive, all but the finished Log text that the poll shows in place:
// ShowBoxText's SetWindowTextA (window/output_box.h), from any thread. The box keeps a copy and
// gives the control all of it or the pages that show.
LRESULT OnSetText(OutputBoxState& box, HWND edit, LPARAM lParam) {
    const char* incoming = lParam ? reinterpret_cast<const char*>(lParam) : "";
    std::string(incoming).swap(box.ownText);  // also lets go of a large earlier text
    box.inPlace = nullptr;
    return ShowTextFromStart(box, edit);
}

LRESULT OnGetText(const OutputBoxState& box, WPARAM wParam, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    if (wParam == 0 || !buffer) {
        return 0;
    }
    const std::string& text = WholeText(box);
    const size_t copied = std::min(static_cast<size_t>(wParam) - 1, text.size());
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

LRESULT OnGetTextLength(const OutputBoxState& box) {
    return static_cast<LRESULT>(WholeText(box).size());
}

// The selected bytes of the whole text as CF_TEXT, not the control's copy of its part, with
// the locale whose ANSI code page they are in, for the system's Unicode copy of them.
LRESULT OnCopy(OutputBoxState& box, HWND edit) {
    ByteRange selected;
    if (box.paged) {
        TakeInUserSelection(box, edit, false);
        selected = KeptSelection(box);
    } else {
        selected = ControlSelectionInBytes(box, edit);
    }
    if (selected.start >= selected.end || !OpenClipboard(edit)) {
        return 0;
    }
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, WholeText(box).data() + selected.start, selected.end - selected.start,
                   1);
    const LCID locale = GetSystemDefaultLCID();
    PutOnClipboard(CF_LOCALE, &locale, sizeof locale, 0);
    CloseClipboard();
    return 0;
}

// A new font moves the tab stops and the rows: the text is laid out anew.
LRESULT OnSetFont(OutputBoxState& box, HWND edit, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallEdit(box, edit, WM_SETFONT, wParam, lParam);
    box.tabWidth = MeasureTabWidth(box, edit);
    box.wrapSlack = MeasureWrapSlack(box, edit);
    ShowTextFromStart(box, edit);
    return result;
}

// The control's last message: gives it back its own procedure and frees the box's state.
LRESULT OnNcDestroy(OutputBoxState* box, HWND edit, WPARAM wParam, LPARAM lParam) {
    const WNDPROC editProc = box->editProc;
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
    SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
    delete box;
    return CallWindowProcA(editProc, edit, WM_NCDESTROY, wParam, lParam);
}

// The handlers of the messages that the box answers itself only while paged.

LRESULT OnGetSelection(OutputBoxState& box, HWND edit, WPARAM wParam, LPARAM lParam) {
    TakeInUserSelection(box, edit, false);
    const ByteRange selected = KeptSelection(box);
    if (DWORD* out = reinterpret_cast<DWORD*>(wParam)) {
        *out = static_cast<DWORD>(selected.start);
    }
    if (DWORD* out = reinterpret_cast<DWORD*>(lParam)) {
        *out = static_cast<DWORD>(selected.end);
    }
    return selected.start > 0xFFFF || selected.end > 0xFFFF
               ? -1
               : MAKELRESULT(selected.start, selected.end);
}

// The control shows its caret at the end given second, whichever is smaller.
LRESULT OnSetSelection(OutputBoxState& box, HWND edit, WPARAM wParam, LPARAM lParam) {
    const size_t size = WholeText(box).size();
    const int start = static_cast<int>(wParam);
    const int end = static_cast<int>(lParam);
    TakeInUserSelection(box, edit, false);
    if (start == -1) {  // no selection, the caret where it was
        box.anchor = box.active;
    } else {
        box.anchor = std::min<size_t>(static_cast<size_t>(start), size);
        box.active = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
    }
    box.caretFollowsView = false;
    PutSelectionIntoControl(box, edit);
    SetScrollBarForWholeText(box, edit, nullptr);
    return 0;
}

// The scroll bar's thumb and its ends go to that share of the whole text; a line or a page
// the control scrolls itself, and the pages follow.
LRESULT OnVerticalScroll(OutputBoxState& box, HWND edit, WPARAM wParam, LPARAM lParam) {
    TakeInUserSelection(box, edit, false);  // what the user selected, before pages move
    box.caretFollowsView = true;
    switch (LOWORD(wParam)) {
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(edit, SB_VERT, &info);
            const size_t offset = static_cast<size_t>(static_cast<uint64_t>(info.nTrackPos) *
                                                      WholeText(box).size() / kScrollRange);
            JumpTo(box, edit, offset, &info.nTrackPos);
            return 0;
        }
        case SB_TOP:
            JumpTo(box, edit, 0, nullptr);
            return 0;
        case SB_BOTTOM:
            JumpTo(box, edit, WholeText(box).size(), nullptr);
            return 0;
        default: {
            const LRESULT result = CallEdit(box, edit, WM_VSCROLL, wParam, lParam);
            FollowScrolling(box, edit);
            return result;
        }
    }
}

LRESULT OnKeyDown(OutputBoxState& box, HWND edit, WPARAM key, LPARAM lParam) {
    if (IsTextEndKey(key)) {
        MoveToTextEnd(box, edit, key);
        return 0;
    }
    if (IsCaretKey(key)) {
        return MoveCaretByKey(box, edit, key, lParam);
    }
    const LRESULT result = CallEdit(box, edit, WM_KEYDOWN, key, lParam);
    FollowScrolling(box, edit);
    return result;
}

// A new width cuts the rows anew, keeping the text that shows at the top.
LRESULT OnSize(OutputBoxState& box, HWND edit, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallEdit(box, edit, WM_SIZE, wParam, lParam);
    const RECT rect = FormattingRect(box, edit);
    if (rect.right - rect.left != box.rowWidth && rect.right > rect.left) {
        TakeInUserSelection(box, edit, false);
        JumpTo(box, edit, FirstVisibleOffset(box, edit), nullptr);
    } else {
        FollowScrolling(box, edit);
    }
    return result;
}

// The wheel, EM_SCROLL and EM_LINESCROLL: the control scrolls, the pages follow, and the
// keys go on from what then shows.
LRESULT OnScrollRequest(OutputBoxState& box, HWND edit, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    TakeInUserSelection(box, edit, false);
    box.caretFollowsView = true;
    const LRESULT result = CallEdit(box, edit, message, wParam, lParam);
    FollowScrolling(box, edit);
    return result;
}

// Scrolls the caret into view in the whole text, bringing its pages when it is not in them.
LRESULT OnScrollCaret(OutputBoxState& box, HWND edit) {
    TakeInUserSelection(box, edit, false);
    if (!IsOffsetVisible(box, edit, box.active)) {
        JumpTo(box, edit, box.active, nullptr);
    }
    return 0;
}

// A click or a double click: the control places the caret or selects, and the selection in
// the whole text takes that in.
LRESULT OnLeftButtonDown(OutputBoxState& box, HWND edit, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    box.caretFollowsView = false;
    const LRESULT result = CallEdit(box, edit, message, wParam, lParam);
    TakeInUserSelection(box, edit, false);
    FollowScrolling(box, edit);
    return result;
}

// The button released or the capture lost: the mouse's selection is done, and the pages,
// held while it selected, may follow again.
LRESULT OnMouseSelectionEnd(OutputBoxState& box, HWND edit, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    const LRESULT result = CallEdit(box, edit, message, wParam, lParam);
    TakeInUserSelection(box, edit, false);
    FollowScrolling(box, edit);
    return result;
}

// The control's own timer, which scrolls while a mouse selection is dragged past an edge.
LRESULT OnControlTimer(OutputBoxState& box, HWND edit, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallEdit(box, edit, WM_TIMER, wParam, lParam);
    FollowScrolling(box, edit);
    return result;
}

// The line messages of a paged box, answered for the whole text: see window/output_lines.h.

// The rows of the whole text, as they are now cut.
const RowStarts& WholeTextRows(OutputBoxState& box, HWND edit) {
    if (box.rows.empty() || box.rowsWidth != box.rowWidth) {
        const RowCutter cutter(edit, RowCutWidth(box, box.rowWidth), box.tabWidth,
                               AnsiCharacters());
        box.rows = RowsOfPages(WholeText(box), box.pages, cutter);
        box.rowsWidth = box.rowWidth;
    }
    return box.rows;
}

LRESULT OnLineMessage(OutputBoxState& box, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    TakeInUserSelection(box, edit, false);
    const LineQuery query = {WholeText(box), WholeTextRows(box, edit), box.anchor, box.active};
    switch (message) {
        case EM_GETLINECOUNT:
            return AnswerLineCount(query);
        case EM_LINEINDEX:
            return AnswerLineIndex(query, wParam);
        case EM_LINELENGTH:
            return AnswerLineLength(query, wParam);
        case EM_LINEFROMCHAR:
            return AnswerLineFromChar(query, wParam);
        case EM_GETLINE:
            return AnswerGetLine(query, wParam, lParam);
        default:  // EM_GETFIRSTVISIBLELINE
            return static_cast<LRESULT>(RowOf(query.rows, FirstVisibleOffset(box, edit)));
    }
}

// Where the character at a byte of the whole text is drawn: known for what the control holds.
LRESULT OnPositionFromChar(const OutputBoxState& box, HWND edit, WPARAM offset) {
    if (offset < box.part.begin || offset > box.part.end) {
        return -1;
    }
    return CallEdit(box, edit, EM_POSFROMCHAR, UnitsOfTextOffset(box, offset), 0);
}

// The character nearest a point, in the whole text, and its row; each in 16 bits, as a plain
// edit control answers.
LRESULT OnCharFromPosition(OutputBoxState& box, HWND edit, LPARAM point) {
    const LRESULT answer = CallEdit(box, edit, EM_CHARFROMPOS, 0, point);
    if (answer == -1) {
        return -1;
    }
    // The control's own character index in full, from its row's start.
    const LRESULT rowStart = CallEdit(box, edit, EM_LINEINDEX, HIWORD(answer), 0);
    const LRESULT units =
        rowStart + static_cast<WORD>(LOWORD(answer) - static_cast<WORD>(rowStart));
    const size_t offset = TextOffsetOfUnits(box, units);
    const size_t row = RowOf(WholeTextRows(box, edit), offset);
    return MAKELRESULT(static_cast<WORD>(offset), static_cast<WORD>(row));
}

// A box whose control holds only some pages answers these itself; any other message, and
// every message while the control holds the whole text, goes to the control as it is.
LRESULT RoutePagedBoxMessage(OutputBoxState& box, HWND edit, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    switch (message) {
        case EM_GETSEL:
            return OnGetSelection(box, edit, wParam, lParam);
        case EM_SETSEL:
            return OnSetSelection(box, edit, wParam, lParam);
        case WM_VSCROLL:
            return OnVerticalScroll(box, edit, wParam, lParam);
        case WM_KEYDOWN:
            return OnKeyDown(box, edit, wParam, lParam);
        case WM_SIZE:
            return OnSize(box, edit, wParam, lParam);
        case WM_MOUSEWHEEL:
        case EM_SCROLL:
        case EM_LINESCROLL:
            return OnScrollRequest(box, edit, message, wParam, lParam);
        case EM_SCROLLCARET:
            return OnScrollCaret(box, edit);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return OnLeftButtonDown(box, edit, message, wParam, lParam);
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            return OnMouseSelectionEnd(box, edit, message, wParam, lParam);
        case WM_TIMER:
            return OnControlTimer(box, edit, wParam, lParam);
        case EM_GETLINECOUNT:
        case EM_LINEINDEX:
        case EM_LINELENGTH:
        case EM_LINEFROMCHAR:
        case EM_GETLINE:
        case EM_GETFIRSTVISIBLELINE:
            return OnLineMessage(box, edit, message, wParam, lParam);
        case EM_POSFROMCHAR:
            return OnPositionFromChar(box, edit, wParam);
        case EM_CHARFROMPOS:
            return OnCharFromPosition(box, edit, lParam);
        case EM_GETHANDLE:  // the control holds only a part, with rows of its own
            return 0;
        default:
            return CallEdit(box, edit, message, wParam, lParam);
    }
}

// The output box's procedure: it only routes. The text and its copy are the box's whether or
// not it is paged; the rest only while it is.
LRESULT CALLBACK OutputBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    OutputBoxState* box = StateOf(edit);
    if (!box) {
        return DefWindowProcA(edit, message, wParam, lParam);
    }
    if (IsKeyKeptFromOutputBox(message, wParam)) {
        return 0;  // Esc and Enter do nothing here, as elsewhere in the window
    }
    switch (message) {
        case WM_GETDLGCODE:
            return OutputBoxDialogCode(CallEdit(*box, edit, message, wParam, lParam));
        case WM_SETTEXT:  // ShowBoxText's texts: see OnSetText
            return OnSetText(*box, edit, lParam);
        case WM_GETTEXT:
            return OnGetText(*box, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return OnGetTextLength(*box);
        case WM_COPY:
            return OnCopy(*box, edit);
        case WM_SETFONT:
            return OnSetFont(*box, edit, wParam, lParam);
        case WM_NCDESTROY:
            return OnNcDestroy(box, edit, wParam, lParam);
        default:
            return box->paged ? RoutePagedBoxMessage(*box, edit, message, wParam, lParam)
                              : CallEdit(*box, edit, message, wParam, lParam);
    }
}

}  // namespace

void AttachOutputBox(HWND edit) {
    if (!edit) {
        return;
    }
    OutputBoxState* box = new OutputBoxState;
    box->ownText = WindowText(edit);
    box->part.end = box->ownText.size();
    box->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
    box->tabWidth = MeasureTabWidth(*box, edit);
    box->wrapSlack = MeasureWrapSlack(*box, edit);
    SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputBoxProc));
    ShowTextFromStart(*box, edit);
}

void GiveOutputBoxTextInPlace(HWND edit, const std::string& text) {
    if (OutputBoxState* box = StateOf(edit)) {
        std::string().swap(box->ownText);
        box->inPlace = &text;
        ShowTextFromStart(*box, edit);
    }
}

void CopyInPlaceTextIntoOutputBox(HWND edit) {
    OutputBoxState* box = StateOf(edit);
    if (box && box->inPlace) {
        box->ownText = *box->inPlace;
        box->inPlace = nullptr;
    }
}

bool OutputBoxIsPaged(HWND edit) {
    const OutputBoxState* box = StateOf(edit);
    return box && box->paged;
}
