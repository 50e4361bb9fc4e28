// The main window's geometry: the first layout and the layout after a size change, the
// conversions between pixels and dialog units, and the minimum size while the frame is
// dragged.
#include <windows.h>

#include <gtest/gtest.h>

#include "runs/control_ids.h"
#include "tests/window/main_window_fixture.h"
#include "window/geometry.h"
#include "window/main_window_state.h"

namespace {

RECT ClientRectOf(HWND control) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

struct Box {
    int id;
    int x, y, w, h;
};

// Where LayoutControls puts the controls for a client area of 400 x 200 dialog units.
const Box kFirstLayout[] = {
    {IDC_OUTPUT, 5, 5, 390, 160},   {IDC_OPTIONS_LABEL, 9, 168, 300, 8},
    {IDC_OPTIONS, 9, 177, 300, 12}, {IDC_HELP, 310, 177, 10, 12},
    {IDC_RUN, 325, 176, 30, 18},    {IDC_EXIT, 360, 176, 30, 18},
};

using Geometry = MainWindowTest;

}  // namespace

TEST_F(Geometry, FirstLayoutPlacesTheControlsForTheTemplateSize) {
    for (const Box& box : kFirstLayout) {
        const UnitPair position = DialogUnitsToPixels(Window(), {box.x, box.y});
        const UnitPair size = DialogUnitsToPixels(Window(), {box.w, box.h});
        const RECT rect = ClientRectOf(Control(box.id));
        EXPECT_EQ(rect.left, position.x) << box.id;
        EXPECT_EQ(rect.top, position.y) << box.id;
        EXPECT_EQ(rect.right - rect.left, size.x) << box.id;
        EXPECT_EQ(rect.bottom - rect.top, size.y) << box.id;
    }
}

TEST_F(Geometry, MinimizeAndRestoreLayOutAgain) {
    ShowWindow(Window(), SW_MINIMIZE);
    Pump();
    ShowWindow(Window(), SW_RESTORE);
    Pump();
    for (const Box& box : kFirstLayout) {
        const UnitPair position = DialogUnitsToPixels(Window(), {box.x, box.y});
        const RECT rect = ClientRectOf(Control(box.id));
        EXPECT_EQ(rect.left, position.x) << box.id;
        EXPECT_EQ(rect.top, position.y) << box.id;
    }
}

TEST_F(Geometry, LayoutFollowsALargerWindow) {
    RECT window = {};
    GetWindowRect(Window(), &window);
    SetWindowPos(Window(), nullptr, 0, 0, window.right - window.left + 200,
                 window.bottom - window.top + 100, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT client = {};
    GetClientRect(Window(), &client);
    const UnitPair units = PixelsToDialogUnits(Window(), {client.right, client.bottom});
    const RECT exit = ClientRectOf(Control(IDC_EXIT));
    const RECT output = ClientRectOf(Control(IDC_OUTPUT));
    EXPECT_EQ(exit.left, DialogUnitsToPixels(Window(), {units.x - 40, 0}).x);
    EXPECT_EQ(exit.top, DialogUnitsToPixels(Window(), {0, units.y - 24}).y);
    EXPECT_EQ(output.right - output.left, DialogUnitsToPixels(Window(), {units.x - 10, 0}).x);
    EXPECT_EQ(output.bottom - output.top, DialogUnitsToPixels(Window(), {0, units.y - 40}).y);
}

TEST(UnitConversion, RoundsToTheNearestUnitWithHalvesUp) {
    const struct {
        UnitPair pixels;
        UnitPair per1024;
        UnitPair units;
    } cases[] = {
        {{0, 0}, {1536, 2048}, {0, 0}},
        {{1, 1}, {1536, 2048}, {1, 1}},  // 0.67 -> 1; 0.5 -> 1
        {{2, 3}, {1536, 2048}, {1, 2}},  // 1.33 -> 1; 1.5 -> 2
        {{3, 5}, {1536, 2048}, {2, 3}},  // 2.0; 2.5 -> 3
        {{600, 325}, {1536, 1664}, {400, 200}},
        {{7, 7}, {0, 1024}, {0, 0}},  // no scale: no units
    };
    for (const auto& c : cases) {
        const UnitPair units = ScalePixelsToDialogUnits(c.pixels, c.per1024);
        EXPECT_EQ(units.x, c.units.x) << c.pixels.x;
        EXPECT_EQ(units.y, c.units.y) << c.pixels.y;
    }
}

// Dialog units as Windows documents them for a dialog's own font: a horizontal unit is a
// quarter of the average width of the 52 letters (rounded as GetDialogBaseUnits does), a
// vertical one an eighth of the font's height.
TEST_F(Geometry, DialogUnitsAreThoseOfTheWindowsFont) {
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(Window());
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent = {};
    GetTextExtentPoint32A(dc, letters, 52, &extent);
    SelectObject(dc, previous);
    ReleaseDC(Window(), dc);
    const int baseX = (extent.cx / 26 + 1) / 2;
    const int baseY = metrics.tmHeight;
    ASSERT_GT(baseX, 0);

    const struct {
        UnitPair units;
    } cases[] = {{{4, 8}}, {{400, 200}}, {{390, 160}}, {{1, 1}}, {{0, 0}}};
    for (const auto& c : cases) {
        const UnitPair pixels = DialogUnitsToPixels(Window(), c.units);
        EXPECT_EQ(pixels.x, MulDiv(c.units.x, baseX, 4)) << c.units.x;
        EXPECT_EQ(pixels.y, MulDiv(c.units.y, baseY, 8)) << c.units.y;
    }
    const UnitPair back = PixelsToDialogUnits(Window(), DialogUnitsToPixels(Window(), {400, 200}));
    EXPECT_EQ(back.x, 400);
    EXPECT_EQ(back.y, 200);
}

TEST(MinTrackSize, IsSeventyTwoAndFortyPercentRounded) {
    const UnitPair minimum = MinTrackSizeFor({612, 384});
    EXPECT_EQ(minimum.x, 441);  // 440.64
    EXPECT_EQ(minimum.y, 154);  // 153.6
}

// A real frame drag, by the system's own sizing loop: the mouse takes the right edge and the
// lower right corner far inwards, and the window stops at 72 % of its first width and 40 % of
// its first height.
TEST_F(Geometry, AFrameDragStopsAtTheMinimumOfTheFirstSize) {
    RECT first = {};
    GetWindowRect(Window(), &first);
    const int width = first.right - first.left;
    const int height = first.bottom - first.top;
    const int minWidth = (72 * width + 50) / 100;
    const int minHeight = (40 * height + 50) / 100;
    const auto drag = [&](POINT from, POINT to) {
        const int screenW = GetSystemMetrics(SM_CXSCREEN) - 1;
        const int screenH = GetSystemMetrics(SM_CYSCREEN) - 1;
        const auto at = [&](POINT p, DWORD flags) {
            INPUT input = {};
            input.type = INPUT_MOUSE;
            input.mi.dx = MulDiv(p.x, 65535, screenW);
            input.mi.dy = MulDiv(p.y, 65535, screenH);
            input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
            return input;
        };
        INPUT steps[] = {at(from, 0), at(from, MOUSEEVENTF_LEFTDOWN),
                         at({(from.x + to.x) / 2, (from.y + to.y) / 2}, 0), at(to, 0),
                         at(to, MOUSEEVENTF_LEFTUP)};
        ASSERT_EQ(SendInput(5, steps, sizeof(INPUT)), 5u);
        Pump();
    };
    SetForegroundWindow(Window());
    Pump();
    RECT now = {};
    // The right edge, a pixel inside the frame, dragged far to the left.
    drag({first.right - 2, (first.top + first.bottom) / 2},
         {first.left + 20, first.top + height / 2});
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(Window(), &now);
            return now.right - now.left != width;
        },
        5000))
        << "the frame drag did not size the window";
    EXPECT_EQ(now.right - now.left, minWidth);
    EXPECT_EQ(now.left, first.left);
    EXPECT_EQ(now.bottom - now.top, height);

    // The lower right corner, far up and to the left: both stop, independently.
    drag({now.right - 2, now.bottom - 2}, {now.left + 10, now.top + 10});
    ASSERT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(Window(), &now);
            return now.bottom - now.top != height;
        },
        5000))
        << "the corner drag did not size the window";
    EXPECT_EQ(now.right - now.left, minWidth);
    EXPECT_EQ(now.bottom - now.top, minHeight);
    EXPECT_EQ(MainWindowStateOf(Window())->minTrackWidth, minWidth);
    EXPECT_EQ(MainWindowStateOf(Window())->minTrackHeight, minHeight);
}

