#pragma once
// The settings files' calls of the file system run with the system's own error boxes off.
#include <windows.h>

// Runs one file call with the system's own error boxes off (such as the one for a drive that
// is not ready) and puts the caller's error mode back as soon as the call returns.
template <typename FileCall>
auto Quietly(FileCall call) {
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const auto result = call();
    SetErrorMode(previousMode);
    return result;
}
