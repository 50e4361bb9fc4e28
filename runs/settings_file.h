#pragma once
// The option string kept from one run of the program to the next: one line in a file beside
// the program, named like the program with everything after its last '.' replaced by "ini";
// where that file cannot be written, in this user's own copy of it (runs/per_user_settings.h).
// The option string's road from this file to the analyzer's command line and back is told in
// README ("The two roads"); the options box's side is runs/options_box.h.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

// The option string when there is no settings file; also the options box's first text.
constexpr char kDefaultOptions[] = "-d;-cv";

// The option string that the settings file at `settingsPath` holds: its first line
// (FirstLineLength), byte for byte; "" when a read fails. "-d;-cv" when the file cannot be
// opened (missing, held open elsewhere, no access) or the path is empty (no settings file).
// Never creates the file. The path is named as the system keeps it or in the ANSI code page.
std::string ReadSettingsFile(const std::wstring& settingsPath);
// The same first line, or nothing when the file cannot be opened or the path is empty.
std::optional<std::string> ReadSettingsLine(const std::wstring& path);
std::string ReadSettingsFile(const std::string& settingsPath);

// Makes `options` followed by CR LF the whole content of the settings file at `settingsPath`,
// and says whether the file now holds it. The new content is written in full beside the file
// first and then takes its place in one step (ReplaceFileW), so a save that fails at any point
// leaves the old file as it was, and the file stays the file it was: its attributes (hidden),
// security descriptor and streams are kept, and a symbolic link stays a link whose target
// takes the new content beside itself. Where no file can be made beside it, the settings file
// is rewritten in place if it can be opened for writing. A read-only settings file, or one
// held open elsewhere, is left alone (false), as is an empty path. No file call shows an error
// box of the system's.
bool WriteSettingsFile(const std::wstring& settingsPath, const std::string& options);
bool WriteSettingsFile(const std::string& settingsPath, const std::string& options);

// The settings path for a program at `modulePath`: the path up to and including its last '.',
// wherever that is (a folder's name included), then "ini"; the bare relative name "ini" when
// there is no '.'. Empty (no settings file) when that is longer than 255 characters (bytes
// in the ANSI code page, UTF-16 units in the system's form).
std::string SettingsPathFor(const std::string& modulePath);
std::wstring SettingsPathFor(const std::wstring& modulePath);

// The settings path of this program: from its ANSI path where the code page holds that
// exactly, else from the path as the system keeps it.
std::wstring ProgramSettingsPath();

// A path as GetFinalPathNameByHandleW gives it, without its "\\?\" ("\\?\UNC\") prefix.
std::wstring WithoutLongPathPrefix(const std::wstring& path);

// The length of the first line of `size` bytes: the bytes before the first CR or 0x1A
// (Ctrl+Z), or all of them when neither occurs. A LF that follows no CR belongs to the line.
size_t FirstLineLength(const char* bytes, size_t size);
