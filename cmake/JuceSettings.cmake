# Compile definitions shared by every target that compiles JUCE modules: our library and the
# small test hosts. Debian's JUCE ships without its bundled zlib, libpng and libjpeg, so the
# system libraries are linked instead; audio formats other than WAV are not needed.
set(ZEM_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

if(MINGW)
    include(${CMAKE_CURRENT_LIST_DIR}/toolchains/MingwJuceSettings.cmake)
else()
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZEM_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
set(ZEM_JUCE_SYSTEM_LIBS PkgConfig::ZEM_IMAGE_LIBS)
endif()
