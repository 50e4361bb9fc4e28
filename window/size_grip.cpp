#define OEMRESOURCE  // OBM_SIZE
#include "window/size_grip.h"

void PaintSizeGrip(HWND window) {
    HBITMAP grip = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_SIZE));
    RECT client = {};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ previous = SelectObject(memoryDc, grip);
    BitBlt(windowDc, width - kSizeGripPixels, height - kSizeGripPixels, kSizeGripPixels,
           kSizeGripPixels, memoryDc, 0, 0, SRCCOPY);
    SelectObject(memoryDc, previous);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    DeleteObject(grip);
}
