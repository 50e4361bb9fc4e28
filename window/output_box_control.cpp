#include "window/output_box_control.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runs/window_text.h"
#include "window/control_units.h"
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

struct OutputView {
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
    // The selection in the whole text: where it was begun and the end that moves.
    size_t anchor = 0;
    size_t active = 0;
    // What of it the control holds, in its units (the anchor clipped to its part, say): while
    // the control still has that, the user has not changed it.
    DWORD givenAnchor = 0;
    DWORD givenActive = 0;
    // A scroll has moved what shows since the caret last moved: keys go on from what shows.
    bool caretFollowsView = false;
};

const std::string& TextOf(const OutputView& view) {
    return view.inPlace ? *view.inPlace : view.ownText;
}

// Offsets between the control's units and the text's bytes, in the ANSI code page; the
// code page's size is looked up once.
size_t UnitsOfBytes(const std::string& text, size_t bytes) {
    static const bool single = CodePageIsSingleByte(CP_ACP);
    return single ? std::min(bytes, text.size()) : ::UnitsOfBytes(text, bytes, CP_ACP);
}

size_t BytesOfUnits(const std::string& text, size_t units) {
    static const bool single = CodePageIsSingleByte(CP_ACP);
    return single ? std::min(units, text.size()) : ::BytesOfUnits(text, units, CP_ACP);
}

const CharacterStarts& AnsiCharacters() {
    static const CharacterStarts characters = CharacterStartsOf(CP_ACP);
    return characters;
}

OutputView* ViewOf(HWND edit) {
    return reinterpret_cast<OutputView*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
}

LRESULT CallEdit(const OutputView& view, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(view.editProc, edit, message, wParam, lParam);
}

size_t PageStartOf(const OutputView& view, size_t page) {
    return page >= view.pages.size() ? TextOf(view).size() : view.pages[page];
}

