# A second compiler for the same target: Debian's clang for 64-bit Windows, with the
# MinGW-w64 headers and runtime and GCC's libstdc++ (POSIX thread model). Debian's clang does
# not find GCC's C++ library for this target by itself, so its folders are named here, and
# winpthreads, which that libstdc++ needs, is linked after it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

file(GLOB gcc_folders LIST_DIRECTORIES true /usr/lib/gcc/${MINGW_PREFIX}/*-posix)
list(SORT gcc_folders COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_folders 0 gcc_folder)
set(libstdcxx ${gcc_folder}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${libstdcxx} ${libstdcxx}/${MINGW_PREFIX} ${libstdcxx}/backward)
# -pthread puts winpthreads into the driver's own group with libgcc, whose thread-local
# emulation needs it too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${gcc_folder} -pthread")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lstdc++ -lwinpthread")

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)
