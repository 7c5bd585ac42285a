#!/usr/bin/env bash
# The cold start under Xvfb: the real program, reloading the 2,000-comment start-up bank, against
# a bare Qt window program, each from launch to its main window mapped; nine alternating pairs,
# medians printed as "metric cold_start_<program> <ms> ms".
#   bench/cold_start.sh <release build folder>
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$here/../tests/tools" && pwd)
work=$(mktemp -d)
xvfb_pid=""

cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/quillon" "$work/bare"
cp "$build/quillon" "$work/quillon/quillon"
cp "$build/bench/bare_window" "$work/bare/bare_window"
"$build/bench/bench_fixture" "$work/quillon"

source "$tools/xvfb.sh"
start_xvfb "$work" 1280x1024 || { echo "cold_start: Xvfb did not start" >&2; exit 1; }
XDG_RUNTIME_DIR="$work" QUILLON_DATA_DIR="$work/data" /usr/bin/python3 "$here/cold_start.py" "$display" 9 \
    "$work/quillon:quillon:Quillon" "$work/bare:bare_window:Bare window"
