#pragma once
// The option string kept from one run of the program to the next: one line in a file beside
// the program, named like the program with everything after its last '.' replaced by "ini".
#include <windows.h>

#include <cstddef>
#include <string>

// The option string when there is no settings file; also the options box's first text.
constexpr char kDefaultOptions[] = "-d;-cv";

// Fills the options box with the settings file's first line, or with "-d;-cv" when the file
// cannot be opened (missing, held open elsewhere, no access). Never creates the file.
void LoadOptions(HWND window);

// Makes the options box's text followed by CR LF the settings file's whole content. The new
// content is written in full beside the file first and then takes its place in one step, so
// a save that fails at any point leaves the old file as it was. Where no file can be made
// beside it, the settings file is rewritten in place if it can be opened for writing. A
// read-only settings file, or one held open elsewhere, is left alone. Reports nothing.
void SaveOptions(HWND window);

// LoadOptions and SaveOptions on a settings file of the caller's choosing, named as the
// system keeps it or in the ANSI code page; empty is no file (the default options, nothing
// saved).
void LoadOptionsFrom(HWND window, const std::wstring& settingsPath);
void SaveOptionsTo(HWND window, const std::wstring& settingsPath);
void LoadOptionsFrom(HWND window, const std::string& settingsPath);
void SaveOptionsTo(HWND window, const std::string& settingsPath);

// The settings path for a program at `modulePath`: the path up to and including its last '.',
// wherever that is (a folder's name included), then "ini"; the bare relative name "ini" when
// there is no '.'. Empty (no settings file) when that is longer than 255 characters (bytes
// in the ANSI code page, UTF-16 units in the system's form).
std::string SettingsPathFor(const std::string& modulePath);
std::wstring SettingsPathFor(const std::wstring& modulePath);

// The settings path of this program: from its ANSI path where the code page holds that
// exactly, else from the path as the system keeps it.
std::wstring ProgramSettingsPath();

// The length of the first line of `size` bytes: the bytes before the first CR or 0x1A
// (Ctrl+Z), or all of them when neither occurs. A LF that follows no CR belongs to the line.
size_t FirstLineLength(const char* bytes, size_t size);
