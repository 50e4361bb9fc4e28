#include "runs/per_user_settings.h"

#include <shlobj.h>

#include <cstdint>
#include <memory>

#include "runs/program_path.h"
#include "runs/quiet_file_call.h"
#include "runs/settings_file.h"

namespace {

// The user's copy goes once a save beside the program has succeeded. Where it cannot go, it
// takes the same options, so that the copy that wins at the next start is not an old one.
void RetireUsersCopy(const std::wstring& perUser, const std::string& options) {
    if (perUser.empty() || Quietly([&] { return DeleteFileW(perUser.c_str()); })) {
        return;
    }
    if (Quietly([&] { return GetFileAttributesW(perUser.c_str()); }) != INVALID_FILE_ATTRIBUTES) {
        WriteSettingsFile(perUser, options);
    }
}

}  // namespace

std::string ReadOptions(const SettingsFiles& files) {
    if (const auto usersCopy = ReadSettingsLine(files.perUser)) {
        return *usersCopy;
    }
    return ReadSettingsFile(files.besideProgram);
}

bool WriteOptions(const SettingsFiles& files, const std::string& options) {
    if (WriteSettingsFile(files.besideProgram, options)) {
        RetireUsersCopy(files.perUser, options);
        return true;
    }
    if (files.perUser.empty()) {
        return false;
    }
    // The folder of the users' copies appears with the first copy (its parent, the user's
    // application-data folder, exists in every profile).
    const std::wstring folder = PathPrefixThrough(files.perUser, L'\\');
    Quietly([&] { return CreateDirectoryW(folder.c_str(), nullptr); });
    return WriteSettingsFile(files.perUser, options);
}

SettingsFiles ProgramSettingsFiles() {
    SettingsFiles files;
    files.besideProgram = ProgramSettingsPath();
    files.perUser = PerUserSettingsPathFor(PerUserSettingsFolder(), files.besideProgram);
    return files;
}

std::wstring PerUserSettingsPathFor(const std::wstring& perUserFolder,
                                    const std::wstring& settingsPath) {
    if (perUserFolder.empty() || settingsPath.empty()) {
        return std::wstring();
    }
    return perUserFolder + L"\\" + SettingsKey(CanonicalSettingsPath(settingsPath)) + L".ini";
}

std::wstring PerUserSettingsFolder() {
    PWSTR known = nullptr;
    const HRESULT result = Quietly([&] {
        return SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known);
    });
    // The system's buffer is the caller's to free, even when the call failed.
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(known, &CoTaskMemFree);
    if (FAILED(result) || owned == nullptr || *owned == L'\0') {
        return std::wstring();
    }
    return std::wstring(owned.get()) + L"\\" + kPerUserFolderName;
}

std::wstring CanonicalSettingsPath(const std::wstring& settingsPath) {
    std::wstring path = ReadWholePath([&](wchar_t* buffer, DWORD size) {
        return Quietly(
            [&] { return GetFullPathNameW(settingsPath.c_str(), size, buffer, nullptr); });
    });
    if (path.empty()) {
        path = settingsPath;
    }
    const std::wstring folder = PathPrefixThrough(path, L'\\');
    const std::wstring longFolder = ReadWholePath([&](wchar_t* buffer, DWORD size) {
        return Quietly([&] { return GetLongPathNameW(folder.c_str(), buffer, size); });
    });
    if (!longFolder.empty()) {
        path = longFolder + path.substr(folder.size());
    }
    const int length = static_cast<int>(path.size());
    std::wstring upper(path.size(), L'\0');
    if (length == 0 || LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(), length,
                                     &upper[0], length, nullptr, nullptr, 0) != length) {
        return path;
    }
    return upper;
}

std::wstring SettingsKey(const std::wstring& text) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const wchar_t unit : text) {
        for (const unsigned byte :
             {static_cast<unsigned>(unit) & 0xFFu, (static_cast<unsigned>(unit) >> 8) & 0xFFu}) {
            hash = (hash ^ byte) * 0x100000001B3u;
        }
    }
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring key(16, L'0');
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        key[static_cast<size_t>(i)] = kDigits[hash & 0xFu];
    }
    return key;
}
