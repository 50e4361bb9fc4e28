#pragma once
// The main window's controls and its timer.
#include "output_box.h"     // IDC_OUTPUT (100)
#include "settings_file.h"  // IDC_OPTIONS (101)

// <winuser.h> names a system cursor IDC_HELP; this program loads no cursors, and the name
// is the "?" button's.
#ifdef IDC_HELP
#undef IDC_HELP
#endif

constexpr int IDC_RUN = 102;
constexpr int IDC_EXIT = 103;
constexpr int IDC_HELP = 104;
constexpr int IDC_OPTIONS_LABEL = 105;

// The accelerator's command: Ctrl+A selects the whole output.
constexpr int IDM_SELECT_ALL_OUTPUT = 100;

// Polls the worker thread while a batch runs.
constexpr UINT_PTR ID_TIMER_POLL = 1;
constexpr UINT kPollIntervalMs = 100;
