#include "tests/support/icon_images.h"

#include <algorithm>

namespace {

// An .ico file: a 6-byte header (reserved, type 1, count), then 16-byte entries.
struct IconEntry {
    int size;
    size_t offset;
    size_t bytes;
};

std::vector<IconEntry> IconEntries(const std::string& file) {
    std::vector<IconEntry> entries;
    if (file.size() < 6) {
        return entries;
    }
    const auto byteAt = [&](size_t at) { return static_cast<unsigned char>(file[at]); };
    const auto u16 = [&](size_t at) { return byteAt(at) | byteAt(at + 1) << 8; };
    const auto u32 = [&](size_t at) {
        return static_cast<size_t>(u16(at)) | static_cast<size_t>(u16(at + 2)) << 16;
    };
    if (u16(0) != 0 || u16(2) != 1) {
        return entries;
    }
    const int count = u16(4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= static_cast<int>(file.size()); ++i) {
        const size_t at = 6 + 16 * static_cast<size_t>(i);
        const int width = byteAt(at) == 0 ? 256 : byteAt(at);
        IconEntry entry{width, u32(at + 12), u32(at + 8)};
        if (entry.offset + entry.bytes <= file.size()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// Paints into a 32-bit top-down bitmap of width x height, first filled with `background`,
// and gives back its pixels as 0x00RRGGBB; empty when `paint` fails.
template <typename Paint>
std::vector<DWORD> PaintedPixels(int width, int height, DWORD background, Paint paint) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<DWORD> pixels;
    if (target && dc && bits) {
        HGDIOBJ previous = SelectObject(dc, target);
        const size_t count = static_cast<size_t>(width) * height;
        DWORD* first = static_cast<DWORD*>(bits);
        std::fill(first, first + count, background);
        if (paint(dc)) {
            GdiFlush();
            pixels.assign(first, first + count);
            for (DWORD& pixel : pixels) {
                pixel &= 0x00FFFFFF;
            }
        }
        SelectObject(dc, previous);
    }
    if (dc) {
        DeleteDC(dc);
    }
    if (target) {
        DeleteObject(target);
    }
    return pixels;
}

}  // namespace

std::vector<DWORD> DrawnOver(HICON icon, int size, DWORD background) {
    return PaintedPixels(size, size, background, [&](HDC dc) {
        return DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL) != FALSE;
    });
}

std::vector<DWORD> ScreenPixels(int left, int top, int width, int height) {
    return PaintedPixels(width, height, 0, [&](HDC dc) {
        HDC screen = GetDC(nullptr);
        const bool copied =
            screen && BitBlt(dc, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT);
        if (screen) {
            ReleaseDC(nullptr, screen);
        }
        return copied;
    });
}

std::string CommittedIconFile(int resourceId) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId),
                                MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        return "";
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

std::vector<int> IconFileSizes(const std::string& iconFile) {
    std::vector<int> sizes;
    for (const IconEntry& entry : IconEntries(iconFile)) {
        sizes.push_back(entry.size);
    }
    return sizes;
}

HICON IconFromFile(const std::string& iconFile, int size) {
    for (const IconEntry& entry : IconEntries(iconFile)) {
        if (entry.size == size) {
            // The system wants the image in writable memory of its own.
            std::vector<BYTE> image(iconFile.begin() + entry.offset,
                                    iconFile.begin() + entry.offset + entry.bytes);
            return CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                            0x00030000, size, size, LR_DEFAULTCOLOR);
        }
    }
    return nullptr;
}

SIZE IconSize(HICON icon) {
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) {
        return size;
    }
    BITMAP bitmap = {};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bitmap, &bitmap)) {
        size = {bitmap.bmWidth, bitmap.bmHeight};
    } else if (info.hbmMask && GetObjectA(info.hbmMask, sizeof bitmap, &bitmap)) {
        size = {bitmap.bmWidth, bitmap.bmHeight / 2};  // a monochrome icon's mask is doubled
    }
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask) {
        DeleteObject(info.hbmMask);
    }
    return size;
}

OpaquePixels OpaquePixelsOf(const std::string& iconFile, int size) {
    OpaquePixels pixels;
    const HICON icon = IconFromFile(iconFile, size);
    if (!icon) {
        return pixels;
    }
    // A pixel that shows the same over white and over black hides what is below it.
    const std::vector<DWORD> overWhite = DrawnOver(icon, size, 0xFFFFFF);
    const std::vector<DWORD> overBlack = DrawnOver(icon, size, 0x000000);
    DestroyIcon(icon);
    if (overWhite.empty() || overWhite.size() != overBlack.size()) {
        return pixels;
    }
    pixels.size = size;
    pixels.colour = overWhite;
    for (size_t i = 0; i < overWhite.size(); ++i) {
        pixels.opaque.push_back(overWhite[i] == overBlack[i]);
    }
    return pixels;
}

bool FindOpaquePixels(const OpaquePixels& icon, const std::vector<DWORD>& pixels, int width,
                      int height, POINT& found) {
    for (int top = 0; top + icon.size <= height; ++top) {
        for (int left = 0; left + icon.size <= width; ++left) {
            bool all = true;
            for (int y = 0; y < icon.size && all; ++y) {
                for (int x = 0; x < icon.size && all; ++x) {
                    const size_t at = static_cast<size_t>(y) * icon.size + x;
                    all =
                        !icon.opaque[at] ||
                        pixels[static_cast<size_t>(top + y) * width + left + x] == icon.colour[at];
                }
            }
            if (all) {
                found = {left, top};
                return true;
            }
        }
    }
    return false;
}
