#include "analyzer_jobs.h"

#include "analyzer_stop.h"
#include "captured_run.h"
#include "decimal_text.h"
#include "log_text.h"
#include "output_box.h"
#include "program_path.h"
#include "shared_state.h"

DWORD AnalyzerTimeoutMs = 60000;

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

int32_t RunAnalyzer(const ProgramFolder& folder, const std::string& commandLine, std::string& log) {
    const std::string application = AnalyzerPath(folder);
    return RunCaptured(application.empty() ? nullptr : application.c_str(), commandLine,
                       folder.longForm.c_str(), log, AnalyzerTimeoutMs);
}

}  // namespace

ProgramFolder FindProgramFolder() {
    ProgramFolder folder;
    folder.longForm = ProgramPathPrefix('\\');
    char shortForm[MAX_PATH] = {};
    GetShortPathNameA(folder.longForm.c_str(), shortForm, MAX_PATH);
    folder.shortForm = shortForm;
    return folder;
}

std::string BatchCommandLine(const std::string& shortFolder, const std::string& option,
                             const std::string& path) {
    return shortFolder + kAnalyzerName + " " + option + " \"" + path + "\"";
}

std::string HelpCommandLine(const std::string& shortFolder) {
    return shortFolder + kAnalyzerName + " -?";
}

const char* RunResultMessage(int32_t result) {
    switch (result) {
        case -1:
            return "Can't start the program";
        case -2:
            return "Can't read the console Output";
        case -3:
            return "Execution canceled (time out)";
        case -4:
            return "CreatePipe() failed";
        case -5:
            return "DuplicateHandle() failed";
        default:
            return nullptr;
    }
}

DWORD WINAPI BatchWorker(void* param) {
    const HWND window = static_cast<HWND>(param);
    if (FileList.empty()) {
        MessageBeep(MB_OK);
        LogText = kDropHint;
        return 0;
    }
    const ProgramFolder folder = FindProgramFolder();
    const int32_t count = static_cast<int32_t>(FileList.size());
    LogText = "[Number Of Files Processed By NVX = " + DecimalText(count) + "]\r\n\r\n" +
              SeparatorLine() + "\r\n\r\n";

    for (int32_t index = 1; index <= count; ++index) {
        const std::string& path = FileList[index - 1];
        ShowInOutputBox(window, "Processing file #" + DecimalText(index) + " of " +
                                    DecimalText(count) + ":\r\n" + path);
        for (const std::string& option : OptionList) {
            if (AnalyzerStopRequested()) {
                return 0;  // the program is ending; it reads none of what we built
            }
            const std::string commandLine = BatchCommandLine(folder.shortForm, option, path);
            const int32_t result = RunAnalyzer(folder, commandLine, LogText);
            if (const char* message = RunResultMessage(result)) {
                ShowInOutputBox(window, std::string(message) + "\r\n" + commandLine + "\r\n");
            }
            Sleep(0);
        }
        LogText += SeparatorLine() + "\r\n\r\n";
    }

    NormaliseLineEnds(LogText);
    FileList.clear();
    FileList.shrink_to_fit();
    return 0;
}

LRESULT HelpRun(HWND window, UINT, WPARAM, LPARAM) {
    LogText.clear();
    const ProgramFolder folder = FindProgramFolder();
    RunAnalyzer(folder, HelpCommandLine(folder.shortForm), LogText);
    ShowInOutputBox(window, LogText);
    return 0;
}
