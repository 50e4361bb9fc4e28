// NvxShell.exe as built, read as Windows reads it: the version resource that Explorer's
// Properties show, the icon that Explorer extracts from the file at each of its sizes, and the
// icon in the caption of the running program's window, seen from another process on the screen.
// The same for the demo analyzer, build/demo/NVX.EXE, whose properties and icon tell it from
// the program and from the real analyzer.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "runs/program_path.h"
#include "runs/unique_handle.h"
#include "tests/support/icon_images.h"
#include "tests/support/test_files.h"
#include "window/main_window.h"
#include "window/program_icon_id.h"
#include "window/version.h"

namespace {

// The program under test: the one beside this test program, or the one that
// NVX_PROGRAM_FILE names (a release archive's, say).
std::string ProgramFile() {
    char named[4 * MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("NVX_PROGRAM_FILE", named, sizeof named);
    if (length > 0 && length < sizeof named) {
        return named;
    }
    return ProgramPathPrefix('\\') + "NvxShell.exe";
}

// The demo analyzer under test: the build's, or the one that NVX_DEMO_FILE names.
std::string DemoAnalyzerFile() {
    char named[4 * MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("NVX_DEMO_FILE", named, sizeof named);
    if (length > 0 && length < sizeof named) {
        return named;
    }
    return ProgramPathPrefix('\\') + DEMO_NVX_FOLDER_FROM_TESTS "NVX.EXE";
}

// A file's whole version resource, as Explorer's Properties read it; empty without one.
std::vector<char> VersionInfoOf(const std::string& file) {
    DWORD handle = 0;
    const DWORD bytes = GetFileVersionInfoSizeA(file.c_str(), &handle);
    std::vector<char> info(bytes);
    if (bytes == 0 || !GetFileVersionInfoA(file.c_str(), 0, bytes, info.data())) {
        info.clear();
    }
    return info;
}

// The fixed part's file version, "major.minor.patch".
std::string FixedFileVersion(const std::vector<char>& info) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) ||
        !fixed) {
        return "(none)";
    }
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS));
}

std::string VersionValue(const std::vector<char>& info, const std::string& name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = "\\StringFileInfo\\040904E4\\" + name;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        !value) {
        return "(none)";
    }
    return std::string(value, length && value[length - 1] == '\0' ? length - 1 : length);
}

// The program file loaded for its resources only, as Explorer reads it.
class ProgramResources {
  public:
    ProgramResources()
        : module_(LoadLibraryExA(ProgramFile().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramResources() {
        if (module_) {
            FreeLibrary(module_);
        }
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;
    HMODULE Module() const { return module_; }

  private:
    HMODULE module_;
};

// The sizes of the icon group's images: a GRPICONDIR, 6 bytes, then 14-byte entries.
std::vector<int> GroupIconSizes(HMODULE module) {
    std::vector<int> sizes;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDI_PROGRAM_ICON),
                                MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes || SizeofResource(module, found) < 6) {
        return sizes;
    }
    const int count = bytes[4] | bytes[5] << 8;
    for (int i = 0; i < count; ++i) {
        const BYTE width = bytes[6 + 14 * i];
        sizes.push_back(width == 0 ? 256 : width);
    }
    return sizes;
}

// Whether two icons draw alike at that size, over white and over black (which tells their
// transparency apart too).
void ExpectSameIcon(HICON shown, HICON fromFile, int size, const std::string& what) {
    ASSERT_NE(shown, nullptr) << what;
    ASSERT_NE(fromFile, nullptr) << "the icon file has no image of " << size << " pixels";
    EXPECT_EQ(IconSize(shown).cx, size) << what;
    for (DWORD background : {0xFFFFFFu, 0x000000u}) {
        const std::vector<DWORD> drawn = DrawnOver(shown, size, background);
        ASSERT_FALSE(drawn.empty()) << what;
        EXPECT_TRUE(drawn == DrawnOver(fromFile, size, background))
            << what << " does not draw as the icon file's " << size << "-pixel image";
    }
}

// The strings of a version resource that Explorer's Properties show: the file's own
// description and name, the rest the same for every file of the product.
void ExpectVersionValues(const std::vector<char>& info, const std::string& description,
                         const std::string& originalName) {
    const struct {
        const char* name;
        std::string value;
    } values[] = {
        {"CompanyName", "Nolvex"},
        {"FileDescription", description},
        {"FileVersion", NVX_VERSION_TEXT},
        {"LegalCopyright", NVX_COPYRIGHT_TEXT},
        {"OriginalFilename", originalName},
        {"ProductName", "Nolvex Analyzer (GUI Shell)"},
        {"ProductVersion", NVX_VERSION_TEXT},
    };
    for (const auto& v : values) {
        EXPECT_EQ(VersionValue(info, v.name), v.value) << v.name;
    }
}

}  // namespace

