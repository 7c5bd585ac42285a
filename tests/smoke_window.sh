#!/usr/bin/env bash
# Starts the real program under Xvfb from a temporary folder, waits for its window, checks that
# the settings file appears beside it with the 25 default lines, closes the window and checks
# the file was written again at exit.
set -euo pipefail

binary=$1
source "$(dirname "$0")/tools/window_test.sh"

cp "$binary" "$work/quillon"

source "$tools/xvfb.sh"
start_xvfb "$work" 1280x800 || fail "Xvfb did not start"

(cd "$work" && DISPLAY=$display XDG_RUNTIME_DIR="$work" exec ./quillon) >"$work/app.log" 2>&1 &
app_pid=$!

"$python" "$tools/wait_window.py" "$display" Quillon 60 >/dev/null || fail "no window titled Quillon"
[ -f "$work/qbk.cfg" ] || fail "qbk.cfg was not created beside the program"

expected=$(printf '%s\r\n' his her he she him her '<' '<' '>' '>' ' ' False False --- arial 10 \
    FALSE FALSE 16777215 FALSE FALSE 16777215 0 16777147 0 | od -c)
[ "$(od -c <"$work/qbk.cfg")" = "$expected" ] || fail "qbk.cfg does not hold the 25 default lines"

windows=$("$python" "$tools/close_window.py" --list "$display")
[ "$(echo "$windows" | grep -c .)" -eq 1 ] || fail "more than the main window is shown: $windows"

# Make the file different, so the write at exit can be seen.
printf 'marker\r\n' >"$work/qbk.cfg"
"$python" "$tools/close_window.py" "$display" Quillon 30 >/dev/null || fail "the window did not close"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""

[ "$(grep -c $'\r$' "$work/qbk.cfg")" -eq 25 ] || fail "qbk.cfg was not written again at exit"
[ "$(head -1 "$work/qbk.cfg")" = $'his\r' ] || fail "qbk.cfg written at exit starts wrongly"
echo "smoke test passed"
