#pragma once
// The main window's geometry: dialog units of its font, the layout of its controls, the
// minimum size while the frame is dragged.
#include <windows.h>

struct UnitPair {
    int x;  // or a width
    int y;  // or a height
};

// Both convert with MapDialogRect on `window`; (0, 0) when that fails.
UnitPair DialogUnitsToPixels(HWND window, UnitPair units);
// Rounds to the nearest dialog unit, an exact half up.
UnitPair PixelsToDialogUnits(HWND window, UnitPair pixels);
// The rounding of PixelsToDialogUnits, given the pixel lengths of 1024 dialog units.
UnitPair ScalePixelsToDialogUnits(UnitPair pixels, UnitPair pixelsPer1024Units);

// Places the controls for the current client size and redraws the window at once.
void LayoutControls(HWND window);

// The smallest window rectangle (frame included) that frame sizing may produce, for a window
// whose first size is `windowSize`: 72 % of its width and 40 % of its height, rounded.
UnitPair MinTrackSizeFor(UnitPair windowSize);
// The minimum for the window's initial size; the window computes it once, before it shows,
// and keeps it (window/main_window_state.h).
UnitPair ComputeMinTrackSize(HWND window);

// Moves the dragged edge of `proposed` so the rectangle keeps the minimum size, measured
// from the opposite edge of `current`. Edge codes are the WMSZ_ ones; others change nothing.
void ClampSizingRect(WPARAM edge, const RECT& current, RECT& proposed, int minWidth, int minHeight);
// WM_SIZING: clamps the proposed rectangle against the window's current one.
void EnforceMinTrackSize(HWND window, WPARAM edge, RECT* proposed, int minWidth, int minHeight);