RECT FormattingRect(const OutputView& view, HWND edit) {
    RECT rect = {};
    CallEdit(view, edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

int FormattingWidth(const OutputView& view, HWND edit) {
    const RECT rect = FormattingRect(view, edit);
    return std::max(1, static_cast<int>(rect.right - rect.left));
}

// Where the control puts its tab stops: measured on the control itself, since its rule (so
// many dialog units, or average characters, of its font) differs between systems. Leaves a
// probe in the control, which the caller replaces at once.
int MeasureTabWidth(const OutputView& view, HWND edit) {
    CallEdit(view, edit, WM_SETREDRAW, FALSE, 0);
    CallEdit(view, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\tx"));
    const LRESULT tab = CallEdit(view, edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT after = CallEdit(view, edit, EM_POSFROMCHAR, 1, 0);
    const int width = static_cast<short>(LOWORD(after)) - static_cast<short>(LOWORD(tab));
    CallEdit(view, edit, WM_SETREDRAW, TRUE, 0);
    if (width > 0 && HIWORD(after) == HIWORD(tab)) {
        return width;
    }
    FontDc dc(edit);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.Get(), &metrics);
    return std::max(1, 8 * static_cast<int>(metrics.tmAveCharWidth));
}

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

bool FitsWhole(const OutputView& view, HWND edit, const std::string& text) {
    if (text.size() > kWholeTextBytes || LongestLine(text) > kLongLineBytes ||
        LayoutCost(text, 0, text.size()) > kWholeTextCost) {
        return false;
    }
    const RowCutter rows(edit, FormattingWidth(view, edit), view.tabWidth, AnsiCharacters());
    bool fits = true;
    ForEachLine(text, 0, text.size(), [&](size_t line, size_t end) {
        fits = !rows.CutsRows(text, line, end);
        return fits;
    });
    return fits;
}

// The control's part for the pages [first, end): a row break where a page starts inside a
// line, so that rows never depend on which pages are shown, and the rows of every line that
// the control would be slow to wrap.
ShownPart PartForPages(const OutputView& view, HWND edit, size_t first, size_t end, int width) {
    const std::string& text = TextOf(view);
    ShownPart part;
    part.begin = PageStartOf(view, first);
    part.end = PageStartOf(view, end);
    const RowCutter rows(edit, width, view.tabWidth, AnsiCharacters());
    for (size_t page = first; page < end; ++page) {
        const size_t pageBegin = PageStartOf(view, page);
        const size_t pageEnd = PageStartOf(view, page + 1);
        if (page != first && pageBegin > 0 && text[pageBegin - 1] != '\n') {
            part.breaks.push_back(pageBegin);
        }
        ForEachLine(text, pageBegin, pageEnd, [&](size_t line, size_t rowsEnd) {
            if (rows.CutsRows(text, line, rowsEnd)) {
                rows.AppendRowBreaks(text, line, rowsEnd, part.breaks);
            }
            return true;
        });
    }
    return part;
}

size_t TextOffsetOfUnits(const OutputView& view, LRESULT units) {
    return TextOffsetOf(view.part,
                        BytesOfUnits(view.shown, units < 0 ? 0 : static_cast<size_t>(units)));
}

DWORD UnitsOfTextOffset(const OutputView& view, size_t offset) {
    return static_cast<DWORD>(UnitsOfBytes(view.shown, ControlOffsetOf(view.part, offset)));
}

size_t FirstVisibleOffset(const OutputView& view, HWND edit) {
    const LRESULT line = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    return TextOffsetOfUnits(view,
                             CallEdit(view, edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

int VisibleRows(const OutputView& view, HWND edit) {
    FontDc dc(edit);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.Get(), &metrics);
    const RECT rect = FormattingRect(view, edit);
    return metrics.tmHeight > 0 ? std::max(1, static_cast<int>(rect.bottom - rect.top) /
                                                  static_cast<int>(metrics.tmHeight))
                                : 1;
}

// The offset just past what shows.
size_t VisibleEndOffset(const OutputView& view, HWND edit) {
    const LRESULT line = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT index =
        CallEdit(view, edit, EM_LINEINDEX, static_cast<WPARAM>(line + VisibleRows(view, edit)), 0);
    return index < 0 ? view.part.end : TextOffsetOfUnits(view, index);
}

bool ShowsOffset(const OutputView& view, HWND edit, size_t offset) {
    return offset >= view.part.begin && offset <= view.part.end &&
           offset >= FirstVisibleOffset(view, edit) && offset <= VisibleEndOffset(view, edit);
}

int ScrollUnits(const OutputView& view, size_t offset) {
    const size_t size = TextOf(view).size();
    return size == 0 ? 0 : static_cast<int>(static_cast<uint64_t>(offset) * kScrollRange / size);
}

// The scroll bar stands for the whole text; the control sets it for its part whenever it
// scrolls, so this follows every message that may scroll it.
void ShowScrollBarForText(const OutputView& view, HWND edit, const int* trackPosition) {
    const size_t top = FirstVisibleOffset(view, edit);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = kScrollRange - 1;
    info.nPage = static_cast<UINT>(
        std::max(1, ScrollUnits(view, VisibleEndOffset(view, edit)) - ScrollUnits(view, top)));
    info.nPos = trackPosition ? *trackPosition : ScrollUnits(view, top);
    SetScrollInfo(edit, SB_VERT, &info, TRUE);
}

// Gives the control the selection's share of its part, each end where it belongs (the caret
// at the active end), keeping the rows that show.
void ShowSelection(OutputView& view, HWND edit) {
    const LRESULT topLine = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    view.givenAnchor = UnitsOfTextOffset(view, view.anchor);
    view.givenActive = UnitsOfTextOffset(view, view.active);
    CallEdit(view, edit, EM_SETSEL, view.givenAnchor, view.givenActive);
    const LRESULT nowLine = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nowLine != topLine) {  // a control that scrolls its caret into view on EM_SETSEL
        CallEdit(view, edit, EM_LINESCROLL, 0, topLine - nowLine);
    }
}

// Takes up what the user did to the selection in the control. Its anchor is the end that
// stayed where it was given (the control keeps it while Shift extends, a mouse drag moves the
// other end); only the other end moves in the whole text, so an anchor beyond the pages held
// stays where the user put it. `extending`: a key moved the caret with Shift held.
void TakeUpControlSelection(OutputView& view, HWND edit, bool extending) {
    DWORD start = 0;
    DWORD end = 0;
    CallEdit(view, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
             reinterpret_cast<LPARAM>(&end));
    const DWORD low = std::min(view.givenAnchor, view.givenActive);
    const DWORD high = std::max(view.givenAnchor, view.givenActive);
    if (start == low && end == high) {
        return;
    }
    if (start == end && !(extending && start == view.givenAnchor)) {
        view.anchor = view.active = TextOffsetOfUnits(view, start);
        view.givenAnchor = view.givenActive = start;
    } else if (start == view.givenAnchor || end == view.givenAnchor) {
        view.givenActive = start == view.givenAnchor ? end : start;
        view.active = TextOffsetOfUnits(view, view.givenActive);
    } else {  // both ends new: a word selected by a double click, say
        view.anchor = TextOffsetOfUnits(view, start);
        view.active = TextOffsetOfUnits(view, end);
        view.givenAnchor = start;
        view.givenActive = end;
    }
}

// Gives the control the part for the pages [first, end), with the row that holds `top` first.
void ShowPart(OutputView& view, HWND edit, size_t first, size_t end, size_t top) {
    view.rowWidth = FormattingWidth(view, edit);
    view.firstPage = first;
    view.endPage = end;
    view.part = PartForPages(view, edit, first, end, view.rowWidth);
    view.shown = ComposeShownPart(TextOf(view), view.part);

    CallEdit(view, edit, WM_SETREDRAW, FALSE, 0);
    CallEdit(view, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(view.shown.c_str()));
    ShowSelection(view, edit);
    const LRESULT wanted = CallEdit(view, edit, EM_LINEFROMCHAR, UnitsOfTextOffset(view, top), 0);
    const LRESULT now = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    CallEdit(view, edit, EM_LINESCROLL, 0, wanted - now);
    CallEdit(view, edit, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit, nullptr, TRUE);
}

// Puts the pages around `top` into the control, with the row that holds `top` first: the page
// before, the pages that show and one after. Where more pages show than it held, it takes
// them at once.
void ShowPagesAround(OutputView& view, HWND edit, size_t top) {
    const size_t count = view.pages.size();
    const size_t page = PageOf(view.pages, top);
    for (int round = 0; round < 2; ++round) {
        size_t first = page > 0 ? page - 1 : 0;
        size_t end = std::min(count, page + view.pagesShowing + 1);
        if (end - first < kShownPages) {  // as many as the text has, near its end too
            end = std::min(count, first + kShownPages);
            first = end > kShownPages ? std::min(first, end - kShownPages) : 0;
        }
        ShowPart(view, edit, first, end, top);
        const size_t shownTop = FirstVisibleOffset(view, edit);
        const size_t shownEnd = VisibleEndOffset(view, edit);
        view.pagesShowing =
            std::max<size_t>(2, PageOf(view.pages, shownEnd) - PageOf(view.pages, shownTop) + 1);
        if (end >= count || shownEnd < PageStartOf(view, end - 1)) {
            return;
        }
    }
}

// After the control may have scrolled: new pages once the rows that show come near either
// end of its part. Not while the mouse selects, which needs the control's text to stay.
void FollowScrolling(OutputView& view, HWND edit) {
    if (GetCapture() != edit) {
        const size_t top = FirstVisibleOffset(view, edit);
        const bool nearTop = view.firstPage > 0 && top < PageStartOf(view, view.firstPage + 1);
        const bool nearEnd = view.endPage < view.pages.size() &&
                             VisibleEndOffset(view, edit) >= PageStartOf(view, view.endPage - 1);
        if (nearTop || nearEnd) {
            ShowPagesAround(view, edit, top);
        }
    }
    ShowScrollBarForText(view, edit, nullptr);
}

void JumpTo(OutputView& view, HWND edit, size_t offset, const int* trackPosition) {
    ShowPagesAround(view, edit, offset);
    ShowScrollBarForText(view, edit, trackPosition);
}

// The selection in the whole text, taking up whatever the user selected in the control.
void TextSelection(OutputView& view, HWND edit, size_t& start, size_t& end) {
    if (!view.paged) {
        DWORD controlStart = 0;
        DWORD controlEnd = 0;
        CallEdit(view, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&controlStart),
                 reinterpret_cast<LPARAM>(&controlEnd));
        start = BytesOfUnits(TextOf(view), controlStart);
        end = BytesOfUnits(TextOf(view), controlEnd);
        return;
    }
    TakeUpControlSelection(view, edit, false);
    start = std::min(view.anchor, view.active);
    end = std::max(view.anchor, view.active);
}

LRESULT OnGetSelection(OutputView& view, HWND edit, WPARAM wParam, LPARAM lParam) {
    size_t start = 0;
    size_t end = 0;
    TextSelection(view, edit, start, end);
    if (DWORD* out = reinterpret_cast<DWORD*>(wParam)) {
        *out = static_cast<DWORD>(start);
    }
    if (DWORD* out = reinterpret_cast<DWORD*>(lParam)) {
        *out = static_cast<DWORD>(end);
    }
    return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
}

// The control shows its caret at the end given second, whichever is smaller.
LRESULT OnSetSelection(OutputView& view, HWND edit, WPARAM wParam, LPARAM lParam) {
    const size_t size = TextOf(view).size();
    const int start = static_cast<int>(wParam);
    const int end = static_cast<int>(lParam);
    TakeUpControlSelection(view, edit, false);
    if (start == -1) {  // no selection, the caret where it was
        view.anchor = view.active;
    } else {
        view.anchor = std::min<size_t>(static_cast<size_t>(start), size);
        view.active = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
    }
    view.caretFollowsView = false;
    ShowSelection(view, edit);
    ShowScrollBarForText(view, edit, nullptr);
    return 0;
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

// The selected bytes of the whole text as CF_TEXT, not the control's copy of its part, with
// the locale whose ANSI code page they are in, for the system's Unicode copy of them.
LRESULT OnCopy(OutputView& view, HWND edit) {
    size_t start = 0;
    size_t end = 0;
    TextSelection(view, edit, start, end);
    if (start >= end || !OpenClipboard(edit)) {
        return 0;
    }
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, TextOf(view).data() + start, end - start, 1);
    const LCID locale = GetSystemDefaultLCID();
    PutOnClipboard(CF_LOCALE, &locale, sizeof locale, 0);
    CloseClipboard();
    return 0;
}

LRESULT OnGetText(const OutputView& view, WPARAM wParam, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    if (wParam == 0 || !buffer) {
        return 0;
    }
    const std::string& text = TextOf(view);
    const size_t copied = std::min(static_cast<size_t>(wParam) - 1, text.size());
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

// Gives the control the box's text, whole or in pages, from its start.
LRESULT ShowText(OutputView& view, HWND edit) {
    const std::string& text = TextOf(view);
    view.anchor = view.active = 0;
    view.caretFollowsView = false;
    view.paged = !FitsWhole(view, edit, text);
    if (!view.paged) {
        std::vector<size_t>().swap(view.pages);
        view.part = ShownPart();
        view.part.end = text.size();
        std::string().swap(view.shown);
        return CallEdit(view, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    view.pages = PageStarts(text, kPageCost, AnsiCharacters());
    view.pagesShowing = 2;
    ShowPagesAround(view, edit, 0);
    ShowScrollBarForText(view, edit, nullptr);
    return TRUE;
}

LRESULT OnSetText(OutputView& view, HWND edit, LPARAM lParam) {
    const char* incoming = lParam ? reinterpret_cast<const char*>(lParam) : "";
    std::string(incoming).swap(view.ownText);  // also lets go of a large earlier text
    view.inPlace = nullptr;
    return ShowText(view, edit);
}

LRESULT OnVerticalScroll(OutputView& view, HWND edit, WPARAM wParam, LPARAM lParam) {
    TakeUpControlSelection(view, edit, false);  // what the user selected, before pages move
    view.caretFollowsView = true;
    switch (LOWORD(wParam)) {
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(edit, SB_VERT, &info);
            const size_t offset = static_cast<size_t>(static_cast<uint64_t>(info.nTrackPos) *
                                                      TextOf(view).size() / kScrollRange);
            JumpTo(view, edit, offset, &info.nTrackPos);
            return 0;
        }
        case SB_TOP:
            JumpTo(view, edit, 0, nullptr);
            return 0;
        case SB_BOTTOM:
            JumpTo(view, edit, TextOf(view).size(), nullptr);
            return 0;
        default: {
            const LRESULT result = CallEdit(view, edit, WM_VSCROLL, wParam, lParam);
            FollowScrolling(view, edit);
            return result;
        }
    }
}

// Ctrl+Home and Ctrl+End go to the ends of the whole text, not of the control's part; with
// Shift they move the active end only.
bool OnTextEndKey(OutputView& view, HWND edit, WPARAM key) {
    if ((key != VK_HOME && key != VK_END) || GetKeyState(VK_CONTROL) >= 0) {
        return false;
    }
    TakeUpControlSelection(view, edit, false);
    view.active = key == VK_HOME ? 0 : TextOf(view).size();
    if (GetKeyState(VK_SHIFT) >= 0) {
        view.anchor = view.active;
    }
    view.caretFollowsView = false;
    JumpTo(view, edit, view.active, nullptr);
    return true;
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

// A key that moves the caret moves it in the control's part, from the caret when it shows.
// After a scroll that left it out of view the key goes on from what shows (the first row);
// otherwise the pages come back to the caret first, as a plain edit control scrolls back to it.
LRESULT OnCaretKey(OutputView& view, HWND edit, WPARAM key, LPARAM lParam) {
    const bool extending = GetKeyState(VK_SHIFT) < 0;
    TakeUpControlSelection(view, edit, false);
    if (!ShowsOffset(view, edit, view.active)) {
        if (view.caretFollowsView) {
            view.active = FirstVisibleOffset(view, edit);
            if (!extending) {
                view.anchor = view.active;
            }
            ShowSelection(view, edit);
        } else {
            JumpTo(view, edit, view.active, nullptr);
        }
    }
    view.caretFollowsView = false;
    const LRESULT result = CallEdit(view, edit, WM_KEYDOWN, key, lParam);
    TakeUpControlSelection(view, edit, extending);
    FollowScrolling(view, edit);
    return result;
}

LRESULT CALLBACK OutputViewProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    OutputView* view = ViewOf(edit);
    if (!view) {
        return DefWindowProcA(edit, message, wParam, lParam);
    }
    switch (message) {
        case WM_SETTEXT:
            return OnSetText(*view, edit, lParam);
        case WM_GETTEXT:
            return OnGetText(*view, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(TextOf(*view).size());
        case WM_COPY:
            return OnCopy(*view, edit);
        case WM_SETFONT: {
            const LRESULT result = CallEdit(*view, edit, message, wParam, lParam);
            view->tabWidth = MeasureTabWidth(*view, edit);
            ShowText(*view, edit);
            return result;
        }
        case WM_NCDESTROY: {
            const WNDPROC editProc = view->editProc;
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
            SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
            delete view;
            return CallWindowProcA(editProc, edit, message, wParam, lParam);
        }
        default:
            break;
    }
    if (!view->paged) {
        return CallEdit(*view, edit, message, wParam, lParam);
    }
    switch (message) {
        case EM_GETSEL:
            return OnGetSelection(*view, edit, wParam, lParam);
        case EM_SETSEL:
            return OnSetSelection(*view, edit, wParam, lParam);
        case WM_VSCROLL:
            return OnVerticalScroll(*view, edit, wParam, lParam);
        case WM_KEYDOWN:
            if (OnTextEndKey(*view, edit, wParam)) {
                return 0;
            }
            if (IsCaretKey(wParam)) {
                return OnCaretKey(*view, edit, wParam, lParam);
            }
            break;
        case WM_SIZE: {
            const LRESULT result = CallEdit(*view, edit, message, wParam, lParam);
            const RECT rect = FormattingRect(*view, edit);
            if (rect.right - rect.left != view->rowWidth && rect.right > rect.left) {
                TakeUpControlSelection(*view, edit, false);
                JumpTo(*view, edit, FirstVisibleOffset(*view, edit), nullptr);
            } else {
                FollowScrolling(*view, edit);
            }
            return result;
        }
        case WM_MOUSEWHEEL:
        case EM_SCROLL:
        case EM_LINESCROLL:
            TakeUpControlSelection(*view, edit, false);
            view->caretFollowsView = true;
            break;
        case EM_SCROLLCARET:
            TakeUpControlSelection(*view, edit, false);
            if (!ShowsOffset(*view, edit, view->active)) {
                JumpTo(*view, edit, view->active, nullptr);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            view->caretFollowsView = false;
            break;
        default:
            break;
    }
    const LRESULT result = CallEdit(*view, edit, message, wParam, lParam);
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            TakeUpControlSelection(*view, edit, false);
            FollowScrolling(*view, edit);
            break;
        case WM_KEYDOWN:
        case WM_MOUSEWHEEL:
        case WM_TIMER:
        case EM_SCROLL:
        case EM_LINESCROLL:
            FollowScrolling(*view, edit);
            break;
        default:
            break;
    }
    return result;
}

}  // namespace

void AttachOutputView(HWND edit) {
    if (!edit) {
        return;
    }
    OutputView* view = new OutputView;
    view->ownText = WindowText(edit);
    view->part.end = view->ownText.size();
    view->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
    view->tabWidth = MeasureTabWidth(*view, edit);
    SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputViewProc));
    ShowText(*view, edit);
}

void ShowOutputTextInPlace(HWND edit, const std::string& text) {
    if (OutputView* view = ViewOf(edit)) {
        std::string().swap(view->ownText);
        view->inPlace = &text;
        ShowText(*view, edit);
    }
}

void KeepOwnOutputText(HWND edit) {
    OutputView* view = ViewOf(edit);
    if (view && view->inPlace) {
        view->ownText = *view->inPlace;
        view->inPlace = nullptr;
    }
}

bool OutputViewIsPaged(HWND edit) {
    const OutputView* view = ViewOf(edit);
    return view && view->paged;
}
