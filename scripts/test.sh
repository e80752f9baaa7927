#!/usr/bin/env bash
# Builds Mottleweft with its tests and runs every test: the normal build first, then the test
# programs that also run under AddressSanitizer and ThreadSanitizer. Each test run gets its own
# virtual X display with a window manager (scripts/with-xvfb.sh) for the tests that open windows.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="$(nproc)"
build="${MOTTLEWEFT_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$jobs"
"$root/scripts/with-xvfb.sh" ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

for sanitizer in address thread; do
    sbuild="$build-$sanitizer"
    cmake -S "$root" -B "$sbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOTTLEWEFT_SANITIZER="$sanitizer"
    cmake --build "$sbuild" --parallel "$jobs" --target mottleweft_sanitizer_tests
    if [ -n "$(ctest --test-dir "$sbuild" -N -L "$sanitizer" | grep -E '^ +Test +#')" ]; then
        "$root/scripts/with-xvfb.sh" ctest --test-dir "$sbuild" --output-on-failure --parallel "$jobs" \
            -L "$sanitizer"
    fi
done
