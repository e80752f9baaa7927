#!/usr/bin/env bash
# Builds Mottleweft with its tests and runs every test: the normal build first, then the test
# programs that also run under AddressSanitizer and ThreadSanitizer, then every fuzz target for 20 s
# (scripts/fuzz.sh). Each test run gets its own virtual X display with a window manager
# (scripts/with-xvfb.sh) for the tests that open windows.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="$(nproc)"
build="${MOTTLEWEFT_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$jobs"

# Runs the tests of build folder $1 (narrowed by further ctest options). The tests that drive windows
# with the pointer and keyboard run one at a time (they share the display) and after the others, so
# that no busy neighbour slows the events they wait for.
run_tests()
{
    local dir="$1"
    shift
    "$root/scripts/with-xvfb.sh" ctest --test-dir "$dir" --output-on-failure --no-tests=ignore \
        --parallel "$jobs" -LE gui "$@"
    "$root/scripts/with-xvfb.sh" ctest --test-dir "$dir" --output-on-failure --no-tests=ignore -L gui "$@"
}

run_tests "$build"

for sanitizer in address thread; do
    sbuild="$build-$sanitizer"
    cmake -S "$root" -B "$sbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOTTLEWEFT_SANITIZER="$sanitizer"
    cmake --build "$sbuild" --parallel "$jobs" --target mottleweft_sanitizer_tests
    # A display without OpenGL here: Mesa's software driver holds allocations until the process
    # ends, and JUCE 7.0.5 never frees its OpenGL window's visual, which LeakSanitizer would report.
    MOTTLEWEFT_XVFB_ARGS="-extension GLX" run_tests "$sbuild" -L "$sanitizer"
done

# The fuzz targets, built with clang in a folder of their own, 20 s each.
"$root/scripts/fuzz.sh" 20
