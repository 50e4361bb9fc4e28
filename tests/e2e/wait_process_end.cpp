// wait_process_end.exe: waits for the Windows process with a given id to end, for the
// end-to-end tests, which learn an analyzer's id from its pid file and must show from outside
// that the program's end took the analyzer with it. Wine's tasklist.exe is a stub, and the
// Linux process ids are not the Windows ones.
//
//   wait_process_end.exe PID MS
//
// Exit codes: 0 no process with that id runs (it ended, or there never was one); 1 it still
// runs after MS milliseconds (MS 0 only looks), its image path on stderr; 2 wrong usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "runs/unique_handle.h"

namespace {

bool ParseNumber(const char* text, unsigned long* number) {
    char* end = nullptr;
    *number = std::strtoul(text, &end, 10);
    return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long pid = 0;
    unsigned long ms = 0;
    if (argc != 3 || !ParseNumber(argv[1], &pid) || !ParseNumber(argv[2], &ms)) {
        std::fprintf(stderr, "usage: wait_process_end.exe PID MS\n");
        return 2;
    }
    // A process that has ended but is still held open by someone opens, and is signalled.
    UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                     static_cast<DWORD>(pid)));
    if (!process.IsValid() || WaitForSingleObject(process.Get(), ms) == WAIT_OBJECT_0) {
        return 0;
    }
    char image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameA(process.Get(), 0, image, &size)) {
        size = 0;
    }
    std::fprintf(stderr, "wait_process_end: process %lu (%.*s) still runs after %lu ms\n", pid,
                 static_cast<int>(size), image, ms);
    return 1;
}
