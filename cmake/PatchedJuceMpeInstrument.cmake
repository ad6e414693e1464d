# JUCE 7.0.5's MPE instrument keeps its notes in an array that grows on a note-on and gives its
# memory back when notes end (all of it when the last one does); the MPE processor plays it on the
# audio thread, which must not allocate. The juce_audio_basics module is therefore compiled from a
# copy of Debian's module source with a small patch applied, made here at configure time (the
# Windows cross-build configures through this file too): the array takes room for every note the
# instrument can hold up front and never shrinks. The patch changes the instrument's class, so
# every file of the build must see the copy's headers: its folder comes first in the include path
# of every target defined after this file is included, and `ZemMpeProcessor` checks at compile
# time that it sees the patched class. Configuring stops when the patch no longer applies, so a
# JUCE update cannot silently drop the fix.
set(zem_mpe_instrument_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce-mpe-instrument-note-storage.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${zem_mpe_instrument_patch}")

get_target_property(zem_juce_modules_dir juce_audio_basics INTERFACE_JUCE_MODULE_PATH)
set(zem_audio_basics_source "${zem_juce_modules_dir}/juce_audio_basics")
set(zem_patched_modules_dir "${CMAKE_BINARY_DIR}/patched-juce/modules")
set(zem_audio_basics_copy "${zem_patched_modules_dir}/juce_audio_basics")
set(zem_audio_basics_staging "${CMAKE_BINARY_DIR}/patched-juce/staging/juce_audio_basics")

# The whole module, a fresh copy every time, so the patch always meets Debian's text.
file(REMOVE_RECURSE "${zem_audio_basics_staging}")
file(COPY "${zem_audio_basics_source}" DESTINATION "${CMAKE_BINARY_DIR}/patched-juce/staging")

zem_apply_juce_patch("${zem_audio_basics_staging}" "${zem_mpe_instrument_patch}" "MPE instrument")

# Files whose text did not change keep their time, so configuring again rebuilds nothing.
file(GLOB_RECURSE zem_audio_basics_files RELATIVE "${zem_audio_basics_staging}" "${zem_audio_basics_staging}/*")
foreach(relative IN LISTS zem_audio_basics_files)
    get_filename_component(zem_copy_folder "${zem_audio_basics_copy}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${zem_copy_folder}")
    file(COPY_FILE "${zem_audio_basics_staging}/${relative}" "${zem_audio_basics_copy}/${relative}" ONLY_IF_DIFFERENT)
endforeach()

# The module's own source files are swapped for the copy's; the headers are found there first.
get_target_property(zem_audio_basics_sources juce_audio_basics INTERFACE_SOURCES)
set(zem_patched_audio_basics_sources)
set(zem_swapped_audio_basics_sources 0)
foreach(source IN LISTS zem_audio_basics_sources)
    string(FIND "${source}" "${zem_audio_basics_source}/" zem_source_prefix)
    if(zem_source_prefix EQUAL 0)
        string(REPLACE "${zem_audio_basics_source}/" "${zem_audio_basics_copy}/" source "${source}")
        math(EXPR zem_swapped_audio_basics_sources "${zem_swapped_audio_basics_sources} + 1")
    endif()
    list(APPEND zem_patched_audio_basics_sources "${source}")
endforeach()
if(zem_swapped_audio_basics_sources EQUAL 0)
    message(FATAL_ERROR "JUCE's juce_audio_basics target lists none of the module's files: ${zem_audio_basics_sources}")
endif()
set_property(TARGET juce_audio_basics PROPERTY INTERFACE_SOURCES "${zem_patched_audio_basics_sources}")
include_directories(BEFORE "${zem_patched_modules_dir}")
