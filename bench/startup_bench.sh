#!/bin/bash
# Time from start to the first visible window: `Velmar SOURCE IMPORT` beside
# a minimal Qt Widgets program (main window, menu bar, one button) built
# from the same Qt, taken in turns on one X server by the same watcher
# (bench/first_window.cpp: the moment the window is mapped). Run by hand:
#
#   bench/startup_bench.sh [BUILD_FOLDER]
#
# Uses $DISPLAY when set, else starts its own Xvfb. Prints the medians of 7
# runs of each, of the time to the window and of the processor time used
# until then (which other load on the machine disturbs less), and exits 1
# when Velmar's time to the window is more than 1.3 times the minimal one's.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=7
if [ -f "$build/CMakeCache.txt" ]; then
    cmake "$build" >/dev/null
else
    cmake -S "$here/.." -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target Velmar minimal_window first_window -j2 >/dev/null

work=$(mktemp -d)
xvfb_pid=''
# Keeps the script's own status: under set -e a failing line here (grep
# finding nothing to show) would otherwise become it.
cleanup() {
    local status=$?
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ -s "$work/stderr" ]; then grep -v XDG_RUNTIME_DIR "$work/stderr" >&2 || true; fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
. "$here/own_display.sh"
use_display
unset QT_QPA_PLATFORM

cp "$here/../examples/DB13.AWL" "$work/DB13.AWL"
watch() { "$build/bin/first_window" "$@" 2>>"$work/stderr"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of each first, unmeasured, so that both find the files cached.
watch "$build/bin/minimal_window" >/dev/null
watch "$build/bin/Velmar" "$work/DB13.AWL" "$work/DB13.txt" >/dev/null
: >"$work/minimal" && : >"$work/velmar"
for _ in $(seq "$runs"); do
    watch "$build/bin/minimal_window" >>"$work/minimal"
    watch "$build/bin/Velmar" "$work/DB13.AWL" "$work/DB13.txt" >>"$work/velmar"
done
column() { awk -v c="$1" '{ print $c }' "$2"; }
minimal=$(column 1 "$work/minimal" | median)
velmar=$(column 1 "$work/velmar" | median)
minimal_cpu=$(column 2 "$work/minimal" | median)
velmar_cpu=$(column 2 "$work/velmar" | median)
ratio=$(awk -v v="$velmar" -v m="$minimal" 'BEGIN { printf "%.2f", v / m }')
cpu_ratio=$(awk -v v="$velmar_cpu" -v m="$minimal_cpu" 'BEGIN { printf "%.2f", v / m }')
echo "minimal Qt program: $minimal ms to the window, $minimal_cpu ms processor   (runs: $(column 1 "$work/minimal" | tr '\n' ' '))"
echo "Velmar:             $velmar ms to the window, $velmar_cpu ms processor   (runs: $(column 1 "$work/velmar" | tr '\n' ' '))"
echo "ratio: $ratio to the window (target at most 1.3), $cpu_ratio in processor time"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }'
