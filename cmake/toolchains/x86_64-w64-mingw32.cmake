# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers.
#
# The posix thread model is required: JUCE and the C++ standard library use std::thread and
# std::mutex, which the win32 thread model of GCC 12 does not provide. Everything is linked with
# -static so that the plug-in and the test host need no MinGW runtime DLL beside them.
#
# Use with -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5: Debian's JUCE config lives with
# the native packages and its juceaide is a native program that still runs at build time.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEM_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZEM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEM_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZEM_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${ZEM_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Headers and libraries come from the MinGW sysroot (and the folders added through
# CMAKE_PREFIX_PATH, such as the cross-built image libraries); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZEM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the *_INIT flags are set: CMAKE_<LANG>_STANDARD_LIBRARIES stays CMake's default, which
# carries the Windows system libraries (kernel32, user32, gdi32, shell32, ...) that JUCE needs
# but does not list for MinGW.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
