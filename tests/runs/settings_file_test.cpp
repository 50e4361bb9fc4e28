// The settings file on real files: the path rule, the first-line rule, reading, writing,
// writes that must change nothing, and the file beside the real program through a real
// options box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runs/ansi_path.h"
#include "runs/control_ids.h"
#include "runs/program_path.h"
#include "runs/options_box.h"
#include "runs/settings_file.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"

using namespace std::string_literals;

namespace {

// The old end-of-file mark, which ends the first line like a CR.
constexpr char kCtrlZ[] = "\x1A";

HWND OptionsBox(const TestWindow& window) {
    return GetDlgItem(window.Handle(), IDC_OPTIONS);
}

void SetOptionsBox(const TestWindow& window, const std::string& text) {
    SetWindowTextA(OptionsBox(window), text.c_str());
}

// Whether this process can open `path` at all while someone else has it open.
bool IsHeldElsewhere(const std::string& path) {
    UniqueHandle probe(CreateFileA(path.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !probe.IsValid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Another process (the stand-in) holding a file open without sharing it while this lives.
class HeldByAnotherProcess {
  public:
    explicit HeldByAnotherProcess(const std::string& path) {
        const std::string ready = scratch_.File("ready.pid");
        const std::string scenario =
            WriteScenario(scratch_, "hold.scenario", {"hold " + path, "pidfile " + ready, "hang"});
        std::string commandLine = "NVX.EXE run \"" + scenario + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (CreateProcessA(StandInPath().c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                           CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
            process_ = UniqueHandle(info.hProcess);
            CloseHandle(info.hThread);
            // The stand-in writes its id only after it has opened the file.
            ready_ = ReadPidFile(ready) == info.dwProcessId;
        }
    }
    ~HeldByAnotherProcess() {
        if (process_.IsValid()) {
            TerminateProcess(process_.Get(), 0);
            WaitForSingleObject(process_.Get(), 5000);
        }
    }
    HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
    HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

    bool Ready() const { return ready_; }

  private:
    TempFolder scratch_{"nvx holder"};  // kept apart, so the held file's folder stays as it was
    UniqueHandle process_;
    bool ready_ = false;
};

// Makes `path` the current folder for as long as it lives, then the previous one again (a
// folder cannot be removed while it is current, so it goes before the TempFolder does).
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::string& path) {
        GetCurrentDirectoryA(MAX_PATH, previous_);
        entered_ = SetCurrentDirectoryA(path.c_str()) != FALSE;
    }
    ~CurrentFolder() { SetCurrentDirectoryA(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool Entered() const { return entered_; }

  private:
    char previous_[MAX_PATH] = {};
    bool entered_ = false;
};

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2  // Windows 10 1703, developer mode
#endif

// Makes `link` (a file's full path) a symbolic link to `target`, a path relative to the link's
// folder. Wine 8's CreateSymbolicLinkW says it succeeded but makes nothing; under Wine the
// host's own ln makes the link, as a user would, when the Unix root is drive Z:.
bool MakeFileLink(const std::string& link, const std::string& target) {
    if (CreateSymbolicLinkA(link.c_str(), target.c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES)) {
        return true;
    }
    const char* const kHostLn = "Z:\\bin\\ln";
    if (GetFileAttributesA(kHostLn) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const std::string folder = PathPrefixThrough(link, '\\');
    std::string unixTarget = target;
    std::replace(unixTarget.begin(), unixTarget.end(), '\\', '/');
    std::string commandLine = "ln -s \"" + unixTarget + "\" \"" + link.substr(folder.size()) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(kHostLn, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, folder.c_str(), &startup, &info)) {
        return false;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // Wine does not follow a Unix program it started: its process handle is signalled at
    // once, with exit code 1, so the link is waited for itself.
    for (int tries = 0; tries < 300; ++tries) {
        if (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        Sleep(20);
    }
    return false;
}
}  // namespace

TEST(SettingsPath, CutsTheProgramPathAfterItsLastDot) {
    const std::string longFolder = "C:\\" + std::string(250, 'a');  // 253 characters
    const std::string fitting = "C:\\" + std::string(246, 'a');     // 249 characters
    const struct {
        std::string modulePath;
        std::string settingsPath;
    } cases[] = {
        {"C:\\Tools\\front.exe", "C:\\Tools\\front.ini"},
        {"C:\\My.Tools\\front", "C:\\My.ini"},  // the last '.' is in a folder's name
        {"C:\\Tools\\front", "ini"},            // no '.' at all: relative to the current folder
        {"", "ini"},                            // the program's path could not be fetched
        {"C:\\Tools\\front.tar.exe", "C:\\Tools\\front.tar.ini"},
        {"C:\\Tools\\front.", "C:\\Tools\\front.ini"},
        {"\\\\server\\share\\front.EXE", "\\\\server\\share\\front.ini"},
        {fitting + "\\f.exe", fitting + "\\f.ini"},  // 255 characters
        // Longer, a cut name would be another file (here in the parent folder): none at all.
        {longFolder + ".x", ""},
        {longFolder + "\\front.exe", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsPathFor(c.modulePath), c.settingsPath) << c.modulePath;
    }
}

// The same rule on the path as the system keeps it, for a program whose path the ANSI code
// page cannot hold; the 255 are UTF-16 units.
TEST(SettingsPath, TheSameRuleOnThePathAsTheSystemKeepsIt) {
    const std::wstring cyrillic = L"C:\\\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x044B";
    // 12 + 1 + 236 units, and "\\f.ini": 255.
    const std::wstring fitting = cyrillic + L"\\" + std::wstring(236, L'\x0444');
    const struct {
        std::wstring modulePath;
        std::wstring settingsPath;
    } cases[] = {
        {cyrillic + L"\\NvxShell.exe", cyrillic + L"\\NvxShell.ini"},
        {cyrillic + L".x\\front", cyrillic + L".ini"},
        {cyrillic + L"\\front", L"ini"},
        {L"", L"ini"},
        {fitting + L"\\f.exe", fitting + L"\\f.ini"},  // 255 units
        {fitting + L"x\\f.exe", L""},
    };
    ASSERT_EQ(SettingsPathFor(fitting + L"\\f.exe").size(), 255u);
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsPathFor(c.modulePath), c.settingsPath) << c.settingsPath.size();
    }
}

TEST(FirstLineLength, EndsAtTheFirstCrOrCtrlZ) {
    const struct {
        std::string bytes;
        size_t length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"abc\r\ndef", 3},
        {"abc\rdef", 3},
        {"abc\ndef\n", 8},  // a LF after no CR is part of the line
        {"abc"s + kCtrlZ + "\r\n", 3},
        {"abc\r"s + kCtrlZ, 3},
        {"\r\nabc", 0},
        {kCtrlZ + "abc"s, 0},
        {"ab\0cd\r"s, 5},
        {"\xFF\x8D\x9A\r", 3},  // bytes above 0x7F are never line ends
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstLineLength(c.bytes.data(), c.bytes.size()), c.length) << c.bytes;
    }
}

TEST(ReadSettingsFile, GivesTheFirstLineOrTheDefaultWhenThereIsNoFile) {
    // A power of two, so the line's end falls exactly on the boundary of any read chunk.
    const std::string mebibyte(1u << 20, 'x');
    const struct {
        const char* name;
        bool exists;
        std::string content;
        std::string options;
    } cases[] = {
        {"no file", false, "", "-d;-cv"},
        {"CR LF lines", true, "abc\r\ndef\r\n", "abc"},
        {"no line end", true, "abc", "abc"},
        {"LF lines", true, "abc\ndef\n", "abc\ndef\n"},
        {"Ctrl+Z", true, "abc"s + kCtrlZ + "def", "abc"},
        {"lone CR", true, "abc\rdef\r\n", "abc"},
        {"empty file", true, "", ""},
        {"starts with CR LF", true, "\r\nabc\r\n", ""},
        {"starts with Ctrl+Z", true, kCtrlZ + "abc\r\n"s, ""},
        {"1 MiB line", true, mebibyte + "\r\nnext\r\n", mebibyte},
        {"1 MiB, no line end", true, mebibyte, mebibyte},
        {"1 MiB and one byte", true, mebibyte + "y" + kCtrlZ + "z", mebibyte + "y"},
        {"bytes above 0x7F", true, "\xE9t\xE9;-\xFF\xA0\xC4\r\n", "\xE9t\xE9;-\xFF\xA0\xC4"},
        {"zero byte", true, "ab\0cd\r\n"s, "ab\0cd"s},  // the box shows "ab" (LoadOptions)
    };
    TempFolder folder;
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = folder.File("case " + std::to_string(++index) + ".ini");
        if (c.exists) {
            WriteBytes(path, c.content);
        }
        const std::string options = ReadSettingsFile(path);
        EXPECT_EQ(options.size(), c.options.size()) << c.name;
        EXPECT_TRUE(options == c.options)
            << c.name << ": gives \"" << options.substr(0, 40) << "\"";
        EXPECT_EQ(FileExists(path), c.exists) << c.name << ": a load never creates the file";
        EXPECT_TRUE(ReadBytes(path) == c.content) << c.name << ": a load never writes";
    }
}

TEST(WriteSettingsFile, WritesTheStringAndCrLfAsTheWholeFile) {
    const struct {
        const char* name;
        bool exists;
        std::string oldContent;
        std::string options;
        std::string saved;
    } cases[] = {
        {"new file", false, "", "-x;-y", "-x;-y\r\n"},
        {"empty box, new file", false, "", "", "\r\n"},
        {"empty box over a file", true, "-d;-cv\r\n", "", "\r\n"},
        {"shorter over longer", true,
         "-a;-long;-options;-cv\r\nsecond line\r\n" + std::string(5000, 'z'), "-d", "-d\r\n"},
        {"longer over shorter", true, "-d\r\n", "-a;-long;-options", "-a;-long;-options\r\n"},
        {"bytes above 0x7F", true, "", "\xE9t\xE9;\xFF", "\xE9t\xE9;\xFF\r\n"},
        {"blanks and quotes kept", true, "x\r\n", " -f \"a b\" ; ", " -f \"a b\" ; \r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.File("front.ini");
        if (c.exists) {
            WriteBytes(path, c.oldContent);
        }
        EXPECT_TRUE(WriteSettingsFile(path, c.options)) << c.name;
        EXPECT_EQ(ReadBytes(path), c.saved) << c.name;
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"front.ini"})
            << c.name << ": nothing but the settings file is left";
    }
}

