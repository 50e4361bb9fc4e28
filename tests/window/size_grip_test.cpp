// The size grip in the lower right corner of the client area.
#define OEMRESOURCE  // OBM_SIZE
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/window/main_window_fixture.h"
#include "window/size_grip.h"

namespace {

using SizeGrip = MainWindowTest;

}  // namespace

TEST_F(SizeGrip, ShowsAfterAPaintThatLeavesTheCornerOut) {
    RECT client = {};
    GetClientRect(Window(), &client);
    RECT topLeft = {0, 0, 50, 50};
    InvalidateRect(Window(), &topLeft, TRUE);
    UpdateWindow(Window());
    Pump();

    HBITMAP grip = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_SIZE));
    ASSERT_NE(grip, nullptr);
    HDC windowDc = GetDC(Window());
    HDC gripDc = CreateCompatibleDC(windowDc);
    HGDIOBJ previous = SelectObject(gripDc, grip);
    int differing = 0;
    int distinctColours = 0;
    COLORREF first = GetPixel(gripDc, 0, 0);
    for (int y = 0; y < kSizeGripPixels; ++y) {
        for (int x = 0; x < kSizeGripPixels; ++x) {
            const COLORREF expected = GetPixel(gripDc, x, y);
            const COLORREF shown = GetPixel(windowDc, client.right - kSizeGripPixels + x,
                                            client.bottom - kSizeGripPixels + y);
            differing += expected != shown;
            distinctColours += expected != first;
        }
    }
    SelectObject(gripDc, previous);
    DeleteDC(gripDc);
    ReleaseDC(Window(), windowDc);
    DeleteObject(grip);
    EXPECT_GT(distinctColours, 0) << "the grip bitmap is blank";
    EXPECT_EQ(differing, 0);
}
