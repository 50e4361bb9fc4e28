#pragma once
// Real files and folders for tests, removed again when the test ends.
#include <windows.h>

#include <string>
#include <vector>

class TempFolder {
  public:
    // A new, empty folder under the system's temporary folder; `nameHint` may hold blanks.
    explicit TempFolder(const std::string& nameHint = "nvx test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's full path, without a trailing backslash.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
// The file's whole content; `exists` (if given) tells whether it could be opened.
std::string ReadBytes(const std::string& path, bool* exists = nullptr);
bool FileExists(const std::string& path);
// The names of the files and folders in `folder` matching `pattern`, sorted; empty when there
// is no such folder.
std::vector<std::string> NamesIn(const std::string& folder, const std::string& pattern = "*");

// Writes a stand-in scenario file (see the stand-in's source for its verbs).
std::string WriteScenario(const TempFolder& folder, const std::string& name,
                          const std::vector<std::string>& lines);

// The stand-in analyzer beside the test program.
std::string StandInPath();

// Whether a process with this id still runs.
bool ProcessIsRunning(DWORD processId);
// Reads a process id that the stand-in's "pidfile" verb wrote, waiting up to `waitMs`.
DWORD ReadPidFile(const std::string& path, DWORD waitMs = 5000);