TEST(ProgramFile, VersionResourceNamesTheProgramItsVersionAndItsCopyright) {
    const std::string file = ProgramFile();
    const std::vector<char> info = VersionInfoOf(file);
    ASSERT_FALSE(info.empty()) << file << " has no version resource";
    EXPECT_EQ(FixedFileVersion(info), NVX_VERSION_TEXT);

    ExpectVersionValues(info, "Nolvex Analyzer (GUI Shell)", "NvxShell.exe");
    // The line of LICENSE, which names the year and the holder.
    EXPECT_EQ(std::string(NVX_COPYRIGHT_TEXT).rfind("Copyright (c) ", 0), 0u) << NVX_COPYRIGHT_TEXT;
}

TEST(ProgramFile, IconHoldsEveryImageOfTheIconFileAtItsOwnSize) {
    const std::string iconFile = CommittedIconFile();
    ASSERT_FALSE(iconFile.empty());
    const std::vector<int> sizes = IconFileSizes(iconFile);
    const std::vector<int> usual = {16, 20, 24, 32, 40, 48, 64, 256};
    EXPECT_EQ(sizes, usual);

    ProgramResources program;
    ASSERT_NE(program.Module(), nullptr) << ProgramFile();
    EXPECT_EQ(GroupIconSizes(program.Module()), sizes);
    for (int size : sizes) {
        const HICON shown =
            static_cast<HICON>(LoadImageA(program.Module(), MAKEINTRESOURCEA(IDI_PROGRAM_ICON),
                                          IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        const HICON fromFile = IconFromFile(iconFile, size);
        ExpectSameIcon(shown, fromFile, size, "the program's icon at " + std::to_string(size));
        DestroyIcon(shown);
        DestroyIcon(fromFile);
    }
}

// What Explorer shows for the file: the shell's default extraction of its first icon, at each
// size of Explorer's views and scalings, and the large and small icons of the older call.
TEST(ProgramFile, ExplorerShowsTheProgramsOwnIconAtEverySize) {
    const std::string iconFile = CommittedIconFile();
    ASSERT_FALSE(iconFile.empty());
    for (int size : IconFileSizes(iconFile)) {
        // One size at a time: for a pair of sizes (large and small in one call) Wine makes
        // the small icon from the large one's image.
        HICON shown = nullptr;
        const HRESULT result =
            SHDefExtractIconA(ProgramFile().c_str(), 0, 0, &shown, nullptr, size);
        ASSERT_EQ(result, S_OK) << size;
        const HICON fromFile = IconFromFile(iconFile, size);
        ExpectSameIcon(shown, fromFile, size, "Explorer's icon of " + std::to_string(size));
        DestroyIcon(shown);
        DestroyIcon(fromFile);
    }
    // The older call, one size at a time for the same reason (Wine makes the small icon of a
    // pair from the large one's image).
    HICON large = nullptr;
    HICON small = nullptr;
    ASSERT_EQ(ExtractIconExA(ProgramFile().c_str(), 0, &large, nullptr, 1), 1u);
    ASSERT_EQ(ExtractIconExA(ProgramFile().c_str(), 0, nullptr, &small, 1), 1u);
    const struct {
        HICON shown;
        int size;
    } extracted[] = {{large, GetSystemMetrics(SM_CXICON)}, {small, GetSystemMetrics(SM_CXSMICON)}};
    for (const auto& e : extracted) {
        const HICON fromFile = IconFromFile(iconFile, e.size);
        ExpectSameIcon(e.shown, fromFile, e.size, "ExtractIconEx's " + std::to_string(e.size));
        DestroyIcon(e.shown);
        DestroyIcon(fromFile);
    }
}

// The running program's caption, read from the screen by this other process: the small icon
// shows there, pixel for pixel (only its opaque pixels, which hide the caption below them).
TEST(ProgramWindow, CaptionShowsTheProgramsIconOnTheScreen) {
    const OpaquePixels icon = OpaquePixelsOf(CommittedIconFile(), GetSystemMetrics(SM_CXSMICON));
    ASSERT_GT(icon.size, 0);
    TempFolder folder("nvx program icon");
    const std::string program = folder.File("NvxShell.exe");
    ASSERT_TRUE(CopyFileA(ProgramFile().c_str(), program.c_str(), FALSE));

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    std::string commandLine = "\"" + program + "\"";
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, folder.Path().c_str(), &startup, &started));
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);

    // Waits, bounded, for the window to show and to be painted with the icon in its caption.
    HWND window = nullptr;
    bool found = false;
    POINT where = {};
    RECT frame = {};
    for (DWORD start = GetTickCount(); !found && GetTickCount() - start < 30000; Sleep(100)) {
        window = FindWindowA(nullptr, kMainWindowCaption);
        if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &frame)) {
            continue;
        }
        // The caption's left end: the frame, then the icon (a generous strip of it).
        const int width = 4 * icon.size;
        const int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 8;
        found = FindOpaquePixels(icon, ScreenPixels(frame.left, frame.top, width, height), width,
                                 height, where);
    }
    EXPECT_TRUE(found) << "the caption of " << (window ? "the window" : "no window") << " shows no "
                       << icon.size << "-pixel image of the program's icon";
    if (window) {
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    const bool ended = WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.Get(), 1);
    }
    ASSERT_TRUE(ended) << "the program still runs 30 s after its close command";
    DWORD exitCode = 1;
    GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