TEST(WriteSettingsFile, RepeatedSaveAndLoadKeepTheStringAsItIs) {
    for (const std::string options : {"-d;-cv", "", "abc\ndef", ";;-x;"}) {
        TempFolder folder;
        const std::string path = folder.File("front.ini");
        std::string loaded = options;
        for (int round = 1; round <= 3; ++round) {
            EXPECT_TRUE(WriteSettingsFile(path, loaded)) << "round " << round;
            loaded = ReadSettingsFile(path);
            EXPECT_EQ(loaded, options) << "round " << round;
            EXPECT_EQ(ReadBytes(path), options + "\r\n") << "round " << round;
        }
    }
}

TEST(WriteSettingsFile, LeavesAReadOnlyFileAsItWas) {
    TempFolder folder;
    const std::string path = folder.File("front.ini");
    WriteBytes(path, "-old;-cv\r\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ReadSettingsFile(path), "-old;-cv") << "a read-only file still loads";

    EXPECT_FALSE(WriteSettingsFile(path, "-new"));
    EXPECT_EQ(ReadBytes(path), "-old;-cv\r\n");
    EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"front.ini"});
}

TEST(WithoutLongPathPrefix, GivesThePathInItsUsualForm) {
    const struct {
        std::wstring path;
        std::wstring usual;
    } cases[] = {
        {L"\\\\?\\C:\\Tools\\front.ini", L"C:\\Tools\\front.ini"},
        {L"\\\\?\\UNC\\server\\share\\front.ini", L"\\\\server\\share\\front.ini"},
        {L"C:\\Tools\\front.ini", L"C:\\Tools\\front.ini"},
        {L"\\\\server\\share\\front.ini", L"\\\\server\\share\\front.ini"},
        {L"\\\\?\\", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutLongPathPrefix(c.path), c.usual);
    }
}

