# The part every toolchain file of this project shares, included with MINGW_PREFIX set: the
# MinGW-w64 headers and libraries of that target, and Wine to run what is built, so that
# CTest can execute the Windows test programs.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(WINE_PROGRAM wine REQUIRED)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  # 64-bit programs under Wine's 64-bit loader, whether or not 32-bit Wine is installed.
  set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine64.sh)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
