# Sourced by the scripts that need a real X server.
# shellcheck shell=bash

# start_xvfb WORK_FOLDER GEOMETRY: starts Xvfb on a free display and waits until it accepts
# clients; sets xvfb_pid and display (":N"). Returns 1 when it does not start.
start_xvfb() {
    local work=$1 geometry=$2
    : >"$work/display"
    Xvfb -displayfd 8 -screen 0 "${geometry}x24" -nolisten tcp 8>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        cat "$work/xvfb.log" >&2
        return 1
    fi
    display=":$(tr -d '[:space:]' <"$work/display")"
}
