#!/usr/bin/env bash
# Measures what the Standalone's editor costs while nobody touches it: the built Standalone runs on
# a private virtual display (scripts/with-xvfb.sh), once with GLX (Mesa's software OpenGL) and once
# without, and the CPU time that its process and the X server use over 10 seconds of an idle window
# is printed as a share of one core.
#   benchmarks/editor-idle-cpu.sh [BUILD_DIR]
# BUILD_DIR defaults to build/ (or MOTTLEWEFT_BUILD_DIR); the Standalone must be built there. It
# runs with a temporary HOME and without the update check, so nothing of the user's is touched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=10

# The part that runs on the virtual display: $1 is the Standalone, $2 the display's description.
if [ "${1:-}" = "--on-display" ]; then
    standalone="$2"
    label="$3"
    home="$(mktemp -d "${TMPDIR:-/tmp}/mottleweft-idle-home-XXXXXX")"
    app_pid=""
    cleanup()
    {
        if [ -n "$app_pid" ]; then
            kill "$app_pid" 2>/dev/null || true
            wait "$app_pid" 2>/dev/null || true
        fi
        rm -rf "$home"
    }
    trap cleanup EXIT

    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        KORRAB_NO_UPDATE_CHECK=1 "$standalone" >"$home/standalone.log" 2>&1 &
    app_pid=$!

    if ! timeout 60 xdotool search --sync --onlyvisible --pid "$app_pid" >/dev/null; then
        echo "$label: the Standalone's window did not appear" >&2
        cat "$home/standalone.log" >&2
        exit 1
    fi

    # User and system time of a process in clock ticks (fields 14 and 15 of its stat line, counted
    # after the parenthesised name, which may hold blanks).
    cpu_ticks()
    {
        local fields
        fields="$(sed 's/^.*) //' "/proc/$1/stat")"
        awk '{ print $12 + $13 }' <<< "$fields"
    }

    # The X server of this display: the Xvfb whose first argument is the display's name.
    xvfb_pid=""
    for candidate in $(pgrep -x Xvfb); do
        if [ "$(tr '\0' ' ' < "/proc/$candidate/cmdline" | cut -d' ' -f2)" = "$DISPLAY" ]; then
            xvfb_pid="$candidate"
        fi
    done
    if [ -z "$xvfb_pid" ]; then
        echo "no X server found for display $DISPLAY" >&2
        exit 1
    fi
    # The first seconds draw the window and start its timers; they are not idle.
    sleep 3
    app_before="$(cpu_ticks "$app_pid")"
    xvfb_before="$(cpu_ticks "$xvfb_pid")"
    sleep "$seconds"
    app_after="$(cpu_ticks "$app_pid")"
    xvfb_after="$(cpu_ticks "$xvfb_pid")"

    ticks="$(getconf CLK_TCK)"
    awk -v label="$label" -v app="$((app_after - app_before))" -v xvfb="$((xvfb_after - xvfb_before))" \
        -v ticks="$ticks" -v seconds="$seconds" \
        'BEGIN { printf "%-16s editor %5.1f %% of a core, X server %5.1f %%\n", label,
                 100 * app / ticks / seconds, 100 * xvfb / ticks / seconds }'
    exit 0
fi

build="${1:-${MOTTLEWEFT_BUILD_DIR:-$root/build}}"
standalone="$build/Mottleweft_artefacts/RelWithDebInfo/Standalone/Mottleweft"
if [ ! -x "$standalone" ]; then
    echo "$0: no Standalone at $standalone; build the target Mottleweft_Standalone first" >&2
    exit 1
fi

echo "Idle CPU over $seconds s of the Standalone's editor on a virtual display:"
MOTTLEWEFT_XVFB_ARGS="" "$root/scripts/with-xvfb.sh" "$0" --on-display "$standalone" "with GLX"
MOTTLEWEFT_XVFB_ARGS="-extension GLX" "$root/scripts/with-xvfb.sh" "$0" --on-display "$standalone" "without GLX"
