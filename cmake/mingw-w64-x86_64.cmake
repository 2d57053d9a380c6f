# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64-posix: the POSIX threads variant, whose C++ library has
# the std::thread and std::mutex that GoogleTest uses).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKORVANEL_GUI=OFF
# tools/windows-test.sh builds GoogleTest for this target and runs the tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVANEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVANEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVANEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVANEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVANEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes linked in, so that the programs run on a Windows
# machine without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# printf and its kin from MinGW's own C99 implementation rather than the
# system's msvcrt.dll, whose "%g" writes three exponent digits and which knows
# no 80-bit long double. (MinGW's C++ library turns this on as well; it is
# stated here so that C sources and every C++ file agree.)
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

# Test programs run under Wine when it is installed (ctest, and GoogleTest's
# listing of the tests, which then happens when the tests run, not at build).
find_program(KORVANEL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT KORVANEL_WINE)
  find_program(KORVANEL_WINE NAMES wine64 wine)
endif()
if(KORVANEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVANEL_WINE})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
