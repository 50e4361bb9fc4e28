// The demo analyzer NVX.EXE: what the front-end runs when no real analyzer is at hand.
//   NVX.EXE -?            usage
//   NVX.EXE -d "<file>"   size and container type (also with no option or an empty one)
//   NVX.EXE -cv "<file>"  reads the whole file: CRC-32, and whether the container looks complete
// Exit codes: 0 done, 1 the file cannot be read, 2 wrong usage (the usage then goes to stderr).
#include <windows.h>

#include <string>
#include <vector>

#include "tools/nvx/command_line.h"
#include "tools/nvx/console_output.h"
#include "tools/nvx/container_check.h"
#include "tools/nvx/container_sniff.h"
#include "tools/nvx/file_reading.h"
#include "tools/nvx/report_text.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitCannotRead = 1;
constexpr int kExitWrongUsage = 2;

// The front-end ends an analyzer that stays silent for a minute, so a long read reports
// its progress well before that.
constexpr ULONGLONG kProgressEveryMs = 15000;

int CannotRead(const std::string& problem) {
    WriteOem(STD_ERROR_HANDLE, "NVX: " + problem + "\r\n");
    return kExitCannotRead;
}

int Analyze(const Request& request) {
    uint64_t size = 0;
    std::string problem;
    UniqueHandle file = OpenForReading(request.path, size, problem);
    if (!file.IsValid()) {
        return CannotRead(problem);
    }
    std::string head;
    if (!ReadAt(file.Get(), 0, kSniffBytes, head, problem)) {
        return CannotRead(problem);
    }
    const SniffedContainer sniffed = SniffContainer(head);
    WriteOem(STD_OUTPUT_HANDLE, DetailsReport(request.path, size, sniffed));
    if (request.action == Action::Details) {
        return kExitDone;
    }

    ULONGLONG lastWrite = GetTickCount64();
    uint32_t crc = 0;
    const bool read = Crc32OfFile(file.Get(), crc, problem, [&](uint64_t done) {
        if (GetTickCount64() - lastWrite >= kProgressEveryMs) {
            WriteOem(STD_OUTPUT_HANDLE, ProgressLine(done, size));
            lastWrite = GetTickCount64();
        }
    });
    if (!read) {
        return CannotRead(problem);
    }
    const CompletenessVerdict verdict =
        CheckComplete(sniffed.container, WindowedFileBytes(file.Get(), size));
    WriteOem(STD_OUTPUT_HANDLE, CheckLines(crc, verdict));
    return kExitDone;
}

}  // namespace

int main() {
    // The raw command line, not argv: the C runtime's rules would turn a quoted root
    // such as "C:\" into C:" and might expand wildcards.
    std::vector<std::string> words = SplitCommandLine(GetCommandLineA());
    if (!words.empty()) {
        words.erase(words.begin());
    }
    const Request request = ParseArguments(words);
    switch (request.action) {
        case Action::Help:
            WriteOem(STD_OUTPUT_HANDLE, UsageText());
            return kExitDone;
        case Action::WrongUsage:
            WriteOem(STD_ERROR_HANDLE, WrongUsageText(request.problem));
            return kExitWrongUsage;
        case Action::Details:
        case Action::Check:
            break;
    }
    return Analyze(request);
}
