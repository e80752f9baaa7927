#!/usr/bin/env bash
# Runs a command on a private virtual X display with a window manager, and always tears both down.
#   scripts/with-xvfb.sh COMMAND [ARGS...]
# Starts Xvfb on the first free display number from 90 up (with its own authorisation cookie and no
# TCP listener), then openbox on it (JUCE's windows need a window manager's atoms), runs the command
# with DISPLAY and XAUTHORITY set, stops openbox and Xvfb, and exits with the command's status.
# MOTTLEWEFT_XVFB_ARGS adds options to Xvfb's command line, split at blanks (for example
# "-extension GLX" for a display without OpenGL).
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

for tool in Xvfb xauth openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing; run scripts/setup.sh" >&2
        exit 1
    fi
done

read -r -a extra_xvfb_args <<< "${MOTTLEWEFT_XVFB_ARGS:-}"

work="$(mktemp -d "${TMPDIR:-/tmp}/mottleweft-xvfb-XXXXXX")"
xvfb_pid=""
wm_pid=""

cleanup()
{
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export XAUTHORITY="$work/Xauthority"
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"

# Xvfb writes the display number to the given descriptor once it accepts clients; a number that
# another server took in the meantime makes it exit, and the next one is tried.
display=""
for number in $(seq 90 189); do
    if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then
        continue
    fi
    : > "$XAUTHORITY"
    xauth -q add ":$number" . "$cookie"
    rm -f "$work/ready"
    mkfifo "$work/ready"
    Xvfb ":$number" -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 -displayfd 3 \
        "${extra_xvfb_args[@]}" 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if read -r -t 10 announced <"$work/ready" && [ "$announced" = "$number" ]; then
        display=":$number"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done

if [ -z "$display" ]; then
    echo "$0: could not start Xvfb on a free display" >&2
    cat "$work/xvfb.log" >&2 2>/dev/null || true
    exit 1
fi
export DISPLAY="$display"
# Mesa's software OpenGL starts a render thread per core for every window; two per window keep
# windows drawing without crowding out the tests that run beside them.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

# openbox runs its --startup command once it manages the screen; its settings and cache stay in
# the private folder. The pipe is held open both ways here, so a window manager that dies early
# ends in the time-out instead of a wait for a writer.
mkfifo "$work/wm-ready"
exec 4<>"$work/wm-ready"
WM_READY="$work/wm-ready" XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" \
    openbox --sm-disable --startup "sh -c 'echo up > \"\$WM_READY\"'" >"$work/openbox.log" 2>&1 &
wm_pid=$!
if ! read -r -t 10 -u 4 _; then
    echo "$0: openbox did not start" >&2
    cat "$work/openbox.log" >&2 2>/dev/null || true
    exit 1
fi
exec 4<&-

status=0
"$@" || status=$?
exit "$status"
