// The user's own copy of a settings file, on real files: which file a start reads, where a
// save goes and what it leaves behind, and how a settings path names its copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "runs/ansi_path.h"
#include "runs/per_user_settings.h"
#include "runs/settings_file.h"
#include "tests/support/test_files.h"

namespace {

// A program folder and a folder of users' copies in one temporary folder. The users' folder
// is not made here: the first save that needs it makes it.
struct TwoFolders {
    TempFolder base;
    std::string program = base.File("program");
    std::string users = base.File("users");
    std::string beside = program + "\\front.ini";
    std::string perUser = users + "\\0123456789ABCDEF.ini";
    SettingsFiles files{FromAnsi(beside), FromAnsi(perUser)};

    TwoFolders() { CreateDirectoryA(program.c_str(), nullptr); }
};

bool FolderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TEST(ReadOptions, TheUsersCopyWinsWhereThereIsOne) {
    const struct {
        const char* name;
        const char* beside;   // null: no file beside the program
        const char* perUser;  // null: no user's copy
        std::string options;
    } cases[] = {
        {"neither", nullptr, nullptr, "-d;-cv"},
        {"beside the program only", "-beside\r\n", nullptr, "-beside"},
        {"the user's copy only", nullptr, "-mine\r\n", "-mine"},
        {"both", "-beside\r\n", "-mine\r\n", "-mine"},
        {"both, the user's copy empty", "-beside\r\n", "\r\n", ""},
        {"both, the user's copy without a line end", "-beside\r\n", "-mine", "-mine"},
    };
    for (const auto& c : cases) {
        TwoFolders folders;
        CreateDirectoryA(folders.users.c_str(), nullptr);
        if (c.beside) {
            WriteBytes(folders.beside, c.beside);
        }
        if (c.perUser) {
            WriteBytes(folders.perUser, c.perUser);
        }
        EXPECT_EQ(ReadOptions(folders.files), c.options) << c.name;
        EXPECT_EQ(FileExists(folders.beside), c.beside != nullptr) << c.name << ": never made";
        EXPECT_EQ(FileExists(folders.perUser), c.perUser != nullptr) << c.name << ": never made";
    }
}

// Where the settings file beside the program can be written, a save writes it and nothing
// else, and a user's copy left from an earlier save goes. Where it cannot (no folder to write
// in stands for a folder without write access; a read-only file), the user's copy takes the
// options, its folder made on the way, and the file beside the program stays as it was.
TEST(WriteOptions, BesideTheProgramWhereItCanElseTheUsersCopy) {
    const struct {
        const char* name;
        bool programFolder;
        const char* beside;  // null: no file
        bool besideReadOnly;
        const char* perUser;  // null: no user's copy
        const char* besideAfter;
        const char* perUserAfter;  // null: none
    } cases[] = {
        {"new file beside the program", true, nullptr, false, nullptr, "-new\r\n", nullptr},
        {"file beside the program", true, "-old\r\n", false, nullptr, "-new\r\n", nullptr},
        {"a user's copy from before goes", true, "-old\r\n", false, "-mine\r\n", "-new\r\n",
         nullptr},
        {"a folder that cannot be written", false, nullptr, false, nullptr, nullptr, "-new\r\n"},
        {"a read-only file", true, "-old\r\n", true, nullptr, "-old\r\n", "-new\r\n"},
        {"a read-only file and a user's copy", true, "-old\r\n", true, "-mine\r\n", "-old\r\n",
         "-new\r\n"},
    };
    for (const auto& c : cases) {
        TwoFolders folders;
        if (!c.programFolder) {
            RemoveDirectoryA(folders.program.c_str());
        }
        if (c.beside) {
            WriteBytes(folders.beside, c.beside);
        }
        if (c.besideReadOnly) {
            ASSERT_TRUE(SetFileAttributesA(folders.beside.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        if (c.perUser) {
            CreateDirectoryA(folders.users.c_str(), nullptr);
            WriteBytes(folders.perUser, c.perUser);
        }
        const bool hadUsersFolder = FolderExists(folders.users);

        EXPECT_TRUE(WriteOptions(folders.files, "-new")) << c.name;
        bool besideExists = false;
        const std::string besideBytes = ReadBytes(folders.beside, &besideExists);
        EXPECT_EQ(besideExists, c.besideAfter != nullptr) << c.name;
        if (c.besideAfter) {
            EXPECT_EQ(besideBytes, c.besideAfter) << c.name;
        }
        bool perUserExists = false;
        const std::string perUserBytes = ReadBytes(folders.perUser, &perUserExists);
        EXPECT_EQ(perUserExists, c.perUserAfter != nullptr) << c.name;
        if (c.perUserAfter) {
            EXPECT_EQ(perUserBytes, c.perUserAfter) << c.name;
            EXPECT_EQ(NamesIn(folders.users), std::vector<std::string>{"0123456789ABCDEF.ini"})
                << c.name;
        } else {
            EXPECT_EQ(FolderExists(folders.users), hadUsersFolder)
                << c.name << ": a save beside the program makes nothing elsewhere";
            EXPECT_EQ(NamesIn(folders.users), std::vector<std::string>{}) << c.name;
        }
        if (c.programFolder) {
            EXPECT_EQ(NamesIn(folders.program), c.besideAfter
                                                    ? std::vector<std::string>{"front.ini"}
                                                    : std::vector<std::string>{})
                << c.name;
        }
        // Whatever the save did, the next start reads what it saved.
        EXPECT_EQ(ReadOptions(folders.files), "-new") << c.name;
        if (c.besideReadOnly) {
            EXPECT_NE(GetFileAttributesA(folders.beside.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
                << c.name;
        }
    }
}

TEST(WriteOptions, NeitherFileCanBeWrittenOrThereIsNoCopy) {
    TwoFolders folders;
    RemoveDirectoryA(folders.program.c_str());
    // The users' folder cannot be made where its parent is missing.
    const SettingsFiles noWhere{folders.files.besideProgram,
                                FromAnsi(folders.users + "\\missing\\0123456789ABCDEF.ini")};
    EXPECT_FALSE(WriteOptions(noWhere, "-new"));
    const SettingsFiles noCopy{folders.files.besideProgram, L""};
    EXPECT_FALSE(WriteOptions(noCopy, "-new"));
    const SettingsFiles noPaths{L"", L""};
    EXPECT_FALSE(WriteOptions(noPaths, "-new"));
    EXPECT_EQ(NamesIn(folders.base.Path()), std::vector<std::string>{});
    EXPECT_EQ(ReadOptions(noPaths), "-d;-cv");
}

// A user's program on a stick that was read-only and is writable now: the options go from the
// user's copy back beside the program, and from then on the program behaves as ever.
TEST(WriteOptions, TheUsersCopyGoesOnceTheFolderCanBeWrittenAgain) {
    TwoFolders folders;
    WriteBytes(folders.beside, "-shipped\r\n");
    ASSERT_TRUE(SetFileAttributesA(folders.beside.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ReadOptions(folders.files), "-shipped");
    EXPECT_TRUE(WriteOptions(folders.files, "-first"));
    EXPECT_EQ(ReadOptions(folders.files), "-first");
    EXPECT_TRUE(WriteOptions(folders.files, "-second"));
    EXPECT_EQ(ReadBytes(folders.perUser), "-second\r\n");
    EXPECT_EQ(ReadBytes(folders.beside), "-shipped\r\n");

    ASSERT_TRUE(SetFileAttributesA(folders.beside.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ReadOptions(folders.files), "-second") << "the user's copy still wins";
    EXPECT_TRUE(WriteOptions(folders.files, "-third"));
    EXPECT_EQ(ReadBytes(folders.beside), "-third\r\n");
    EXPECT_FALSE(FileExists(folders.perUser));
    EXPECT_EQ(ReadOptions(folders.files), "-third");
}

// Every spelling of one settings path names the same copy, and each settings file its own:
// two copies of the program in two folders, or two names in one, never share options.
TEST(PerUserSettingsPathFor, OneCopyForEachSettingsFile) {
    TempFolder base;
    const std::wstring users = L"C:\\users\\someone\\AppData\\Local\\Nolvex Analyzer";
    const std::wstring folder = FromAnsi(base.File("Program Folder With A Long Name"));
    const std::wstring other = FromAnsi(base.File("Another Program Folder"));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    const std::wstring shortFolder = ShortPathOf(folder);
    ASSERT_FALSE(shortFolder.empty());
    ASSERT_NE(shortFolder, folder) << "no short form to show";
    std::wstring upper = folder;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    const std::wstring name = L"\\NvxShell.ini";
    const std::wstring copy = PerUserSettingsPathFor(users, folder + name);

    ASSERT_EQ(copy.size(), users.size() + 1 + 16 + 4);
    EXPECT_EQ(copy.substr(0, users.size() + 1), users + L"\\");
    EXPECT_EQ(copy.substr(copy.size() - 4), L".ini");
    EXPECT_EQ(copy.substr(users.size() + 1, 16).find_first_not_of(L"0123456789ABCDEF"),
              std::wstring::npos);
    const std::wstring sameFile[] = {
        upper + name,
        shortFolder + name,
        folder + L"\\.\\NvxShell.ini",
        folder + L"\\..\\Program Folder With A Long Name\\nvxshell.INI",
    };
    for (const auto& spelling : sameFile) {
        EXPECT_EQ(PerUserSettingsPathFor(users, spelling), copy) << ToAnsiForm(spelling).text;
    }
    const std::wstring otherFile[] = {
        other + name,
        folder + L"\\Copy.ini",
        folder + L"\\NvxShell.ini.ini",
    };
    for (const auto& path : otherFile) {
        EXPECT_NE(PerUserSettingsPathFor(users, path), copy) << ToAnsiForm(path).text;
    }
    EXPECT_EQ(PerUserSettingsPathFor(users, L""), L"") << "no settings file, no copy";
    EXPECT_EQ(PerUserSettingsPathFor(L"", folder + name), L"") << "no folder for copies";
}

// The users' copies live under the user's local application data, which the system also
// names in the environment.
TEST(PerUserSettingsFolder, IsTheProgramsFolderInTheUsersLocalApplicationData) {
    wchar_t local[MAX_PATH] = {};
    ASSERT_NE(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    EXPECT_EQ(PerUserSettingsFolder(), std::wstring(local) + L"\\Nolvex Analyzer");
}

TEST(PerUserSettings, PutCallersErrorModeBack) {
    TwoFolders folders;
    RemoveDirectoryA(folders.program.c_str());
    const UINT callersMode = SEM_NOGPFAULTERRORBOX;
    const UINT before = SetErrorMode(callersMode);
    ReadOptions(folders.files);
    EXPECT_EQ(GetErrorMode(), callersMode);
    WriteOptions(folders.files, "-new");  // into the user's copy, its folder made
    EXPECT_EQ(GetErrorMode(), callersMode);
    CreateDirectoryA(folders.program.c_str(), nullptr);
    WriteOptions(folders.files, "-new");  // beside the program, the user's copy gone
    EXPECT_EQ(GetErrorMode(), callersMode);
    WriteOptions(folders.files, "-again");  // the file beside the program replaced
    EXPECT_EQ(GetErrorMode(), callersMode);
    EXPECT_EQ(ReadBytes(folders.beside), "-again\r\n");
    PerUserSettingsFolder();
    EXPECT_EQ(GetErrorMode(), callersMode);
    SetErrorMode(before);
}
