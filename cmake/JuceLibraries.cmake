# The JUCE modules are compiled in two configurations per build, into static libraries that every
# target needing that configuration links:
#
#   zem_juce          the plug-in's: what our layers, the plug-in, the unit and editor tests and the
#                     tools that link the program's library compile against
#   zem_juce_hosting  a host's: JUCE's VST3 and VST2 hosting, for the programs that load the built
#                     plug-in as a host would (the host tests, the render tool and its tests, the
#                     hosted bench, the Windows smoke-test host)
#
# The two are never linked into the same program. Only the audio processors module (and the modules
# above it that only the plug-in's configuration has) reads the hosting switches; every module below
# it, from juce_core to juce_gui_extra and juce_audio_formats, compiles to the same objects in both.
# Those are compiled once, into zem_juce_shared_modules, which both libraries link; each of the two
# compiles only its own modules. Each library links the modules privately, so that their sources are
# compiled in that library only, and re-exports their include paths and definitions; the definitions
# are public because JUCE's headers read them too (a program compiled with other values than its
# library would disagree with it about JUCE's classes).

# zem_add_juce_library (<target> MODULES <module>... [DEFINITIONS <definition>...]): a static library
# of the given modules (and the modules they depend on, but for those of zem_juce_shared_modules once
# that exists, which it links instead), compiled with the project's JUCE settings and the given
# definitions. The headers of the given modules are what zem_precompile_headers
# precompiles for the programs that link it.
function(zem_add_juce_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;DEFINITIONS")
    set(shares_modules OFF)
    if(TARGET zem_juce_shared_modules)
        set(shares_modules ON)
    endif()
    add_library(${target} STATIC)
    if(shares_modules)
        # The shared modules' sources are left to that library (zem_share_juce_modules, below).
        target_link_libraries(${target} PUBLIC zem_juce_shared_modules)
        set_target_properties(${target} PROPERTIES ZEM_LINKS_SHARED_JUCE_MODULES ON)
    endif()
    set(headers ${arg_MODULES})
    list(TRANSFORM headers REPLACE "^(.+)$" "<\\1/\\1.h>")
    set_target_properties(${target} PROPERTIES ZEM_JUCE_HEADERS "${headers}")
    target_compile_definitions(${target} PUBLIC ${ZEM_JUCE_DEFINITIONS} ${arg_DEFINITIONS})
    list(TRANSFORM arg_MODULES PREPEND juce::)
    target_link_libraries(${target}
        PRIVATE
            ${arg_MODULES}
        PUBLIC
            ${ZEM_JUCE_SYSTEM_LIBS})
    if(ZEM_SANITIZERS OR ZEM_THREAD_SANITIZER)
        # The instrumented builds compile JUCE at the level the sanitizers' documentation advises,
        # every access still checked: its largest module compiles in about 57 % of the time it
        # takes at -O3 with AddressSanitizer and UBSan, 70 % with ThreadSanitizer. The tests spend
        # their time in our code, which keeps its optimisation.
        target_compile_options(${target} PRIVATE -O1)
    else()
        target_link_libraries(${target} PRIVATE juce::juce_recommended_config_flags)
    endif()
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

# zem_apply_juce_patch (<folder> <patch> <what>): applies <patch> (made with -p1 paths) to the copy
# of JUCE sources in <folder>, exactly: no fuzz, no offsets taken as a match. Configuring stops when
# it does not apply, naming <what> it fixes, so a JUCE update cannot silently drop the fix.
function(zem_apply_juce_patch folder patch what)
    find_program(ZEM_PATCH_PROGRAM patch REQUIRED)
    execute_process(
        COMMAND "${ZEM_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                -d "${folder}" -i "${patch}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The ${what} patch ${patch} does not apply to the copy of JUCE's sources in "
                            "${folder} (JUCE changed?):\n${output}")
    endif()
endfunction()

# zem_juce_modules_below (<out> <module>...): the given JUCE modules and every module they depend on.
function(zem_juce_modules_below out)
    set(found)
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending module)
        get_target_property(aliased ${module} ALIASED_TARGET)
        if(aliased)
            set(module ${aliased})
        endif()
        get_target_property(module_path ${module} INTERFACE_JUCE_MODULE_PATH)
        if(NOT module_path OR module IN_LIST found)
            continue()
        endif()
        list(APPEND found ${module})
        get_target_property(dependencies ${module} INTERFACE_LINK_LIBRARIES)
        foreach(dependency IN LISTS dependencies)
            if(TARGET ${dependency})
                list(APPEND pending ${dependency})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# zem_share_juce_modules (): run when every target is defined and every patched module source is in
# place (deferred to the end of the top folder). A module target hands its sources to each target
# that links it; each source of a shared module is made conditional, so that a library marked as
# linking zem_juce_shared_modules leaves it to that library.
function(zem_share_juce_modules)
    get_target_property(modules zem_juce_shared_modules ZEM_SHARED_MODULES)
    foreach(module IN LISTS modules)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        set(conditional)
        foreach(source IN LISTS sources)
            list(APPEND conditional "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:ZEM_LINKS_SHARED_JUCE_MODULES>>>:${source}>")
        endforeach()
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "${conditional}")
    endforeach()
endfunction()

# Nothing below these modules reads the hosting switches or asks whether the audio processors,
# audio utils, audio devices or DSP modules are present (on Linux and Windows).
set(zem_shared_juce_modules juce_gui_extra juce_audio_formats)
zem_add_juce_library(zem_juce_shared_modules MODULES ${zem_shared_juce_modules})
zem_juce_modules_below(zem_shared_juce_modules ${zem_shared_juce_modules})
set_target_properties(zem_juce_shared_modules PROPERTIES ZEM_SHARED_MODULES "${zem_shared_juce_modules}")
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zem_share_juce_modules)

# juce_audio_utils brings the headers of every other module but the DSP one, which no source includes.
zem_add_juce_library(zem_juce MODULES juce_audio_utils)
target_link_libraries(zem_juce PRIVATE juce::juce_dsp)

# The render tool writes WAV files with the shared audio formats module.
zem_add_juce_library(zem_juce_hosting
    MODULES juce_audio_processors
    DEFINITIONS
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=1
        JUCE_STANDALONE_APPLICATION=1)
# The VST2 hosting compiles against the generated FST headers (FstVst2Headers.cmake), as do the
# hosts' own sources that read the VST2 structures.
target_link_libraries(zem_juce_hosting PUBLIC juce_vst2_sdk)
