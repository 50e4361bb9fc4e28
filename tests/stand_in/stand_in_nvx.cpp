// The tests' stand-in for the analyzer NVX.EXE. Called as the front-end calls the analyzer,
// NVX.EXE <option> "<path>", it echoes what it was given; when <path> is a scenario file
// (first line "#scenario") it does what the file's lines say instead, one verb a line:
//   out TEXT | err TEXT    write TEXT to stdout | stderr (escapes \r \n \t \0 \\ \xHH)
//   fill BYTES [CHUNK]     write BYTES bytes of text lines to stdout, CHUNK bytes a write
//   repeat COUNT TEXT      write TEXT (escapes as for out) COUNT times to stdout, in writes
//                          of about 64 KiB
//   lines COUNT [BYTES]    write COUNT text lines of BYTES bytes (CR LF included), a write each
//   cmdline | cwd          write the raw command line | the current directory, then CR LF
//   codepage               write "ANSI code page " and GetACP(), then CR LF
//   sleep MS | hang        sleep MS milliseconds | for ever, output still open
//   busy MS | poll MS      keep one processor busy | wake every 10 ms, for MS ms, writing nothing
//   busythread MS          keep one processor busy on a second thread for MS ms while the
//                          main thread waits for it
//   keypoll MS | kbhit MS  ask the hidden console for a key every 10 ms, for MS ms: a wait
//                          on CONIN$ and PeekConsoleInput (ReadConsoleInput if any came) |
//                          _kbhit and a sleep
//   writefile EVERY MS PATH  append a line to the file PATH every EVERY ms, for MS ms
//   readfile MS PATH       read the file PATH from start to end over and over, for MS ms
//   close                  close stdout and stderr, then go on
//   spawn SCENARIO         start another stand-in on SCENARIO that inherits the pipe
//   spawnwait SCENARIO     the same, then wait for it to end
//   pidfile PATH           write this process's id to PATH
//   hold PATH              open the file PATH without sharing it and keep it open
//   crash                  die of an access violation
//   exit CODE              end with CODE (decimal or 0x hex)
// "-?" as the option prints a usage text; when the environment variable
// NVX_STAND_IN_HELP_SCENARIO names a scenario file that exists, it first does what that file
// says (so a test can make the help slow, or hang, or never come).
#include <conio.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/byte_escapes.h"

namespace {

void Write(DWORD stdHandle, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(stdHandle), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

void Fill(unsigned long long total, unsigned long chunk) {
    std::string line = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-*/\r\n";
    std::string block;
    while (block.size() < chunk) {
        block += line;
    }
    block.resize(chunk);
    while (total > 0) {
        const unsigned long now = total < chunk ? static_cast<unsigned long>(total) : chunk;
        DWORD written = 0;
        if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), block.data(), now, &written, nullptr)) {
            return;
        }
        total -= now;
    }
}

void Repeat(unsigned long long count, const std::string& text) {
    if (text.empty()) {
        return;
    }
    const size_t perWrite = text.size() >= 65536 ? 1 : 65536 / text.size();
    std::string block;
    for (size_t i = 0; i < perWrite; ++i) {
        block += text;
    }
    while (count > 0) {
        const unsigned long long now = count < perWrite ? count : perWrite;
        Write(STD_OUTPUT_HANDLE, block.substr(0, static_cast<size_t>(now) * text.size()));
        count -= now;
    }
}

void Lines(unsigned long count, unsigned long bytes) {
    const size_t text = bytes > 2 ? bytes - 2 : 0;
    std::string line;
    for (unsigned long i = 0; i < count; ++i) {
        // Each line starts with its number, so that a lost or doubled line shows.
        line = std::to_string(i);
        line.resize(text, '.');
        line += "\r\n";
        DWORD written = 0;
        if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(),
                       static_cast<DWORD>(line.size()), &written, nullptr)) {
            return;
        }
    }
}

// Works without a pause and without a word, as an analyzer does while it checks a large file.
void Busy(DWORD ms) {
    const DWORD start = GetTickCount();
    volatile unsigned long long sum = 0;
    while (GetTickCount() - start < ms) {
        for (int i = 0; i < 100000; ++i) {
            sum = sum + static_cast<unsigned long long>(i) * i;
        }
    }
}

DWORD WINAPI BusyThread(void* ms) {
    Busy(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(ms)));
    return 0;
}

// The work done on a thread of its own, the main thread only waiting for it.
void BusyOnASecondThread(DWORD ms) {
    HANDLE thread = CreateThread(nullptr, 0, &BusyThread,
                                 reinterpret_cast<void*>(static_cast<ULONG_PTR>(ms)), 0, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

// Asks the console for a key that never comes, as a tool does that waits for "press any key"
// in a console nobody sees: its own console input, since its standard input is none.
void KeyPoll(DWORD ms) {
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (input == INVALID_HANDLE_VALUE || WaitForSingleObject(input, 10) == WAIT_FAILED) {
            Sleep(10);  // no console to wait on: the question still follows
        }
        INPUT_RECORD records[16] = {};
        DWORD count = 0;
        if (PeekConsoleInputA(input, records, 16, &count) && count > 0) {
            ReadConsoleInputA(input, records, count, &count);
        }
    }
    if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
}

// The C runtime's way of asking for a key without waiting for one.
void KbhitPoll(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (_kbhit()) {
            _getch();
        }
        Sleep(10);
    }
}

// Writes a little to a file now and then, as an analyzer does that logs to a file of its own.
void WriteFileNowAndThen(const std::string& path, DWORD everyMs, DWORD ms) {
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        const std::string line = "at " + std::to_string(GetTickCount() - start) + " ms\r\n";
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        FlushFileBuffers(file);
        if (GetTickCount() - start + everyMs > ms) {
            break;
        }
        Sleep(everyMs);
    }
    CloseHandle(file);
}

