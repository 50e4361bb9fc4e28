# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 (POSIX thread model), the build
# that runs on every Windows the manifest names. The results run under Wine when 32-bit Wine
# (wine32) is installed; the product builds without it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)
