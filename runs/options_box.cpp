#include "runs/options_box.h"

#include "runs/control_ids.h"
#include "runs/per_user_settings.h"
#include "runs/window_text.h"

void LoadOptions(HWND window) {
    // The box's text ends at a zero byte that the file's first line may hold.
    SetWindowTextA(GetDlgItem(window, IDC_OPTIONS), ReadOptions(ProgramSettingsFiles()).c_str());
}

void SaveOptions(HWND window) {
    WriteOptions(ProgramSettingsFiles(), WindowText(GetDlgItem(window, IDC_OPTIONS)));
}
