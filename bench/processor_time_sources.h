#pragma once
// What each processor-time source that the idle clock reads reports for a child that works
// and for one that waits, user and kernel mode apart, so that the figures under a given
// system can be read off; and what a look at the tree's threads costs.
#include <string>
#include <vector>

// Starts `commandLine` in a job, its output going to NUL, reads every source at each of
// `looksMs` (from the child's start, rising), prints the growth of each from the first look
// and ends the child.
// Returns false when it could not be started.
bool PrintProcessorTimeSources(const std::string& analyzerPath, const std::string& commandLine,
                               const char* what, const std::vector<unsigned>& looksMs);
