#include "bench/responsiveness/top_window.h"

namespace {

struct Search {
    const std::string* caption;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM param) {
    Search& search = *reinterpret_cast<Search*>(param);
    if (search.processId != 0) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search.processId) {
            return TRUE;
        }
    }
    // For another process's window this reads the caption without sending it a message, so
    // a busy window cannot hold the search up.
    char text[256] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    if (length >= 0 && search.caption->compare(0, std::string::npos, text, length) == 0) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindTopWindow(const std::string& caption, DWORD processId) {
    Search search = {&caption, processId, nullptr};
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
