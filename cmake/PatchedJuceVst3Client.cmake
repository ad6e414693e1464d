# JUCE 7.0.5's VST3 client appends a private block (the bypass state) to the plug-in's state and,
# when the state comes back, trusts the size field of that block: a damaged saved project makes it
# read outside the host's data and crash the host before the plug-in sees a byte; and it parses a
# damaged block, whose malformed names can then take the place of "Bypass" in later saves (the
# framework's string pool takes "Bypass" and a stray byte for "Bypass"). The VST3 wrapper
# is therefore compiled from a copy of Debian's module source with a small patch applied, made
# here at configure time (the Windows cross-build configures through this file too). Configuring
# stops when the patch no longer applies, so a JUCE update cannot silently drop the fix.
set(zem_vst3_client_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-state-trailer.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${zem_vst3_client_patch}")

get_target_property(zem_juce_modules_dir juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(zem_client_source "${zem_juce_modules_dir}/juce_audio_plugin_client")
set(zem_client_copy "${CMAKE_BINARY_DIR}/patched-juce/juce_audio_plugin_client")

# Only what the VST3 translation unit includes by relative path is copied; a fresh copy every
# time, so the patch always meets Debian's text.
file(REMOVE_RECURSE "${zem_client_copy}")
file(COPY "${zem_client_source}/VST3" "${zem_client_source}/utility" "${zem_client_source}/juce_audio_plugin_client_VST3.cpp"
     DESTINATION "${zem_client_copy}")

find_program(ZEM_PATCH_PROGRAM patch REQUIRED)
execute_process(
    COMMAND "${ZEM_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
            -d "${zem_client_copy}" -i "${zem_vst3_client_patch}"
    RESULT_VARIABLE zem_patch_result
    OUTPUT_VARIABLE zem_patch_output
    ERROR_VARIABLE zem_patch_output)
if(NOT zem_patch_result EQUAL 0)
    message(FATAL_ERROR "The VST3 client patch ${zem_vst3_client_patch} does not apply to "
                        "${zem_client_source} (JUCE changed?):\n${zem_patch_output}")
endif()

# The target lists every format's client file (each compiles only for its own format); the VST3
# one is swapped for the patched copy.
get_target_property(zem_vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND zem_vst3_client_sources "${zem_client_source}/juce_audio_plugin_client_VST3.cpp" zem_vst3_client_index)
if(zem_vst3_client_index EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 client target does not list the file the patch replaces: ${zem_vst3_client_sources}")
endif()
list(REMOVE_AT zem_vst3_client_sources ${zem_vst3_client_index})
list(INSERT zem_vst3_client_sources ${zem_vst3_client_index} "${zem_client_copy}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${zem_vst3_client_sources}")