// A save changes the bytes of the settings file and nothing else about it: the attributes a
// user set stay, a read-only file stays as it was, and a symbolic link stays a link whose
// target takes the new bytes (a link replaced by a plain file would leave the target with
// the old string, which the next save through another link or the target's own name reads).
TEST(WriteSettingsFile, KeepsTheFilesIdentity) {
    const DWORD kHidden = FILE_ATTRIBUTE_HIDDEN;
    const struct {
        const char* name;
        DWORD attributes;        // the settings file's, or the link's target's
        const char* linkTarget;  // relative to the settings file's folder; null: no link
        bool saved;
    } cases[] = {
        {"plain", FILE_ATTRIBUTE_NORMAL, nullptr, true},
        {"hidden", kHidden, nullptr, true},
        {"hidden, system, not indexed",
         kHidden | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr, true},
        {"read-only", FILE_ATTRIBUTE_READONLY, nullptr, false},
        {"read-only and hidden", FILE_ATTRIBUTE_READONLY | kHidden, nullptr, false},
        {"link beside its target", FILE_ATTRIBUTE_NORMAL, "target.ini", true},
        {"link to another folder", FILE_ATTRIBUTE_NORMAL, "..\\elsewhere\\target.ini", true},
        {"link to a hidden target", kHidden, "..\\elsewhere\\target.ini", true},
        {"link to a read-only target", FILE_ATTRIBUTE_READONLY, "..\\elsewhere\\target.ini", false},
    };
    const std::string oldBytes = "-old;-cv\r\n";
    bool noLinks = false;
    for (const auto& c : cases) {
        TempFolder base;
        const std::string folder = base.File("program");
        const std::string elsewhere = base.File("elsewhere");
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
        const std::string path = folder + "\\front.ini";
        const std::string file = c.linkTarget ? folder + "\\" + c.linkTarget : path;
        WriteBytes(file, oldBytes);
        if (c.linkTarget && !MakeFileLink(path, c.linkTarget)) {
            noLinks = true;  // Windows without the privilege or developer mode
            continue;
        }
        ASSERT_TRUE(SetFileAttributesA(file.c_str(), c.attributes)) << c.name;
        const DWORD before = GetFileAttributesA(file.c_str());

        EXPECT_EQ(WriteSettingsFile(path, "-new"), c.saved) << c.name;
        const std::string wanted = c.saved ? "-new\r\n" : oldBytes;
        EXPECT_EQ(ReadBytes(file), wanted) << c.name << ": the file behind the settings path";
        EXPECT_EQ(ReadBytes(path), wanted) << c.name << ": the settings path";
        EXPECT_EQ(GetFileAttributesA(file.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE,
                  before & ~FILE_ATTRIBUTE_ARCHIVE)
            << c.name;
        const std::vector<std::string> names = NamesIn(folder);
        if (c.linkTarget && std::string(c.linkTarget) == "target.ini") {
            EXPECT_EQ(names, (std::vector<std::string>{"front.ini", "target.ini"})) << c.name;
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"front.ini"}) << c.name;
            EXPECT_EQ(NamesIn(elsewhere).size(), c.linkTarget ? 1u : 0u)
                << c.name << ": nothing left beside the target";
        }
        // The next save through the link reaches the same file again.
        if (c.linkTarget && c.saved) {
            EXPECT_TRUE(WriteSettingsFile(path, "-again")) << c.name;
            EXPECT_EQ(ReadBytes(file), "-again\r\n") << c.name;
        }
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    if (noLinks) {
        GTEST_SKIP() << "the cases without links passed; this system made no symbolic link";
    }
}

