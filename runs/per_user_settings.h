#pragma once
// Where a user's options go when the settings file beside the program cannot be written: a
// program in Program Files started by a standard user (a program with a manifest is not
// redirected to a virtual store), on a read-only stick, or a read-only settings file. Then the
// save keeps them in this user's copy of that settings file, in the user's local
// application-data folder ("%LOCALAPPDATA%\Nolvex Analyzer"), one copy for each settings file
// beside a program, named by its folder and name; the next start reads them from there.
// Local, not roaming: a copy belongs to one program folder on one machine.
//
// Which file wins: this user's copy, where there is one, at every start; it exists only
// because the last save beside the program failed. A save that succeeds beside the program
// removes the user's copy, so it never goes stale. A program whose settings file can be
// written never writes anything else.
#include <windows.h>

#include <string>

// The folder under the user's local application data that holds the users' copies.
constexpr wchar_t kPerUserFolderName[] = L"Nolvex Analyzer";

// The settings file beside a program and this user's copy of it ("" when it has none).
struct SettingsFiles {
    std::wstring besideProgram;
    std::wstring perUser;
};

// The option string to start with: the user's copy's first line where it can be opened, else
// the settings file's beside the program (ReadSettingsFile: "-d;-cv" when there is none).
std::string ReadOptions(const SettingsFiles& files);

// Saves `options` in the settings file beside the program (WriteSettingsFile) and removes the
// user's copy; where that save fails, in the user's copy (its folder made when missing).
// Whether one of them now holds the options.
bool WriteOptions(const SettingsFiles& files, const std::string& options);

// This program's two files: ProgramSettingsPath() and this user's copy of it.
SettingsFiles ProgramSettingsFiles();

// The user's copy of the settings file at `settingsPath`, in `perUserFolder`: 16 hexadecimal
// digits (SettingsKey of the settings path in its canonical form, so that every spelling of one
// path gives the same copy) and ".ini". "" when either path is empty.
std::wstring PerUserSettingsPathFor(const std::wstring& perUserFolder,
                                    const std::wstring& settingsPath);

// The folder of this user's copies: the local application-data folder (SHGetKnownFolderPath,
// FOLDERID_LocalAppData) and kPerUserFolderName; "" when the system names none.
std::wstring PerUserSettingsFolder();

// A settings path's canonical form: full (GetFullPathNameW), its folder in long names
// (GetLongPathNameW, where the folder exists), upper case (invariant, as the file system
// compares names).
std::wstring CanonicalSettingsPath(const std::wstring& settingsPath);

// 16 hexadecimal digits (upper case) of a 64-bit FNV-1a hash of the text's UTF-16 units. Pure.
std::wstring SettingsKey(const std::wstring& text);
