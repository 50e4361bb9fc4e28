#include "tools/nvx/console_output.h"

void WriteOem(DWORD standardHandle, const std::string& ansiText) {
    if (ansiText.empty()) {
        return;
    }
    const int length = static_cast<int>(ansiText.size());
    std::wstring wide(ansiText.size(), L'\0');
    const int wideLength =
        MultiByteToWideChar(CP_ACP, 0, ansiText.data(), length, &wide[0], length);
    std::string oem(ansiText.size() * 2, '\0');  // a DBCS code page may need two bytes a character
    const int oemLength = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), wideLength, &oem[0],
                                              static_cast<int>(oem.size()), nullptr, nullptr);
    oem.resize(oemLength > 0 ? static_cast<size_t>(oemLength) : 0);
    DWORD written = 0;
    WriteFile(GetStdHandle(standardHandle), oem.data(), static_cast<DWORD>(oem.size()), &written,
              nullptr);
}
