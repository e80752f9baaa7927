#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own and runs each for the given number of seconds (default 20), several at
# once, on its seed corpus, its regressions and what earlier runs in that folder found. A crash, a
# leak, undefined behaviour, a broken property or one input that takes over 5 s fails the run; the
# input is left in <build>/fuzz-findings/<Reader>/ and belongs in fuzz/regressions/<Reader>/.
#   scripts/fuzz.sh [seconds] [Reader...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

seconds="${1:-20}"
shift || true
build="${MOTTLEWEFT_FUZZ_BUILD_DIR:-${MOTTLEWEFT_BUILD_DIR:-$root/build}-fuzz}"
jobs="$(nproc)"

if [ "$#" -gt 0 ]; then
    readers=("$@")
else
    readers=()
    for corpus in "$root"/fuzz/corpus/*/; do
        readers+=("$(basename "$corpus")")
    done
fi
for reader in "${readers[@]}"; do
    if [ ! -d "$root/fuzz/corpus/$reader" ]; then
        echo "no fuzz target $reader" >&2
        exit 1
    fi
done

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMOTTLEWEFT_SANITIZER=fuzzer -DMOTTLEWEFT_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$jobs" --target mottleweft_fuzzers

# The targets' temporary folders stay inside the build folder, also when a run is cut short.
export TMPDIR="$build/fuzz-tmp"
mkdir -p "$TMPDIR"

# Runs one target; its output goes to <build>/fuzz-logs/<Reader>.log, its exit status to
# <Reader>.status beside it.
fuzz_one()
{
    local reader="$1"
    local work="$build/fuzz-corpus/$reader"
    local findings="$build/fuzz-findings/$reader"
    local dictionary="$root/fuzz/dictionaries/$reader.dict"
    local options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 -print_final_stats=1
                   -artifact_prefix="$findings/")
    local inputs=("$work" "$root/fuzz/corpus/$reader")

    mkdir -p "$work" "$findings"
    [ -f "$dictionary" ] && options+=(-dict="$dictionary")
    [ -d "$root/fuzz/regressions/$reader" ] && inputs+=("$root/fuzz/regressions/$reader")

    local status=0
    "$build/fuzz/${reader}Fuzzer" "${options[@]}" "${inputs[@]}" > "$logs/$reader.log" 2>&1 || status=$?
    echo "$status" > "$logs/$reader.status"
}

logs="$build/fuzz-logs"
rm -rf "$logs"
mkdir -p "$logs"
running=0
for reader in "${readers[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    fuzz_one "$reader" &
    running=$((running + 1))
done
wait

failed=0
for reader in "${readers[@]}"; do
    if [ "$(cat "$logs/$reader.status")" = 0 ]; then
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$reader.log" | grep -o '[0-9]*$')"
        echo "fuzzed $reader for $seconds s: $runs runs, no fault"
    else
        failed=1
        echo "fuzzing $reader FAILED; the end of $logs/$reader.log:" >&2
        tail -n 40 "$logs/$reader.log" >&2
    fi
done
exit "$failed"
