#include "window/pasted_files.h"

#include <shellapi.h>

#include <vector>

#include "window/batch_control.h"
#include "window/dropped_files.h"

namespace {

bool IsPasteKey(HWND window, const MSG& message) {
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != window && !IsChild(window, message.hwnd))) {
        return false;
    }
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (GetKeyState(VK_MENU) < 0) {
        return false;
    }
    return (message.wParam == 'V' && control) || (message.wParam == VK_INSERT && shift && !control);
}

// The files on the clipboard, read while it is open: the clipboard keeps its drop handle,
// which is never given to DragFinish. None when it holds none or cannot be opened.
std::vector<GivenFile> ClipboardFiles(HWND window) {
    std::vector<GivenFile> files;
    // Another program may hold the clipboard for a moment (the one that just copied).
    bool open = false;
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(window) != 0); ++attempt) {
        Sleep(10);
    }
    if (!open) {
        return files;
    }
    if (const HANDLE drop = GetClipboardData(CF_HDROP)) {
        files = FilesOfDrop(static_cast<HDROP>(drop));
    }
    CloseClipboard();
    return files;
}

bool HoldsAName(const std::vector<GivenFile>& files) {
    for (const GivenFile& file : files) {
        if (!file.path.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool PasteFilesOnKey(HWND window, const MSG& message) {
    if (!IsPasteKey(window, message) || !IsClipboardFormatAvailable(CF_HDROP)) {
        return false;
    }
    if (BatchIsRunning(window)) {
        return true;  // refused, as a drop is
    }
    const std::vector<GivenFile> files = ClipboardFiles(window);
    if (!HoldsAName(files)) {
        return false;
    }
    TakeFiles(window, files);
    return true;
}
