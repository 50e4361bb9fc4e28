#include "bench/bare_runs.h"

#include <vector>

#include "runs/unique_handle.h"

namespace {

constexpr DWORD kReadBytes = 64 * 1024;

struct StartedChild {
    UniqueHandle process;
    UniqueHandle thread;
};

bool StartHidden(const char* applicationPath, const std::string& commandLine,
                 const char* currentDirectory, HANDLE output, HANDLE error, StartedChild& child,
                 DWORD creationFlags = kBareCreationFlags) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::vector<char> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back('\0');
    // Inheritable process and thread handles, as the captured run makes them.
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(applicationPath, mutableCommandLine.data(), &security, &security, TRUE,
                        creationFlags, nullptr, currentDirectory, &startup, &info)) {
        return false;
    }
    child.process = UniqueHandle(info.hProcess);
    child.thread = UniqueHandle(info.hThread);
    return true;
}

}  // namespace

UniqueHandle OpenInheritableNul() {
    SECURITY_ATTRIBUTES inheritable = {};
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    return UniqueHandle(CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr));
}

bool RunWithOutputTo(const char* applicationPath, const std::string& commandLine,
                     const char* currentDirectory, HANDLE output, DWORD creationFlags) {
    StartedChild child;
    if (!StartHidden(applicationPath, commandLine, currentDirectory, output, output, child,
                     creationFlags)) {
        return false;
    }
    WaitForSingleObject(child.process.Get(), INFINITE);
    return true;
}

int64_t ReadThroughBarePipe(const char* applicationPath, const std::string& commandLine,
                            const char* currentDirectory, DWORD bufferBytes) {
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &security, bufferBytes)) {
        return -1;
    }
    const HANDLE self = GetCurrentProcess();
    UniqueHandle errorEnd;
    UniqueHandle pipe;
    if (!DuplicateHandle(self, writeEnd.Get(), self, errorEnd.Put(), 0, TRUE,
                         DUPLICATE_SAME_ACCESS) ||
        !DuplicateHandle(self, readEnd.Get(), self, pipe.Put(), 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return -1;
    }
    readEnd.Close();

    StartedChild child;
    if (!StartHidden(applicationPath, commandLine, currentDirectory, writeEnd.Get(), errorEnd.Get(),
                     child)) {
        return -1;
    }
    writeEnd.Close();
    errorEnd.Close();

    std::vector<char> buffer(kReadBytes);
    int64_t total = 0;
    DWORD count = 0;
    while (ReadFile(pipe.Get(), buffer.data(), kReadBytes, &count, nullptr) && count != 0) {
        total += count;
    }
    WaitForSingleObject(child.process.Get(), INFINITE);
    return total;
}
