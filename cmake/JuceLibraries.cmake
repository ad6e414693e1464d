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
# and the given definitions. The headers of the given modules are what zem_precompile_headers
# precompiles for the programs that link it.
function(zem_add_juce_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;DEFINITIONS")
    add_library(${target} STATIC)
    set(headers ${arg_MODULES})
    list(TRANSFORM headers REPLACE "^(.+)$" "<\\1/\\1.h>")
    set_target_properties(${target} PROPERTIES ZEM_JUCE_HEADERS "${headers}")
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

# zem_precompile_headers (<target> <juce library> [<header>...]): the headers of the JUCE modules of
# the given library (above), and the given further headers, are compiled once for the target and
# read from there by each of its sources, as if each included them first; our own headers are never
# precompiled, so a source still sees only what it includes of the layers. Worth it where nearly
# every source reads most of JUCE and has little code of its own: the editor's sources compile in
# about 60% of the time. Reading the precompiled headers takes seconds itself, longer than most of
# the engine's sources take to compile, and the tests' sources spend their time on their own code,
# so the other targets go without.
# MinGW builds force-include two headers of their own ahead of everything, and a precompiled header
# is only used when it comes first, so they go without too.
# ZEM_PRECOMPILED_HEADERS=OFF compiles without them, e.g. for ccache, which caches a source compiled
# against a precompiled header only when told to be lenient about it.
option(ZEM_PRECOMPILED_HEADERS "Precompile the JUCE headers for the editor's sources" ON)
function(zem_precompile_headers target juce_library)
    if(NOT ZEM_PRECOMPILED_HEADERS OR MINGW)
        return()
    endif()
    get_target_property(headers ${juce_library} ZEM_JUCE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${headers} ${ARGN})
endfunction()

# zem_replace_juce_module_source (<target> <file> <replacement>): compiles <replacement> in place of
# <file>, one of the sources JUCE's module target <target> hands to whatever links it (a module's
# target, e.g. juce::juce_audio_basics, lists <module folder>/<module>.cpp), wherever it is compiled
# (a module: in both libraries above, in every build). For a fix to JUCE made by patching a copy of a
# module source at configure time (PatchedJuceVst3Client.cmake). Configuring stops when the target
# no longer lists <file>, so a JUCE update cannot silently drop the fix.
function(zem_replace_juce_module_source target file replacement)
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${file}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's ${target} does not list ${file}, which a patched copy replaces: ${sources}")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${replacement}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# juce_audio_utils brings the headers of every other module but the DSP one, which no source includes.
zem_add_juce_library(zem_juce MODULES juce_audio_utils)
target_link_libraries(zem_juce PRIVATE juce::juce_dsp)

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
