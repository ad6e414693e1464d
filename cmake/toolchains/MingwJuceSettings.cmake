# What the JUCE targets need when built with MinGW for Windows; included by cmake/JuceSettings.cmake
# in place of the Linux pkg-config look-up.
#
# Debian's JUCE has its bundled zlib, libpng and libjpeg removed. zlib comes from the MinGW sysroot
# (libz-mingw-w64-dev); libpng and libjpeg are static libraries that tools/windows/build-image-libs.sh
# builds into ZEM_WINDOWS_DEPS_PREFIX.

set(ZEM_WINDOWS_DEPS_PREFIX "" CACHE PATH "Prefix holding the static Windows builds of libpng and libjpeg")
if(NOT EXISTS "${ZEM_WINDOWS_DEPS_PREFIX}/lib/libpng.a" OR NOT EXISTS "${ZEM_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a")
    message(FATAL_ERROR "ZEM_WINDOWS_DEPS_PREFIX must name the folder that tools/windows/build-image-libs.sh filled")
endif()

# The static archives by full path: the import library of zlib1.dll lies next to libz.a, and
# linking it would make the plug-in depend on a DLL that hosts do not have.
find_library(ZEM_MINGW_ZLIB NAMES libz.a REQUIRED)

function(zem_add_static_windows_lib name archive)
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
        IMPORTED_LOCATION "${archive}"
        INTERFACE_INCLUDE_DIRECTORIES "${ZEM_WINDOWS_DEPS_PREFIX}/include")
endfunction()

zem_add_static_windows_lib(zem_windows_png "${ZEM_WINDOWS_DEPS_PREFIX}/lib/libpng.a")
zem_add_static_windows_lib(zem_windows_jpeg "${ZEM_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a")
# libpng calls into zlib, so zlib follows it on the link line.
set_target_properties(zem_windows_png PROPERTIES INTERFACE_LINK_LIBRARIES "${ZEM_MINGW_ZLIB}")

set(ZEM_JUCE_SYSTEM_LIBS zem_windows_png zem_windows_jpeg "${ZEM_MINGW_ZLIB}")

# MinGW has no DirectWrite headers that JUCE can use, so text is drawn with GDI.
list(APPEND ZEM_JUCE_DEFINITIONS JUCE_USE_DIRECTWRITE=0)

# See the two headers for why. C sources never include JUCE's image loaders, so C++ only.
add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/MingwJpegBoolean.h>"
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/MingwSizeT.h>")
