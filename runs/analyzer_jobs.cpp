#include "runs/analyzer_jobs.h"

#include "runs/analyzer_stop.h"
#include "runs/ansi_path.h"
#include "runs/captured_run.h"
#include "runs/decimal_text.h"
#include "runs/log_text.h"
#include "runs/program_path.h"
#include "runs/quoted_path.h"

namespace {

const char kAnalyzerName[] = "NVX.EXE";

std::string SeparatorLine() {
    return std::string(80, '=');
}

// Naming the program by its full path keeps CreateProcessA from trying the prefixes of an
// unquoted folder with blanks ("C:\My.exe" before "C:\My Tools\NVX.EXE").
std::string AnalyzerPath(const ProgramFolder& folder) {
    return folder.longForm.empty() ? std::string() : folder.longForm + kAnalyzerName;
}

// The UTF-16 units of a text in the ANSI code page, as the system counts a path's length.
size_t Utf16Length(const std::string& ansi) {
    return FromAnsi(ansi).size();
}

// Why a run with the analyzer in `folder` on a file whose name has `nameError` cannot be
// made; ERROR_SUCCESS when it can.
DWORD WhyNoRun(const ProgramFolder& folder, DWORD nameError) {
    if (folder.unnamed != ERROR_SUCCESS) {
        return folder.unnamed;
    }
    // CreateProcess takes a program's path and a current directory of at most MAX_PATH - 1
    // characters; the analyzer's path is the longer of the two. A longer one fails to start
    // ("file not found" on some systems): such a run is not tried, and the trace names the
    // path's length as the reason.
    if (Utf16Length(AnalyzerPath(folder)) > MAX_PATH - 1) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    return nameError;
}

int32_t RunAnalyzer(const AnalyzerRun& run, const ProgramFolder& folder, DWORD timeoutMs,
                    const std::string& commandLine, std::string& log,
                    DWORD nameError = ERROR_SUCCESS) {
    const DWORD noRun = WhyNoRun(folder, nameError);
    if (noRun != ERROR_SUCCESS) {
        SetLastError(noRun);
        return kRunCouldNotStart;
    }
    const std::string application = AnalyzerPath(folder);
    return run(application.empty() ? nullptr : application.c_str(), commandLine,
               folder.longForm.c_str(), log, timeoutMs);
}

// The analyzer's name as its command line's first word. Its argument parser splits that
// word at blanks and tabs outside quotes, as CreateProcessA itself does.
std::string ProgramPart(const std::string& shortFolder) {
    const std::string program = shortFolder + kAnalyzerName;
    return shortFolder.find_first_of(" \t") == std::string::npos ? program : "\"" + program + "\"";
}

// The system's text for `error` without its line end, with `program` in each of its inserts
// (as in "%1 is not a valid Win32 application."); "" when it has none.
std::string SystemErrorText(DWORD error, const std::string& program) {
    // Arguments for every insert a text can have (%1 to %99), two for each (a 64-bit number
    // in a 32-bit program takes two), so that none reads beyond them; a numeric insert shows
    // a number, never anything unsafe.
    DWORD_PTR inserts[2 * 99];
    for (DWORD_PTR& insert : inserts) {
        insert = reinterpret_cast<DWORD_PTR>(program.c_str());
    }
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, reinterpret_cast<va_list*>(inserts));
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n')) {
        result.pop_back();
    }
    return result;
}

// What the Log text keeps of a run that could not be made: what the box shows, then the
// system's text for the failing call's error when it has one, then an empty line.
std::string FailedRunTrace(const char* message, const std::string& commandLine, DWORD error,
                           const ProgramFolder& folder) {
    std::string trace = std::string(message) + "\r\n" + commandLine + "\r\n";
    const std::string program = folder.longForm.empty() ? kAnalyzerName : AnalyzerPath(folder);
    const std::string reason =
        error == ERROR_SUCCESS ? std::string() : SystemErrorText(error, program);
    if (!reason.empty()) {
        trace += reason + "\r\n";
    }
    return trace + "\r\n";
}

}  // namespace

