# Our code builds without warnings at JUCE's recommended warning flags, and the test build keeps it
# so: with ZEM_WARNINGS_AS_ERRORS a warning in our code fails the build. JUCE's own sources are
# compiled without it (their warnings are not ours to mend), and so are the builds where a warning
# may come from elsewhere than our code:
#   - the sanitizer builds (ZEM_SANITIZERS, ZEM_THREAD_SANITIZER): their instrumentation and -O1
#     make GCC's flow analysis warn where the normal build does not, about JUCE's inline code too;
#   - the Windows cross build (MINGW): another compiler, other system headers;
#   - a build without the tests (tools/build-and-install.sh): what a user builds to play must build
#     with whatever GCC the user has.
# The CI's first phase (tools/run-tests.sh) builds everything at these flags with -Werror.
set(zem_warnings_as_errors_default OFF)
if(ZEM_BUILD_TESTS AND NOT ZEM_SANITIZERS AND NOT ZEM_THREAD_SANITIZER AND NOT MINGW)
    set(zem_warnings_as_errors_default ON)
endif()
option(ZEM_WARNINGS_AS_ERRORS "Fail the build on a warning in our own code" ${zem_warnings_as_errors_default})

# Whether the target compiles our code only: no JUCE module is linked into it (a module's sources
# are compiled in each target that links it, see JuceLibraries.cmake) and every source lies in our
# source tree (not in the build tree, where the patched JUCE sources and the binary data are).
function(zem_compiles_only_our_code target out)
    set(${out} OFF PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        return()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
        return()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
        if(link MATCHES "juce::juce_" AND NOT link MATCHES "juce::juce_recommended_")
            return()
        endif()
    endforeach()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
            return()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build_tree)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_source_tree)
        if(in_build_tree OR NOT in_source_tree)
            return()
        endif()
    endforeach()
    set(${out} ON PARENT_SCOPE)
endfunction()

# zem_apply_warning_flags (): run once every target is defined (deferred to the end of the top
# folder). Every target that compiles only our code gets JUCE's recommended warnings (most have them
# from the layers already; the host tests, the hosted tools and the test plug-ins did not) and, with
# ZEM_WARNINGS_AS_ERRORS, -Werror; a target that compiles any of JUCE's sources gets neither.
function(zem_apply_warning_flags)
    set(folders ${CMAKE_SOURCE_DIR})
    set(ours)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            zem_compiles_only_our_code(${target} only_ours)
            if(NOT only_ours)
                continue()
            endif()
            list(APPEND ours ${target})
            target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
            # GCC 12 misreads the iterator bookkeeping of JUCE's ListenerList as a dangling pointer.
            target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
            if(ZEM_WARNINGS_AS_ERRORS)
                target_compile_options(${target} PRIVATE -Werror)
            endif()
        endforeach()
    endwhile()
    list(SORT ours)
    list(JOIN ours " " ours)
    if(ZEM_WARNINGS_AS_ERRORS)
        message(STATUS "Warnings are errors in: ${ours}")
    else()
        message(STATUS "Warnings are not errors (ZEM_WARNINGS_AS_ERRORS=OFF) in: ${ours}")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zem_apply_warning_flags)
