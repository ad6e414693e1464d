# The JUCE modules are compiled in two configurations per build, each once, into a static library
# that every target needing that configuration links:
#
#   zem_juce          the plug-in's: what our layers, the plug-in, the unit and editor tests and the
#                     tools that link the program's library compile against
#   zem_juce_hosting  a host's: JUCE's VST3 and VST2 hosting, for the programs that load the built
#                     plug-in as a host would (the host tests, the render tool and its tests, the
#                     hosted bench, the Windows smoke-test host)
#
# The two are never linked into the same program. Each links the modules privately, so that their
# sources are compiled in that library only, and re-exports their include paths and definitions;
# the definitions are public because JUCE's headers read them too (a program compiled with other
# values than its library would disagree with it about JUCE's classes).

# zem_add_juce_library (<target> MODULES <module>... [DEFINITIONS <definition>...]): a static library
# of the given modules (and the modules they depend on), compiled with the project's JUCE settings
# and the given definitions.
function(zem_add_juce_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;DEFINITIONS")
    add_library(${target} STATIC)
    target_compile_definitions(${target} PUBLIC ${ZEM_JUCE_DEFINITIONS} ${arg_DEFINITIONS})
    list(TRANSFORM arg_MODULES PREPEND juce::)
    target_link_libraries(${target}
        PRIVATE
            ${arg_MODULES}
            juce::juce_recommended_config_flags
        PUBLIC
            ${ZEM_JUCE_SYSTEM_LIBS})
    # GCC 12 misreads the iterator bookkeeping of JUCE's ListenerList as a dangling pointer.
    target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()

# zem_replace_juce_module_source (<target> <file> <replacement>): compiles <replacement> in place of
# <file>, one of the sources JUCE's module target <target> hands to whatever links it (for a module,
# juce::<module> lists <module folder>/<module>.cpp and its siblings), wherever the module is
# compiled: in both libraries above, in every build. For a fix to JUCE made by patching a copy of a
# module source at configure time (PatchedJuceVst3Client.cmake). Configuring stops when the target
# no longer lists <file>, so a JUCE update cannot silently drop the fix.
function(zem_replace_juce_module_source target file replacement)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${file}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's ${target} does not list ${file}, which a patched copy replaces: ${sources}")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${replacement}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

zem_add_juce_library(zem_juce
    MODULES juce_audio_utils juce_audio_processors juce_gui_extra juce_dsp)

# The render tool writes WAV files; the Windows smoke-test host only plays the plug-in.
set(zem_hosting_modules juce_audio_processors)
if(NOT MINGW)
    list(APPEND zem_hosting_modules juce_audio_formats)
endif()
zem_add_juce_library(zem_juce_hosting
    MODULES ${zem_hosting_modules}
    DEFINITIONS
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=1
        JUCE_STANDALONE_APPLICATION=1)
# The VST2 hosting compiles against the generated FST headers (FstVst2Headers.cmake), as do the
# hosts' own sources that read the VST2 structures.
target_link_libraries(zem_juce_hosting PUBLIC juce_vst2_sdk)
