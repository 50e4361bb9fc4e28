#include "window/geometry.h"

#include <cmath>
#include <cstdint>

#include "runs/control_ids.h"

namespace {

void SetControlSize(HWND window, int id, UnitPair units) {
    const UnitPair pixels = DialogUnitsToPixels(window, units);
    SetWindowPos(GetDlgItem(window, id), nullptr, 0, 0, pixels.x, pixels.y,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void SetControlPosition(HWND window, int id, UnitPair units) {
    const UnitPair pixels = DialogUnitsToPixels(window, units);
    SetWindowPos(GetDlgItem(window, id), nullptr, pixels.x, pixels.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

int RoundHalfUp(int64_t numerator, int64_t denominator) {
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

UnitPair DialogUnitsToPixels(HWND window, UnitPair units) {
    RECT rect = {0, 0, units.x, units.y};
    if (!MapDialogRect(window, &rect)) {
        return {0, 0};
    }
    return {rect.right, rect.bottom};
}

UnitPair ScalePixelsToDialogUnits(UnitPair pixels, UnitPair pixelsPer1024Units) {
    if (pixelsPer1024Units.x <= 0 || pixelsPer1024Units.y <= 0) {
        return {0, 0};
    }
    return {RoundHalfUp(int64_t{pixels.x} * 1024, pixelsPer1024Units.x),
            RoundHalfUp(int64_t{pixels.y} * 1024, pixelsPer1024Units.y)};
}

UnitPair PixelsToDialogUnits(HWND window, UnitPair pixels) {
    RECT rect = {0, 0, 1024, 1024};
    if (!MapDialogRect(window, &rect)) {
        return {0, 0};
    }
    return ScalePixelsToDialogUnits(pixels, {rect.right, rect.bottom});
}

void LayoutControls(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    const UnitPair size = PixelsToDialogUnits(window, {client.right, client.bottom});
    const int w = size.x;
    const int h = size.y;
    // The boxes stretch with the window; the lower controls keep their distance to the
    // bottom edge and the buttons theirs to the right edge.
    SetControlSize(window, IDC_OUTPUT, {w - 10, h - 40});
    SetControlSize(window, IDC_OPTIONS, {w - 100, 12});
    SetControlPosition(window, IDC_OPTIONS, {9, h - 23});
    SetControlPosition(window, IDC_OPTIONS_LABEL, {9, h - 32});
    SetControlPosition(window, IDC_HELP, {w - 90, h - 23});
    SetControlPosition(window, IDC_RUN, {w - 75, h - 24});
    SetControlPosition(window, IDC_EXIT, {w - 40, h - 24});
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

UnitPair MinTrackSizeFor(UnitPair windowSize) {
    return {static_cast<int>(std::lround(72.0 * windowSize.x / 100.0)),
            static_cast<int>(std::lround(40.0 * windowSize.y / 100.0))};
}

UnitPair ComputeMinTrackSize(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    // Through dialog units and back, as every other size of the window goes.
    const UnitPair size = DialogUnitsToPixels(
        window, PixelsToDialogUnits(window, {rect.right - rect.left, rect.bottom - rect.top}));
    return MinTrackSizeFor(size);
}

void ClampSizingRect(WPARAM edge, const RECT& current, RECT& proposed, int minWidth,
                     int minHeight) {
    const int width = proposed.right - proposed.left;
    const int height = proposed.bottom - proposed.top;
    const int w = width > minWidth ? width : minWidth;
    const int h = height > minHeight ? height : minHeight;
    switch (edge) {
        case WMSZ_LEFT:
            proposed.left = current.right - w;
            break;
        case WMSZ_RIGHT:
            proposed.right = current.left + w;
            break;
        case WMSZ_TOP:
            proposed.top = current.bottom - h;
            break;
        case WMSZ_TOPLEFT:
            proposed.left = current.right - w;
            proposed.top = current.bottom - h;
            break;
        case WMSZ_TOPRIGHT:
            proposed.top = current.bottom - h;
            proposed.right = current.left + w;
            break;
        case WMSZ_BOTTOM:
            proposed.bottom = current.top + h;
            break;
        case WMSZ_BOTTOMLEFT:
            proposed.bottom = current.top + h;
            proposed.left = current.right - w;
            break;
        case WMSZ_BOTTOMRIGHT:
            proposed.right = current.left + w;
            proposed.bottom = current.top + h;
            break;
        default:
            break;
    }
}

void EnforceMinTrackSize(HWND window, WPARAM edge, RECT* proposed, int minWidth, int minHeight) {
    RECT current = {};
    GetWindowRect(window, &current);
    ClampSizingRect(edge, current, *proposed, minWidth, minHeight);
}