ProgramFolder FindProgramFolder() {
    ProgramFolder folder;
    const AnsiPath name = AnsiPathFor(PathPrefixThrough(ProgramWidePath(), L'\\'), kAnyLength);
    if (name.kind != AnsiPathKind::kName) {
        folder.longForm = name.text;
        folder.shortForm = name.text;
        folder.unnamed = name.error;
        return folder;
    }
    folder.longForm = name.text;
    char shortForm[MAX_PATH] = {};
    GetShortPathNameA(folder.longForm.c_str(), shortForm, MAX_PATH);
    folder.shortForm = shortForm;
    return folder;
}

std::string BatchCommandLine(const std::string& shortFolder, const std::string& option,
                             const std::string& path) {
    return ProgramPart(shortFolder) + " " + option + " " + QuotedPath(path, GetACP());
}

std::string HelpCommandLine(const std::string& shortFolder) {
    return ProgramPart(shortFolder) + " -?";
}

const char* RunResultMessage(int32_t result) {
    switch (result) {
        case kRunCouldNotStart:
            return "Can't start the program";
        case kRunOutputNotRead:
            return "Can't read the console Output";
        case kRunTimedOut:
            return "Execution canceled (time out)";
        case kRunPipeNotCreated:
            return "CreatePipe() failed";
        case kRunHandleNotDuplicated:
            return "DuplicateHandle() failed";
        default:
            return nullptr;
    }
}

std::string BuildBatchLog(const std::vector<std::string>& files,
                          const std::vector<unsigned long>& nameErrors,
                          const std::vector<std::string>& options, const ProgramFolder& folder,
                          const AnalyzerRun& run, DWORD timeoutMs, const BatchDisplay& display) {
    if (files.empty()) {
        return kDropHint;
    }
    const auto show = [&display](const BoxText& text) {
        if (display) {
            display(text);
        }
    };
    const int32_t count = static_cast<int32_t>(files.size());
    // Built here once and handed back by move: it may grow to hundreds of MB.
    std::string log = "[Number Of Files Processed By NVX = " + DecimalText(count) + "]\r\n\r\n" +
                      SeparatorLine() + "\r\n\r\n";

    for (int32_t index = 1; index <= count; ++index) {
        const size_t at = static_cast<size_t>(index - 1);
        const std::string& path = files[at];
        const DWORD nameError = at < nameErrors.size() ? nameErrors[at] : ERROR_SUCCESS;
        show({"Processing file #" + DecimalText(index) + " of " + DecimalText(count) + ":\r\n" +
                  path,
              BoxText::Kind::kProgress, index, count});
        for (const std::string& option : options) {
            if (AnalyzerStopRequested()) {
                return log;  // the window is ending; nothing reads what we built
            }
            const std::string commandLine = BatchCommandLine(folder.shortForm, option, path);
            const size_t logBefore = log.size();
            const int32_t result = RunAnalyzer(run, folder, timeoutMs, commandLine, log, nameError);
            const DWORD error = GetLastError();
            if (const char* message = RunResultMessage(result)) {
                show({std::string(message) + "\r\n" + commandLine + "\r\n", BoxText::Kind::kFailure,
                      index, count});
                // Every run that was made appended at least its trailer; one that was not
                // would otherwise be missing from a Log text that looks complete.
                if (log.size() == logBefore) {
                    log += FailedRunTrace(message, commandLine, error, folder);
                }
            }
            Sleep(0);
        }
        log += SeparatorLine() + "\r\n\r\n";
    }

    NormaliseLineEnds(log);
    return log;
}

std::string BuildHelpLog(const ProgramFolder& folder, const AnalyzerRun& run, DWORD timeoutMs) {
    std::string log;
    const std::string commandLine = HelpCommandLine(folder.shortForm);
    const int32_t result = RunAnalyzer(run, folder, timeoutMs, commandLine, log);
    const DWORD error = GetLastError();
    // An empty box would not say that the help could not be shown, nor why.
    const char* message = RunResultMessage(result);
    if (message != nullptr && log.empty()) {
        log = FailedRunTrace(message, commandLine, error, folder);
    }
    return log;
}