// The save writes the new content in full to a temporary file beside the settings file, and
// only the replace step touches the settings file itself. A file held open by another
// process without sharing cannot be replaced, so here the replace fails after the temporary
// file was written: the old bytes must survive and the temporary file must be gone.
TEST(WriteSettingsFile, FailedReplaceOfAFileHeldElsewhereLeavesTheOldBytesAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.File("front.ini");
    WriteBytes(path, "-old;-cv\r\n");
    {
        HeldByAnotherProcess holder(path);
        ASSERT_TRUE(holder.Ready());
        ASSERT_TRUE(IsHeldElsewhere(path));
        EXPECT_EQ(ReadSettingsFile(path), "-d;-cv") << "a held file cannot be opened";

        EXPECT_FALSE(WriteSettingsFile(path, "-new"));
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"front.ini"});
    }
    EXPECT_EQ(ReadBytes(path), "-old;-cv\r\n");
}

TEST(WriteSettingsFile, ChangesNothingWhereNoFileCanTakeTheSettingsPath) {
    TempFolder folder;

    // A folder in the settings file's place: the temporary file is written, the replace fails.
    const std::string folderInTheWay = folder.File("front.ini");
    ASSERT_TRUE(CreateDirectoryA(folderInTheWay.c_str(), nullptr));
    WriteBytes(folderInTheWay + "\\inside.txt", "kept");
    EXPECT_FALSE(WriteSettingsFile(folderInTheWay, "-new"));
    EXPECT_EQ(GetFileAttributesA(folderInTheWay.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(ReadBytes(folderInTheWay + "\\inside.txt"), "kept");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"front.ini"});

    // A folder that does not exist: not even the temporary file can be made.
    const std::string missingFolder = folder.File("missing");
    EXPECT_FALSE(WriteSettingsFile(missingFolder + "\\front.ini", "-new"));
    EXPECT_FALSE(FileExists(missingFolder));
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"front.ini"});
}