// Explorer's Properties of the demo NVX.EXE say that it is the demo, of this version.
TEST(DemoAnalyzerFile, VersionResourceNamesItTheDemoStandIn) {
    const std::string file = DemoAnalyzerFile();
    const std::vector<char> info = VersionInfoOf(file);
    ASSERT_FALSE(info.empty()) << file << " has no version resource";
    EXPECT_EQ(FixedFileVersion(info), NVX_VERSION_TEXT);
    ExpectVersionValues(info, "Nolvex Analyzer demo stand-in", "NVX.EXE");
    // The details' comment says what it is, and what to do with it.
    const std::string comments = VersionValue(info, "Comments");
    EXPECT_NE(comments.find("Not the Nolvex analyzer"), std::string::npos) << comments;
    EXPECT_NE(comments.find("real NVX.EXE"), std::string::npos) << comments;
}

// What Explorer shows for the demo NVX.EXE at each size: its own icon file's image, never the
// program's.
TEST(DemoAnalyzerFile, ExplorerShowsItsOwnIconNotTheProgramsAtEverySize) {
    const std::string demoIcon = CommittedIconFile(IDR_COMMITTED_DEMO_ICON_FILE);
    const std::string programIcon = CommittedIconFile();
    ASSERT_FALSE(demoIcon.empty());
    ASSERT_FALSE(programIcon.empty());
    const std::vector<int> sizes = IconFileSizes(demoIcon);
    EXPECT_EQ(sizes, IconFileSizes(programIcon));
    for (int size : sizes) {
        HICON shown = nullptr;
        ASSERT_EQ(SHDefExtractIconA(DemoAnalyzerFile().c_str(), 0, 0, &shown, nullptr, size), S_OK)
            << DemoAnalyzerFile() << " at " << size;
        const HICON own = IconFromFile(demoIcon, size);
        const HICON program = IconFromFile(programIcon, size);
        ExpectSameIcon(shown, own, size, "the demo's icon at " + std::to_string(size));
        ASSERT_NE(program, nullptr) << size;
        EXPECT_FALSE(DrawnOver(shown, size, 0xFFFFFF) == DrawnOver(program, size, 0xFFFFFF))
            << "the demo's icon at " << size << " draws as the program's";
        DestroyIcon(shown);
        DestroyIcon(own);
        DestroyIcon(program);
    }
}
