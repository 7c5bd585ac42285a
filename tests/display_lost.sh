#!/usr/bin/env bash
# Starts the real program under Xvfb, ends the X server under it, and checks that the settings
# file was written as at a normal close: once with the main window open, once while start-up
# waits on its message box.
set -euo pipefail

binary=$1
source "$(dirname "$0")/tools/window_test.sh"

source "$tools/xvfb.sh"

# CASE BANK_PATH: line 12 "TRUE" reads as on and is written back as "True", so the file
# written at the end can be told from this one.
run_case() {
    local name=$1 bank=$2
    # A new file each time: under a loaded machine the last case's copy was at times still busy
    # ("Text file busy"), and cannot be written over, only removed.
    rm -f "$work/qbk.cfg" "$work/app.log" "$work/quillon"
    cp "$binary" "$work/quillon"
    printf '%s\r\n' his her he she him her '<' '<' '>' '>' ' ' TRUE False "$bank" arial 10 \
        FALSE FALSE 16777215 FALSE FALSE 16777215 0 16777147 0 >"$work/qbk.cfg"

    start_xvfb "$work" 1024x768 || fail "$name: Xvfb did not start"
    (cd "$work" && DISPLAY=$display XDG_RUNTIME_DIR="$work" exec ./quillon) >"$work/app.log" 2>&1 &
    app_pid=$!
    "$python" "$tools/wait_window.py" "$display" Quillon 60 >/dev/null ||
        fail "$name: no window titled Quillon"

    kill -9 "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    wait "$app_pid" 2>/dev/null || true
    app_pid=""

    [ "$(grep -c $'\r$' "$work/qbk.cfg")" -eq 25 ] || fail "$name: qbk.cfg was not written"
    [ "$(sed -n 12p "$work/qbk.cfg")" = $'True\r' ] || fail "$name: qbk.cfg was not written"
    [ "$(sed -n 14p "$work/qbk.cfg")" = $'---\r' ] || fail "$name: line 14 is not ---"
    echo "$name: settings written"
}

run_case "main window open" ---
run_case "start-up message shown" "$work/gone.txt"
echo "display loss test passed"
