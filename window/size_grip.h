#pragma once
#include <windows.h>

// The size grip's picture: the system's OBM_SIZE bitmap in the 13 x 13 pixels at the lower
// right corner of the client area. Drawn on the window's own DC so that it shows after any
// paint, also one whose update region leaves the corner out.
constexpr int kSizeGripPixels = 13;
void PaintSizeGrip(HWND window);
