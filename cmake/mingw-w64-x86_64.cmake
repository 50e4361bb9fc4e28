# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model)
# and runs the results under Wine, so CTest can execute the Windows test programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)
