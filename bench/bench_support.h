#pragma once
// Small tools of the benchmark: a clock, medians, and a folder for its scenario files.
#include <windows.h>

#include <string>
#include <vector>

// Seconds since an arbitrary start, from the performance counter.
double SecondsNow();

double Median(std::vector<double> values);

// A new folder under the temporary folder whose files are removed with it.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsMade() const { return !path_.empty(); }

    // Writes `bytes` to the named file in the folder and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes);
    // A path in the folder for a file that someone else writes; it is removed with the rest.
    std::string ReservePath(const std::string& name);

  private:
    std::string path_;
    std::vector<std::string> files_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