namespace {

// A folder whose path has `length` characters, inside `base`.
std::string FolderOfLength(const TempFolder& base, size_t length) {
    const std::string path = base.Path() + "\\" + std::string(length - base.Path().size() - 1, 'f');
    return CreateDirectoryA(path.c_str(), nullptr) ? path : std::string();
}

}  // namespace

// GetTempFileNameA takes folders of at most MAX_PATH - 14 characters (Wine's takes longer
// ones and hands back a cut name): in a longer one the settings file is rewritten where it
// is, as long as it can be opened for writing.
TEST(WriteSettingsFile, RewritesInPlaceWhereNoTemporaryFileCanBeMade) {
    const struct {
        const char* name;
        bool exists;
        bool readOnly;
        std::string box;
        std::string saved;
    } cases[] = {
        {"an existing file", true, false, "-new", "-new\r\n"},
        {"an empty box", true, false, "", "\r\n"},
        {"no file yet: created, as the original save does", false, false, "-new", "-new\r\n"},
        {"a read-only file", true, true, "-new", "-old;-cv\r\nsecond line\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder base("nvx long");
        const std::string folder = FolderOfLength(base, MAX_PATH - 12);
        ASSERT_FALSE(folder.empty());
        ASSERT_GT(folder.size() + 1, static_cast<size_t>(MAX_PATH - 14)) << "with its backslash";
        const std::string path = folder + "\\N.ini";
        ASSERT_LE(path.size(), 255u);
        if (c.exists) {
            WriteBytes(path, "-old;-cv\r\nsecond line\r\n");
        }
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        EXPECT_EQ(WriteSettingsFile(path, c.box), !c.readOnly) << c.name;
        EXPECT_EQ(ReadBytes(path), c.saved) << c.name;
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"N.ini"}) << c.name;
        if (c.readOnly) {
            EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << c.name;
        }
    }
}

TEST(WriteSettingsFile, InPlaceLeavesAFileHeldElsewhereAsItWas) {
    TempFolder base("nvx long");
    const std::string folder = FolderOfLength(base, MAX_PATH - 12);
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "\\N.ini";
    WriteBytes(path, "-old;-cv\r\n");
    {
        HeldByAnotherProcess holder(path);
        ASSERT_TRUE(holder.Ready());
        EXPECT_FALSE(WriteSettingsFile(path, "-new"));
    }
    EXPECT_EQ(ReadBytes(path), "-old;-cv\r\n");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"N.ini"});
}

// No settings path (the program's path gives one of more than 255 characters): the default
// options, and a save that writes nothing anywhere.
TEST(SettingsFile, NoPathIsNoFile) {
    TempFolder folder;
    const CurrentFolder current(folder.Path());
    ASSERT_TRUE(current.Entered());
    EXPECT_EQ(ReadSettingsFile(""), "-d;-cv");
    EXPECT_FALSE(WriteSettingsFile("", "-new"));
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{});
}

