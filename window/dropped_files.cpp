#include "window/dropped_files.h"

#include <vector>

#include "runs/control_ids.h"
#include "runs/decimal_text.h"
#include "runs/output_box.h"
#include "runs/shared_state.h"
#include "window/batch_control.h"

namespace {

// As many characters as a 260-character buffer holds with its terminating zero.
constexpr size_t kMaxPathChars = MAX_PATH - 1;

// Converts to the ANSI code page; `lossless` tells whether every character came through.
std::string ToAnsi(const std::wstring& wide, bool* lossless) {
    if (wide.empty()) {
        *lossless = true;
        return std::string();
    }
    const int length = static_cast<int>(wide.size());
    // UTF-8 as the ANSI code page holds every name and takes no "used default" flag.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultArg = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr,
                                         usedDefaultArg);
    std::string ansi(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, flags, wide.data(), length, &ansi[0], size, nullptr,
                            usedDefaultArg);
    }
    *lossless = size > 0 && !usedDefault;
    return ansi;
}

std::wstring ShortPathOf(const std::wstring& widePath) {
    const DWORD size = GetShortPathNameW(widePath.c_str(), nullptr, 0);
    if (size == 0) {
        return std::wstring();
    }
    std::wstring shortPath(size, L'\0');
    const DWORD copied = GetShortPathNameW(widePath.c_str(), &shortPath[0], size);
    shortPath.resize(copied < size ? copied : 0);
    return shortPath;
}

std::wstring DroppedItem(HDROP drop, UINT index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, index, &path[0], length + 1));
    return path;
}

}  // namespace

std::string AnsiPathForAnalyzer(const std::wstring& widePath) {
    bool lossless = false;
    std::string ansi = ToAnsi(widePath, &lossless);
    if (lossless && ansi.size() <= kMaxPathChars) {
        return ansi;
    }
    const std::wstring shortPath = ShortPathOf(widePath);
    if (!shortPath.empty()) {
        bool shortLossless = false;
        std::string shortAnsi = ToAnsi(shortPath, &shortLossless);
        if (shortLossless && shortAnsi.size() <= kMaxPathChars) {
            return shortAnsi;
        }
    }
    // What the ANSI drop query would have given: the lossy name, cut to the buffer.
    if (ansi.size() > kMaxPathChars) {
        ansi.resize(kMaxPathChars);
    }
    return ansi;
}

void OnFilesDropped(HWND window, HDROP drop) {
    if (BatchIsRunning()) {
        DragFinish(drop);
        return;
    }
    // Taken in the shell's order and as the shell names them: folders are neither left out
    // nor expanded, and nothing is tested for existence or type. An empty list still counts
    // as one empty name, so empty names are no items.
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const std::wstring item = DroppedItem(drop, index);
        if (!item.empty()) {
            paths.push_back(AnsiPathForAnalyzer(item));
        }
    }
    DragFinish(drop);
    if (paths.empty()) {
        return;
    }
    FileList = std::move(paths);
    LogText = "Number Of Files To Process = " + DecimalText(static_cast<int32_t>(FileList.size())) +
              "\r\n\r\n";
    for (const std::string& path : FileList) {
        LogText += path + "\r\n";
    }
    EnableWindow(GetDlgItem(window, IDC_RUN), TRUE);
    ShowInOutputBox(window, LogText);
}
