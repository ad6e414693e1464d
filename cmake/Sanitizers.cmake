# Switchable ASan/UBSan build: every target configured after this point is instrumented.
if(ZEM_SANITIZERS)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # Release builds compile JUCE's assertions out; these log each failed one instead, as a line
    # "JUCE Assertion failure in <file>:<line>" on the error stream, so host tests can see them.
    add_compile_definitions(JUCE_LOG_ASSERTIONS=1)
endif()

# Switchable ThreadSanitizer build, for the tests that run the audio thread beside the message
# thread (tools/run-thread-sanitizer-tests.sh). It cannot be combined with the build above.
option(ZEM_THREAD_SANITIZER "Build with ThreadSanitizer" OFF)
if(ZEM_THREAD_SANITIZER)
    if(ZEM_SANITIZERS)
        message(FATAL_ERROR "ZEM_THREAD_SANITIZER and ZEM_SANITIZERS cannot be combined")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# How our own code is optimised: at JUCE's recommended level (-O3 in Release), but at -O1 in the
# ThreadSanitizer build, the level the sanitizers' documentation advises. That build runs only the
# threaded tests, which finish in under a minute, so it trades their speed for about a third of its
# compile time. The AddressSanitizer build keeps the full level: its tests render every factory
# preset and fuzz the plug-in's state, and spend their time in our code.
add_library(zem_code_optimisation INTERFACE)
if(ZEM_THREAD_SANITIZER)
    target_compile_options(zem_code_optimisation INTERFACE -O1)
else()
    target_link_libraries(zem_code_optimisation INTERFACE juce::juce_recommended_config_flags)
endif()
