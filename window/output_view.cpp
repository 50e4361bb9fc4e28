#include "window/output_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runs/window_text.h"
#include "window/control_units.h"
#include "window/output_pages.h"

namespace {

// Up to this size, with no line longer than kWholeLineBytes, the control takes the whole
// text. The edit control lays out all of its text on every SetWindowTextA, and wrapping a
// line costs it more than the line's length. Measured under Wine (bench/responsiveness/
// edit_cost.cpp): 0.7 ms per KB of short lines, 6 ms per KB of tabbed lines, and for one
// line 33 ms at 4 KB, 566 ms at 32 KB, 2.4 s at 64 KB (the square of its length). These
// bounds keep one SetWindowTextA near 0.4 s at worst there, and bounded on any system.
constexpr size_t kWholeTextBytes = 64 * 1024;
constexpr size_t kWholeLineBytes = 2 * 1024;
// A paged text: the control holds kShownPages pages, from the one before the first row that
// shows; that is more than a maximised box shows, and no more than a whole text.
constexpr size_t kPageBytes = 12 * 1024;
constexpr size_t kShownPages = 4;
// A row is measured over at most this many bytes: wider than any screen's row.
constexpr size_t kRowProbeBytes = 2048;
// The scroll bar's range while paged; a position stands for the same share of the text.
constexpr int kScrollRange = 1 << 20;

struct OutputView {
    WNDPROC editProc = nullptr;
    std::string text;  // the box's whole text, as it was given
    bool paged = false;
    size_t firstPage = 0;  // the pages the control holds: [firstPage, endPage)
    size_t endPage = 0;
    ShownPart part;
    std::string shown;  // the part as the control holds it
    int rowWidth = 0;   // the width the rows of long lines were cut for
    // The selection in the whole text, and what of it the control was last given: while the
    // control still has that, the user has not changed it.
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
    DWORD shownStart = 0;  // in the control's units
    DWORD shownEnd = 0;
};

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

OutputView* ViewOf(HWND edit) {
    return reinterpret_cast<OutputView*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
}

LRESULT CallEdit(const OutputView& view, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(view.editProc, edit, message, wParam, lParam);
}

size_t PageCountOf(const OutputView& view) {
    return PageCount(view.text, kPageBytes);
}

size_t PageStartOf(const OutputView& view, size_t page) {
    return page >= PageCountOf(view) ? view.text.size() : PageStart(view.text, page, kPageBytes);
}

RECT FormattingRect(const OutputView& view, HWND edit) {
    RECT rect = {};
    CallEdit(view, edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// The box's DC with its font selected, for measuring rows as the control draws them.
class FontDc {
  public:
    explicit FontDc(HWND edit) : edit_(edit), dc_(GetDC(edit)) {
        const HFONT font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
        previous_ = font ? SelectObject(dc_, font) : nullptr;
    }
    ~FontDc() {
        if (previous_) {
            SelectObject(dc_, previous_);
        }
        ReleaseDC(edit_, dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    HDC Get() const { return dc_; }

  private:
    HWND edit_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// Rows of text[from, to) for a box `width` pixels wide: each ends after the last blank that
// fits, or after the last character that fits when no blank does, as word wrapping ends them.
void AppendRowBreaks(HDC dc, const std::string& text, size_t from, size_t to, int width,
                     std::vector<size_t>& breaks) {
    size_t row = from;
    while (row < to) {
        const size_t probe = std::min(to - row, kRowProbeBytes);
        INT fit = 0;
        SIZE extent = {};
        GetTextExtentExPointA(dc, text.data() + row, static_cast<int>(probe), width, &fit, nullptr,
                              &extent);
        if (static_cast<size_t>(fit) >= to - row) {
            return;
        }
        size_t cut = row + static_cast<size_t>(std::max(fit, 1));
        size_t blank = cut;
        while (blank > row && text[blank - 1] != ' ' && text[blank - 1] != '\t') {
            --blank;
        }
        if (blank > row) {
            cut = blank;
        }
        breaks.push_back(cut);
        row = cut;
    }
}

// The control's part for the pages [first, end): a row break where a page starts inside a
// line, so that rows never depend on which pages are shown, and the rows of every long line.
ShownPart PartForPages(const OutputView& view, HWND edit, size_t first, size_t end, int width) {
    const std::string& text = view.text;
    ShownPart part;
    part.begin = PageStartOf(view, first);
    part.end = PageStartOf(view, end);
    FontDc dc(edit);
    for (size_t page = first; page < end; ++page) {
        const size_t pageBegin = PageStartOf(view, page);
        const size_t pageEnd = PageStartOf(view, page + 1);
        if (page != first && pageBegin > 0 && text[pageBegin - 1] != '\n') {
            part.breaks.push_back(pageBegin);
        }
        size_t line = pageBegin;
        while (line < pageEnd) {
            const void* lf = std::memchr(text.data() + line, '\n', pageEnd - line);
            const size_t lineEnd =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : pageEnd;
            size_t rowsEnd = lineEnd;
            if (rowsEnd > line && text[rowsEnd - 1] == '\r') {
                --rowsEnd;
            }
            if (rowsEnd - line > kWholeLineBytes) {
                AppendRowBreaks(dc.Get(), text, line, rowsEnd, width, part.breaks);
            }
            line = lineEnd + 1;
        }
    }
    return part;
}

size_t FirstVisibleOffset(const OutputView& view, HWND edit) {
    const LRESULT line = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT index = CallEdit(view, edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    return TextOffsetOf(view.part,
                        BytesOfUnits(view.shown, index < 0 ? 0 : static_cast<size_t>(index)));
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
    return index < 0
               ? view.part.end
               : TextOffsetOf(view.part, BytesOfUnits(view.shown, static_cast<size_t>(index)));
}

int ScrollUnits(const OutputView& view, size_t offset) {
    if (view.text.empty()) {
        return 0;
    }
    return static_cast<int>(static_cast<uint64_t>(offset) * kScrollRange / view.text.size());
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

// Gives the control the selection's share of its part, keeping the rows that show.
void ShowSelection(OutputView& view, HWND edit) {
    const LRESULT topLine = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    view.shownStart = static_cast<DWORD>(
        UnitsOfBytes(view.shown, ControlOffsetOf(view.part, view.selectionStart)));
    view.shownEnd =
        static_cast<DWORD>(UnitsOfBytes(view.shown, ControlOffsetOf(view.part, view.selectionEnd)));
    CallEdit(view, edit, EM_SETSEL, view.shownStart, view.shownEnd);
    const LRESULT nowLine = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nowLine != topLine) {  // a control that scrolls its caret into view on EM_SETSEL
        CallEdit(view, edit, EM_LINESCROLL, 0, topLine - nowLine);
    }
}

void TextSelection(OutputView& view, HWND edit, size_t& start, size_t& end);

// Puts the pages around `top` into the control, with the row that holds `top` first.
void ShowPagesAround(OutputView& view, HWND edit, size_t top) {
    const size_t count = PageCountOf(view);
    const size_t page = PageOf(view.text, top, kPageBytes);
    size_t first = page > 0 ? page - 1 : 0;
    const size_t end = std::min(count, first + kShownPages);
    first = end > kShownPages ? std::min(first, end - kShownPages) : 0;
    const RECT rect = FormattingRect(view, edit);
    view.rowWidth = std::max(1, static_cast<int>(rect.right - rect.left));
    view.firstPage = first;
    view.endPage = end;
    view.part = PartForPages(view, edit, first, end, view.rowWidth);
    view.shown = ComposeShownPart(view.text, view.part);

    CallEdit(view, edit, WM_SETREDRAW, FALSE, 0);
    CallEdit(view, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(view.shown.c_str()));
    ShowSelection(view, edit);
    const LRESULT wanted = CallEdit(view, edit, EM_LINEFROMCHAR,
                                    UnitsOfBytes(view.shown, ControlOffsetOf(view.part, top)), 0);
    const LRESULT now = CallEdit(view, edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    CallEdit(view, edit, EM_LINESCROLL, 0, wanted - now);
    CallEdit(view, edit, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit, nullptr, TRUE);
}

// After the control may have scrolled: new pages once the rows that show come near either
// end of its part. Not while the mouse selects, which needs the control's text to stay.
void FollowScrolling(OutputView& view, HWND edit) {
    if (GetCapture() != edit) {
        const size_t top = FirstVisibleOffset(view, edit);
        const bool nearTop = view.firstPage > 0 && top < PageStartOf(view, view.firstPage + 1);
        const bool nearEnd = view.endPage < PageCountOf(view) &&
                             VisibleEndOffset(view, edit) >= PageStartOf(view, view.endPage - 1);
        if (nearTop || nearEnd) {
            size_t start = 0;
            size_t end = 0;
            TextSelection(view, edit, start, end);  // what the user selected, before it goes
            ShowPagesAround(view, edit, top);
        }
    }
    ShowScrollBarForText(view, edit, nullptr);
}

// The selection in the whole text, taking up whatever the user selected in the control.
void TextSelection(OutputView& view, HWND edit, size_t& start, size_t& end) {
    if (view.paged) {
        DWORD shownStart = 0;
        DWORD shownEnd = 0;
        CallEdit(view, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&shownStart),
                 reinterpret_cast<LPARAM>(&shownEnd));
        if (shownStart != view.shownStart || shownEnd != view.shownEnd) {
            view.selectionStart = TextOffsetOf(view.part, BytesOfUnits(view.shown, shownStart));
            view.selectionEnd = TextOffsetOf(view.part, BytesOfUnits(view.shown, shownEnd));
            view.shownStart = shownStart;
            view.shownEnd = shownEnd;
        }
        start = view.selectionStart;
        end = view.selectionEnd;
        return;
    }
    DWORD controlStart = 0;
    DWORD controlEnd = 0;
    CallEdit(view, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&controlStart),
             reinterpret_cast<LPARAM>(&controlEnd));
    start = BytesOfUnits(view.text, controlStart);
    end = BytesOfUnits(view.text, controlEnd);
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

LRESULT OnSetSelection(OutputView& view, HWND edit, WPARAM wParam, LPARAM lParam) {
    const size_t size = view.text.size();
    const int start = static_cast<int>(wParam);
    const int end = static_cast<int>(lParam);
    if (start == -1) {  // no selection, the caret where the selection ended
        view.selectionStart = view.selectionEnd;
    } else {
        const size_t from = std::min<size_t>(static_cast<size_t>(start), size);
        const size_t to = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
        view.selectionStart = std::min(from, to);
        view.selectionEnd = std::max(from, to);
    }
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
    PutOnClipboard(CF_TEXT, view.text.data() + start, end - start, 1);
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
    const size_t copied = std::min(static_cast<size_t>(wParam) - 1, view.text.size());
    std::memcpy(buffer, view.text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

LRESULT OnSetText(OutputView& view, HWND edit, LPARAM lParam) {
    const char* incoming = lParam ? reinterpret_cast<const char*>(lParam) : "";
    std::string(incoming).swap(view.text);  // also lets go of a large earlier text
    view.selectionStart = 0;
    view.selectionEnd = 0;
    view.paged = view.text.size() > kWholeTextBytes || LongestLine(view.text) > kWholeLineBytes;
    if (!view.paged) {
        view.part = ShownPart();
        view.part.end = view.text.size();
        std::string().swap(view.shown);
        return CallEdit(view, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(view.text.c_str()));
    }
    ShowPagesAround(view, edit, 0);
    ShowScrollBarForText(view, edit, nullptr);
    return TRUE;
}

void JumpTo(OutputView& view, HWND edit, size_t offset, const int* trackPosition) {
    size_t start = 0;
    size_t end = 0;
    TextSelection(view, edit, start, end);  // what the user selected, before it goes
    ShowPagesAround(view, edit, offset);
    ShowScrollBarForText(view, edit, trackPosition);
}

LRESULT OnVerticalScroll(OutputView& view, HWND edit, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(edit, SB_VERT, &info);
            const size_t offset = static_cast<size_t>(static_cast<uint64_t>(info.nTrackPos) *
                                                      view.text.size() / kScrollRange);
            JumpTo(view, edit, offset, &info.nTrackPos);
            return 0;
        }
        case SB_TOP:
            JumpTo(view, edit, 0, nullptr);
            return 0;
        case SB_BOTTOM:
            JumpTo(view, edit, view.text.size(), nullptr);
            return 0;
        default: {
            const LRESULT result = CallEdit(view, edit, WM_VSCROLL, wParam, lParam);
            FollowScrolling(view, edit);
            return result;
        }
    }
}

// Ctrl+Home and Ctrl+End go to the ends of the whole text, not of the control's part.
bool OnTextEndKey(OutputView& view, HWND edit, WPARAM key) {
    if ((key != VK_HOME && key != VK_END) || GetKeyState(VK_CONTROL) >= 0) {
        return false;
    }
    const size_t offset = key == VK_HOME ? 0 : view.text.size();
    size_t start = 0;
    size_t end = 0;
    TextSelection(view, edit, start, end);
    const size_t anchor = GetKeyState(VK_SHIFT) < 0 ? (key == VK_HOME ? end : start) : offset;
    view.selectionStart = std::min(anchor, offset);
    view.selectionEnd = std::max(anchor, offset);
    JumpTo(view, edit, offset, nullptr);
    return true;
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
            return static_cast<LRESULT>(view->text.size());
        case WM_COPY:
            return OnCopy(*view, edit);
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
            break;
        case WM_SIZE: {
            const LRESULT result = CallEdit(*view, edit, message, wParam, lParam);
            const RECT rect = FormattingRect(*view, edit);
            if (rect.right - rect.left != view->rowWidth && rect.right > rect.left) {
                JumpTo(*view, edit, FirstVisibleOffset(*view, edit), nullptr);
            } else {
                FollowScrolling(*view, edit);
            }
            return result;
        }
        default:
            break;
    }
    const LRESULT result = CallEdit(*view, edit, message, wParam, lParam);
    switch (message) {
        case WM_KEYDOWN:
        case WM_MOUSEWHEEL:
        case WM_TIMER:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
        case EM_SCROLL:
        case EM_LINESCROLL:
        case EM_SCROLLCARET:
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
    view->text = WindowText(edit);
    view->part.end = view->text.size();
    SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    view->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputViewProc)));
}

bool OutputViewIsPaged(HWND edit) {
    const OutputView* view = ViewOf(edit);
    return view && view->paged;
}