TEST(ClampSizingRect, MovesTheDraggedEdgesFromTheOppositeOnes) {
    const RECT current = {100, 50, 700, 450};  // 600 x 400
    const int minW = 441, minH = 154;
    const struct {
        WPARAM edge;
        RECT proposed;
        RECT result;
    } cases[] = {
        // Below the minimum: the dragged edge stops at the minimum.
        {WMSZ_RIGHT, {100, 50, 300, 450}, {100, 50, 541, 450}},
        {WMSZ_LEFT, {500, 50, 700, 450}, {259, 50, 700, 450}},
        {WMSZ_TOP, {100, 400, 700, 450}, {100, 296, 700, 450}},
        {WMSZ_BOTTOM, {100, 50, 700, 100}, {100, 50, 700, 204}},
        {WMSZ_TOPLEFT, {600, 400, 700, 450}, {259, 296, 700, 450}},
        {WMSZ_TOPRIGHT, {100, 400, 200, 450}, {100, 296, 541, 450}},
        {WMSZ_BOTTOMLEFT, {600, 50, 700, 100}, {259, 50, 700, 204}},
        {WMSZ_BOTTOMRIGHT, {100, 50, 200, 100}, {100, 50, 541, 204}},
        // A corner with only the height below: the width follows the proposal.
        {WMSZ_BOTTOMRIGHT, {100, 50, 800, 100}, {100, 50, 800, 204}},
        // Above the minimum the edge is still measured from the opposite one of `current`.
        {WMSZ_RIGHT, {120, 50, 820, 450}, {120, 50, 800, 450}},
        // Not an edge: unchanged.
        {0, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {9, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        RECT r = c.proposed;
        ClampSizingRect(c.edge, current, r, minW, minH);
        EXPECT_EQ(r.left, c.result.left) << c.edge;
        EXPECT_EQ(r.top, c.result.top) << c.edge;
        EXPECT_EQ(r.right, c.result.right) << c.edge;
        EXPECT_EQ(r.bottom, c.result.bottom) << c.edge;
    }
}

TEST_F(Geometry, SizingBelowTheMinimumIsStoppedAndAnsweredTrue) {
    RECT current = {};
    GetWindowRect(Window(), &current);
    RECT proposed = current;
    proposed.right = proposed.left + 100;
    EXPECT_EQ(SendMessageA(Window(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed)),
              TRUE);
    EXPECT_EQ(proposed.right, current.left + MainWindowStateOf(Window())->minTrackWidth);
    EXPECT_EQ(proposed.left, current.left);
}
