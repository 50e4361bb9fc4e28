#pragma once
// Writes the analyzer's texts to standard output or standard error.
#include <windows.h>

#include <string>

// Converts `ansiText` to the OEM code page, as consoles and the front-end expect an
// analyzer's output to be, and writes it to STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
void WriteOem(DWORD standardHandle, const std::string& ansiText);
