#pragma once
// Files named on the program's command line, as Send To, a drop onto the program's icon or a
// shortcut, and Open with start it: each is taken as a drop (window/dropped_files.h).
#include <string>
#include <vector>

#include "window/dropped_files.h"

// The arguments of `commandLine` (a whole command line, the program's name first, as
// GetCommandLineW gives it), split as CommandLineToArgvW splits it, each made a full path
// against the current folder. An argument that names nothing carries the system's reason
// (GetFileAttributesW's error); empty arguments are left out. None for a command line without
// arguments.
std::vector<GivenFile> CommandLineFiles(const wchar_t* commandLine);