// A program path without any '.' gives the bare name "ini", which lives in the current folder.
TEST(SettingsFile, BareNameLivesInTheCurrentFolder) {
    TempFolder folder;
    const CurrentFolder current(folder.Path());
    ASSERT_TRUE(current.Entered());
    EXPECT_TRUE(WriteSettingsFile(SettingsPathFor("C:\\Tools\\front"), "-here"));
    EXPECT_EQ(ReadBytes(folder.File("ini")), "-here\r\n");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"ini"});
    EXPECT_EQ(ReadSettingsFile("ini"), "-here");
}

// A settings file in a folder whose name the ANSI code page cannot hold, named as the system
// keeps it: saved, loaded again, and replaced by the next save.
TEST(SettingsFile, ANameOutsideTheCodePageIsSavedAndLoaded) {
    TempFolder folder;
    const std::wstring program =
        FromAnsi(folder.Path()) + L"\\\x043F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430";
    ASSERT_TRUE(CreateDirectoryW(program.c_str(), nullptr));
    ASSERT_FALSE(ToAnsiForm(program).exact) << "the code page holds the name; nothing to show";
    const std::wstring settings = SettingsPathFor(program + L"\\NvxShell.exe");
    EXPECT_TRUE(WriteSettingsFile(settings, "-saved;here"));
    EXPECT_EQ(ReadSettingsFile(settings), "-saved;here");
    EXPECT_TRUE(WriteSettingsFile(settings, "-again"));
    EXPECT_EQ(ReadSettingsFile(settings), "-again");

    // Nothing else in the folder: no temporary file left, nothing under a lossy name.
    WIN32_FIND_DATAW entry;
    std::vector<std::wstring> names;
    HANDLE search = FindFirstFileW((program + L"\\*").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    EXPECT_EQ(names, std::vector<std::wstring>{L"NvxShell.ini"});
    EXPECT_TRUE(DeleteFileW(settings.c_str()));
    EXPECT_TRUE(RemoveDirectoryW(program.c_str()));
}

TEST(SettingsFile, PutsTheCallersErrorModeBack) {
    TempFolder folder;
    const std::string path = folder.File("front.ini");
    const UINT callersMode = SEM_NOGPFAULTERRORBOX;
    const UINT before = SetErrorMode(callersMode);
    ReadSettingsFile(path);  // no file
    EXPECT_EQ(GetErrorMode(), callersMode);
    WriteSettingsFile(path, "-d;-cv");  // a new file
    EXPECT_EQ(GetErrorMode(), callersMode);
    ReadSettingsFile(path);  // an existing file
    EXPECT_EQ(GetErrorMode(), callersMode);
    WriteSettingsFile(folder.File("missing\\front.ini"), "-d;-cv");  // a failed save
    EXPECT_EQ(GetErrorMode(), callersMode);
    SetErrorMode(before);
}

// The only test that touches the test program's own settings file, since the test cases run
// in parallel processes; whatever was there before is put back.
TEST(SettingsBesideTheProgram, LoadAndSaveUseTheProgramsIniFile) {
    const std::string path = ProgramPathPrefix('\\') + "runs_tests.ini";
    bool existed = false;
    const std::string original = ReadBytes(path, &existed);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());

    TestWindow window;
    SetOptionsBox(window, "before");
    LoadOptions(window.Handle());
    EXPECT_EQ(WindowText(OptionsBox(window)), "-d;-cv");
    EXPECT_FALSE(FileExists(path)) << "a load never creates the file";

    SetOptionsBox(window, "-x;-y");
    SaveOptions(window.Handle());
    EXPECT_EQ(ReadBytes(path), "-x;-y\r\n");
    SetOptionsBox(window, "changed");
    LoadOptions(window.Handle());
    EXPECT_EQ(WindowText(OptionsBox(window)), "-x;-y");
    EXPECT_EQ(NamesIn(ProgramPathPrefix('\\'), "*.tmp"), std::vector<std::string>{});

    // The box's text ends at a zero byte of the file's first line.
    WriteBytes(path, "ab\0cd\r\n"s);
    LoadOptions(window.Handle());
    EXPECT_EQ(WindowText(OptionsBox(window)), "ab");

    if (existed) {
        WriteBytes(path, original);
    } else {
        DeleteFileA(path.c_str());
    }
}