// Reads a file again and again, as an analyzer does that makes several passes over its input.
void ReadFileOverAndOver(const std::string& path, DWORD ms) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    std::string buffer(64 * 1024, '\0');
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        DWORD read = 0;
        if (!ReadFile(file, &buffer[0], static_cast<DWORD>(buffer.size()), &read, nullptr) ||
            read == 0) {
            SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        }
    }
    CloseHandle(file);
}

// Waits in short sleeps, as a program does that polls for a key press or a file.
void Poll(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        Sleep(10);
    }
}

void Spawn(const std::string& scenario, bool wait) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" run \"" + scenario + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info = {};
    if (CreateProcessA(self, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &info)) {
        CloseHandle(info.hThread);
        if (wait) {
            WaitForSingleObject(info.hProcess, INFINITE);
        }
        CloseHandle(info.hProcess);
    }
}

int RunScenario(std::ifstream& file) {
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t blank = line.find(' ');
        const std::string verb = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (verb == "out") {
            Write(STD_OUTPUT_HANDLE, UnescapeBytes(rest));
        } else if (verb == "err") {
            Write(STD_ERROR_HANDLE, UnescapeBytes(rest));
        } else if (verb == "fill") {
            char* end = nullptr;
            const unsigned long long total = std::strtoull(rest.c_str(), &end, 0);
            const unsigned long chunk = std::strtoul(end, nullptr, 0);
            Fill(total, chunk ? chunk : 4096);
        } else if (verb == "repeat") {
            const size_t blank2 = rest.find(' ');
            const std::string text = blank2 == std::string::npos ? "" : rest.substr(blank2 + 1);
            Repeat(std::strtoull(rest.c_str(), nullptr, 0), UnescapeBytes(text));
        } else if (verb == "lines") {
            char* end = nullptr;
            const unsigned long count = std::strtoul(rest.c_str(), &end, 0);
            const unsigned long bytes = std::strtoul(end, nullptr, 0);
            Lines(count, bytes ? bytes : 40);
        } else if (verb == "cmdline") {
            Write(STD_OUTPUT_HANDLE, std::string(GetCommandLineA()) + "\r\n");
        } else if (verb == "cwd") {
            char folder[MAX_PATH] = {};
            GetCurrentDirectoryA(MAX_PATH, folder);
            Write(STD_OUTPUT_HANDLE, std::string(folder) + "\r\n");
        } else if (verb == "codepage") {
            Write(STD_OUTPUT_HANDLE, "ANSI code page " + std::to_string(GetACP()) + "\r\n");
        } else if (verb == "sleep") {
            Sleep(std::strtoul(rest.c_str(), nullptr, 0));
        } else if (verb == "busy") {
            Busy(std::strtoul(rest.c_str(), nullptr, 0));
        } else if (verb == "poll") {
            Poll(std::strtoul(rest.c_str(), nullptr, 0));
        } else if (verb == "hang") {
            Sleep(INFINITE);
        } else if (verb == "close") {
            CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE));
            CloseHandle(GetStdHandle(STD_ERROR_HANDLE));
        } else if (verb == "spawn") {
            Spawn(rest, false);
        } else if (verb == "spawnwait") {
            Spawn(rest, true);
        } else if (verb == "busythread") {
            BusyOnASecondThread(std::strtoul(rest.c_str(), nullptr, 0));
        } else if (verb == "keypoll") {
            KeyPoll(std::strtoul(rest.c_str(), nullptr, 0));
        } else if (verb == "kbhit") {
            KbhitPoll(std::strtoul(rest.c_str(), nullptr, 0));
        } else if (verb == "writefile") {
            char* end = nullptr;
            const DWORD everyMs = std::strtoul(rest.c_str(), &end, 0);
            const DWORD ms = std::strtoul(end, &end, 0);
            WriteFileNowAndThen(end + (*end == ' ' ? 1 : 0), everyMs, ms);
        } else if (verb == "readfile") {
            char* end = nullptr;
            const DWORD ms = std::strtoul(rest.c_str(), &end, 0);
            ReadFileOverAndOver(end + (*end == ' ' ? 1 : 0), ms);
        } else if (verb == "pidfile") {
            std::ofstream(rest) << GetCurrentProcessId();
        } else if (verb == "hold") {
            // Deliberately never closed: the file stays held until the process ends.
            CreateFileA(rest.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        } else if (verb == "crash") {
            *static_cast<volatile int*>(nullptr) = 1;
        } else if (verb == "exit") {
            ExitProcess(static_cast<UINT>(std::strtoul(rest.c_str(), nullptr, 0)));
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The path is the last argument; an empty option leaves only the path.
    const std::string option = argc > 2 ? argv[1] : "";
    const std::string path = argc > 1 ? argv[argc - 1] : "";
    if (argc == 2 && path == "-?") {
        char scenario[MAX_PATH] = {};
        if (GetEnvironmentVariableA("NVX_STAND_IN_HELP_SCENARIO", scenario, MAX_PATH) > 0) {
            std::ifstream help(scenario, std::ios::binary);
            std::string first;
            if (help && std::getline(help, first) && first.rfind("#scenario", 0) == 0) {
                RunScenario(help);
            }
        }
        Write(STD_OUTPUT_HANDLE, "Stand-in NVX usage:\rNVX.EXE <option> \"<file>\"\r\n");
        return 0;
    }
    std::ifstream file(path, std::ios::binary);
    std::string first;
    if (file && std::getline(file, first) && first.rfind("#scenario", 0) == 0) {
        return RunScenario(file);
    }
    Write(STD_OUTPUT_HANDLE, "option=" + option + " path=" + path + "\r\n");
    return 0;
}
