#pragma once
#include <windows.h>

#include <string>

// The system's text for an error as FormatMessageA gives it, its inserts ("%1") as they
// stand, without its line end; "" when it has none.
inline std::string SystemText(DWORD error) {
    char text[2048] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) {
        --length;
    }
    return std::string(text, length);
}
