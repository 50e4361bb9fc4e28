#pragma once
// How a file's or folder's name (UTF-16, as the system keeps it) is given to a program that
// takes its names in the ANSI code page, as the analyzer does: only ever a name that names
// that very file.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

// A conversion to the ANSI code page; `exact` when every character came through as itself.
struct AnsiForm {
    std::string text;
    bool exact = false;
};
AnsiForm ToAnsiForm(const std::wstring& wide);

// The text of the ANSI code page in UTF-16.
std::wstring FromAnsi(const std::string& ansi);

// The short (8.3) form of an existing file's or folder's path; L"" when it has none (a volume
// without short names) or the path cannot be read.
std::wstring ShortPathOf(const std::wstring& path);

enum class AnsiPathKind {
    kName,       // the name itself
    kShortForm,  // its short form
    kNone,       // neither: no ANSI name names the file
};
struct AnsiPath {
    AnsiPathKind kind = AnsiPathKind::kNone;
    // The name, its short form, or for kNone the name as the code page can show it, which
    // is for people to read: with '?' for what it cannot hold, it is a wildcard that may
    // match another file.
    std::string text;
    // For kNone, why: ERROR_NO_UNICODE_TRANSLATION when the code page cannot hold the name,
    // ERROR_INVALID_NAME when it holds a double quote, ERROR_FILENAME_EXCED_RANGE when it is
    // too long; ERROR_SUCCESS otherwise.
    DWORD error = ERROR_SUCCESS;
};

// No limit on a path's length in bytes.
constexpr size_t kAnyLength = static_cast<size_t>(-1);

// The rule: the name when it converts exactly, has at most `maxBytes` bytes and holds no double
// quote (which would cut it on a command line; only a Unix file shown through Wine can have
// one); else its short form (asked for only then) when that does; else none. Pure.
AnsiPath ChooseAnsiPath(const AnsiForm& name, const std::function<AnsiForm()>& shortForm,
                        size_t maxBytes);

// The rule on the real conversions of `path`, an existing file's or folder's.
AnsiPath AnsiPathFor(const std::wstring& path, size_t maxBytes);
