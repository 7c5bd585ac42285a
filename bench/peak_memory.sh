#!/usr/bin/env bash
# Peak memory (VmHWM) of the real program with the start-up bank loaded, against a bare Qt
# window program, both shown maximised under Xvfb, and of the program with no bank for
# comparison. Each runs three times, alternately; the median of each is printed as
# "metric <name> <kB> kB".
#   bench/peak_memory.sh <release build folder>
set -euo pipefail

build=$(cd "$1" && pwd)
tools=$(cd "$(dirname "$0")/../tests/tools" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/quillon" "$work/nobank" "$work/bare"
cp "$build/quillon" "$work/quillon/quillon"
cp "$build/quillon" "$work/nobank/quillon"
cp "$build/bench/bare_window" "$work/bare/bare_window"
"$build/bench/bench_fixture" "$work/quillon"

source "$tools/xvfb.sh"
start_xvfb "$work" 1280x1024 || { echo "peak_memory: Xvfb did not start" >&2; exit 1; }

hwm() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# Runs one program until its window is shown and its peak has stopped growing for a second,
# sets peak to that peak in kB and ends the program.
peak=0
peak_of() {
    local folder=$1 program=$2 title=$3
    (cd "$folder" && DISPLAY=$display XDG_RUNTIME_DIR="$work" exec "./$program") \
        >"$work/$program.log" 2>&1 &
    app_pid=$!
    if ! "$python" "$tools/wait_window.py" "$display" "$title" 60 >/dev/null; then
        echo "peak_memory: no window titled $title" >&2
        sed 's/^/  program: /' "$work/$program.log" >&2
        exit 1
    fi
    # A message box in front (a bank not found, an error) would mean a different measurement.
    local shown
    shown=$("$python" "$tools/close_window.py" --list "$display" | grep -c . || true)
    if [ "$shown" -ne 1 ]; then
        echo "peak_memory: $program shows $shown windows, expected its main window only" >&2
        exit 1
    fi
    local last=-1 steady=0 now
    for _ in $(seq 100); do
        now=$(hwm "$app_pid")
        if [ "$now" = "$last" ]; then
            steady=$((steady + 1))
            [ "$steady" -ge 10 ] && break
        else
            steady=0
            last=$now
        fi
        sleep 0.1
    done
    peak=$last
    kill -TERM "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

median3() { printf '%s\n' "$@" | sort -n | sed -n 2p; }

bare=() quillon=() nobank=()
for _ in 1 2 3; do
    peak_of "$work/bare" bare_window "Bare window"
    bare+=("$peak")
    peak_of "$work/quillon" quillon Quillon
    quillon+=("$peak")
    peak_of "$work/nobank" quillon Quillon
    nobank+=("$peak")
done
echo "metric memory_bare $(median3 "${bare[@]}") kB"
echo "metric memory_quillon $(median3 "${quillon[@]}") kB"
echo "metric memory_quillon_nobank $(median3 "${nobank[@]}") kB"
