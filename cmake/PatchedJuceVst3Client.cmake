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
set(zem_client_staging "${CMAKE_BINARY_DIR}/patched-juce/staging")

# Only what the VST3 translation unit includes by relative path is copied; a fresh copy every
# time, so the patch always meets Debian's text. It is patched beside the copy the build compiles,
# which takes only the files that differ: configuring again rebuilds nothing.
file(REMOVE_RECURSE "${zem_client_staging}")
file(COPY "${zem_client_source}/VST3" "${zem_client_source}/utility" "${zem_client_source}/juce_audio_plugin_client_VST3.cpp"
     DESTINATION "${zem_client_staging}")

zem_apply_juce_patch("${zem_client_staging}" "${zem_vst3_client_patch}" "VST3 client")

# file(COPY) keeps each file's time: GCC takes a header with the same text and time as one it has
# already read for that one, so JUCE's own copy of a header that both copies include is not read twice.
file(GLOB_RECURSE zem_client_files RELATIVE "${zem_client_staging}" "${zem_client_staging}/*")
file(GLOB_RECURSE zem_client_stale RELATIVE "${zem_client_copy}" "${zem_client_copy}/*")
foreach(zem_client_file IN LISTS zem_client_files)
    set(zem_client_new "${zem_client_staging}/${zem_client_file}")
    set(zem_client_old "${zem_client_copy}/${zem_client_file}")
    if(EXISTS "${zem_client_old}")
        file(SHA256 "${zem_client_new}" zem_client_new_hash)
        file(SHA256 "${zem_client_old}" zem_client_old_hash)
        if(zem_client_new_hash STREQUAL zem_client_old_hash)
            continue()
        endif()
    endif()
    get_filename_component(zem_client_folder "${zem_client_old}" DIRECTORY)
    file(COPY "${zem_client_new}" DESTINATION "${zem_client_folder}")
endforeach()
list(REMOVE_ITEM zem_client_stale ${zem_client_files})
foreach(zem_client_file IN LISTS zem_client_stale)
    file(REMOVE "${zem_client_copy}/${zem_client_file}")
endforeach()
file(REMOVE_RECURSE "${zem_client_staging}")

# The target lists every format's client file (each compiles only for its own format); the VST3
# one is swapped for the patched copy.
zem_replace_juce_module_source(juce_audio_plugin_client_VST3
    "${zem_client_source}/juce_audio_plugin_client_VST3.cpp"
    "${zem_client_copy}/juce_audio_plugin_client_VST3.cpp")
