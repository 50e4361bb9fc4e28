#include "window/dropped_files.h"

#include <vector>

#include "runs/ansi_path.h"
#include "runs/control_ids.h"
#include "runs/decimal_text.h"
#include "runs/output_box.h"
#include "runs/shared_state.h"
#include "window/batch_control.h"

namespace {

// As many characters as a 260-character buffer holds with its terminating zero.
constexpr size_t kMaxPathChars = MAX_PATH - 1;

std::wstring DroppedItem(HDROP drop, UINT index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, index, &path[0], length + 1));
    return path;
}

}  // namespace

void OnFilesDropped(HWND window, HDROP drop) {
    if (BatchIsRunning(window)) {
        DragFinish(drop);
        return;
    }
    // Taken in the shell's order and as the shell names them: folders are neither left out
    // nor expanded, and nothing is tested for existence or type. An empty list still counts
    // as one empty name, so empty names are no items.
    std::vector<std::string> paths;
    std::vector<unsigned long> nameErrors;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const std::wstring item = DroppedItem(drop, index);
        if (!item.empty()) {
            const AnsiPath path = AnsiPathFor(item, kMaxPathChars);
            paths.push_back(path.text);
            nameErrors.push_back(path.error);
        }
    }
    DragFinish(drop);
    if (paths.empty()) {
        return;
    }
    FileList = std::move(paths);
    FileListNameErrors = std::move(nameErrors);
    LogText = "Number Of Files To Process = " + DecimalText(static_cast<int32_t>(FileList.size())) +
              "\r\n\r\n";
    for (const std::string& path : FileList) {
        LogText += path + "\r\n";
    }
    EnableWindow(GetDlgItem(window, IDC_RUN), TRUE);
    ShowInOutputBox(window, LogText);
}
