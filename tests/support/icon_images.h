#pragma once
// The program's icon as the repository holds it (app/NvxShell.ico, carried by the test program
// as a resource), and icons drawn as the shell draws them, to compare what a window or a
// program file shows with that file's own images pixel for pixel.

// The resource ids under which a test program's resource file carries app/NvxShell.ico and the
// demo analyzer's tools/nvx/demo_nvx.ico whole (RCDATA). Plain preprocessor text: the
// resource compiler reads this file too.
#define IDR_COMMITTED_ICON_FILE 201
#define IDR_COMMITTED_DEMO_ICON_FILE 202

#ifndef RC_INVOKED
#include <windows.h>

#include <string>
#include <vector>

// app/NvxShell.ico's bytes (or those of another icon file it carries), from this test
// program's resources ("" without them).
std::string CommittedIconFile(int resourceId = IDR_COMMITTED_ICON_FILE);
// The square sizes that an .ico file holds images of, in file order (256 stands for 0).
std::vector<int> IconFileSizes(const std::string& iconFile);
// An icon made by the system from the .ico file's image of that size; NULL when it has none.
HICON IconFromFile(const std::string& iconFile, int size);

// `icon` drawn at size x size (DrawIconEx, DI_NORMAL) over `background` (0x00RRGGBB), as
// 0x00RRGGBB values row by row from the top; empty when it could not be drawn.
std::vector<DWORD> DrawnOver(HICON icon, int size, DWORD background);

// What the screen shows in that rectangle (screen coordinates), 0x00RRGGBB rows from the top;
// empty when it could not be read.
std::vector<DWORD> ScreenPixels(int left, int top, int width, int height);

// The pixels of an icon that hide what lies below them: their colour, and where they are.
struct OpaquePixels {
    int size = 0;
    std::vector<DWORD> colour;  // 0x00RRGGBB, row by row from the top
    std::vector<bool> opaque;
};
// The opaque pixels of the .ico file's image of that size (size 0 when it has none).
OpaquePixels OpaquePixelsOf(const std::string& iconFile, int size);
// Where in `pixels` (width x height, 0x00RRGGBB rows from the top) the icon's opaque pixels
// all show; false when nowhere.
bool FindOpaquePixels(const OpaquePixels& icon, const std::vector<DWORD>& pixels, int width,
                      int height, POINT& found);
// The width and height of an icon's image, (0, 0) when the handle is no icon (any more).
SIZE IconSize(HICON icon);

#endif
