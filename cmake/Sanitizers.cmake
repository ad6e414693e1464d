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
