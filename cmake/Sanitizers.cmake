# MOTTLEWEFT_SANITIZER=address or thread builds everything (JUCE included) with that sanitizer.
# Such a build is used only for the test programs that register themselves for it; fuzzer builds
# the fuzz targets with AddressSanitizer and UndefinedBehaviorSanitizer. It compiles at
# -O1 with line tables only: JUCE's large module files take many times longer to build with full
# optimisation and debug information under a sanitizer, for no better reports.
set(MOTTLEWEFT_SANITIZER "" CACHE STRING "Sanitizer for the whole build: empty, address, thread or fuzzer")

if(MOTTLEWEFT_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=address)
elseif(MOTTLEWEFT_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=thread)
elseif(MOTTLEWEFT_SANITIZER STREQUAL "fuzzer")
    # For the fuzz targets (fuzz/), which alone link libFuzzer itself: every object is instrumented
    # for its coverage, and undefined behaviour ends the run like a crash.
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "MOTTLEWEFT_SANITIZER=fuzzer needs clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT MOTTLEWEFT_SANITIZER STREQUAL "")
    message(FATAL_ERROR "MOTTLEWEFT_SANITIZER must be empty, address, thread or fuzzer")
endif()
