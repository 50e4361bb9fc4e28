#include "window/dropped_files.h"

#include "runs/ansi_path.h"
#include "runs/control_ids.h"
#include "runs/decimal_text.h"
#include "window/batch_control.h"
#include "window/main_window_state.h"
#include "window/output_box.h"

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

void TakeFiles(HWND window, const std::vector<GivenFile>& files) {
    MainWindowState* state = MainWindowStateOf(window);
    if (!state || BatchIsRunning(window)) {
        return;
    }
    // Taken in the given order and as given: folders are neither left out nor expanded, and
    // nothing is tested for existence or type here.
    std::vector<std::string> paths;
    std::vector<unsigned long> nameErrors;
    for (const GivenFile& file : files) {
        if (!file.path.empty()) {
            const AnsiPath path = AnsiPathFor(file.path, kMaxPathChars);
            paths.push_back(path.text);
            nameErrors.push_back(file.error != ERROR_SUCCESS ? file.error : path.error);
        }
    }
    if (paths.empty()) {
        return;
    }
    BatchState& batch = state->batch;
    batch.files = std::move(paths);
    batch.fileNameErrors = std::move(nameErrors);
    batch.logText =
        "Number Of Files To Process = " + DecimalText(static_cast<int32_t>(batch.files.size())) +
        "\r\n\r\n";
    for (const std::string& path : batch.files) {
        batch.logText += path + "\r\n";
    }
    EnableWindow(GetDlgItem(window, IDC_RUN), TRUE);
    ShowBoxText(window, batch.logText);
}

std::vector<GivenFile> FilesOfDrop(HDROP drop) {
    // An empty list still counts as one empty name, so empty names are no items.
    std::vector<GivenFile> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        files.push_back({DroppedItem(drop, index)});
    }
    return files;
}

void OnFilesDropped(HWND window, HDROP drop) {
    TakeFiles(window, FilesOfDrop(drop));  // which refuses them during a batch
    DragFinish(drop);
}
