#pragma once
// The main window's control ids. The window creates every control; the analyzer jobs write the
// output box and the settings file reads and writes the options box, both by id. Other programs
// (and the end-to-end tests) find the controls by these numbers too.

// <winuser.h> names a system cursor IDC_HELP; this program loads no cursors, and the name is
// the "?" button's.
#ifdef IDC_HELP
#undef IDC_HELP
#endif

constexpr int IDC_OUTPUT = 100;
constexpr int IDC_OPTIONS = 101;
constexpr int IDC_RUN = 102;
constexpr int IDC_EXIT = 103;
constexpr int IDC_HELP = 104;
constexpr int IDC_OPTIONS_LABEL = 105;
