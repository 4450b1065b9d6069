#!/bin/bash
# Time from start to the first visible window on Windows, under wine:
# Velmar.exe beside the minimal Qt Widgets program (bench/minimal_window.cpp)
# built from the same Qt kit, both in one folder laid out as the zip (the
# install rules: stripped DLLs, plugins), taken in turns on one X server by
# the Linux watcher bench/first_window.cpp. Run by hand:
#
#   bench/startup_bench_wine.sh [WINDOWS_BUILD [LINUX_BUILD]]
#
# WINDOWS_BUILD is a configured mingw-w64 build (build-windows, see
# docs/windows.md), LINUX_BUILD one for the watcher (build). RUNS=N runs of
# each (11). Uses $DISPLAY when set, else starts its own Xvfb; the wine
# folder is $WINEPREFIX, else WINDOWS_BUILD/wine. Prints min, median and max
# of each, of the time to the window and of the processor time used until
# then, the load of the machine before and after, and exits 1 when Velmar's
# median time to the window is more than 1.3 times the minimal one's.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
windows=$(cd "${1:-$here/../build-windows}" && pwd)
linux=${2:-$here/../build}
runs=${RUNS:-11}
[ -f "$windows/CMakeCache.txt" ] || { echo "no configured Windows build in $windows" >&2; exit 2; }
if [ ! -f "$linux/CMakeCache.txt" ]; then
    cmake -S "$here/.." -B "$linux" -G Ninja -DVELMAR_GUI=OFF >/dev/null
fi
linux=$(cd "$linux" && pwd)
cmake --build "$linux" --target first_window -j2 >/dev/null
cmake --build "$windows" --target Velmar velmar-cli velmar_xlsx minimal_window -j2 >/dev/null

work=$(mktemp -d)
xvfb_pid=''
keeper_pid=''
cleanup() {
    local status=$?
    if [ -n "$keeper_pid" ]; then kill "$keeper_pid" 2>/dev/null || true; fi
    # wine's services hold the display: they end with it.
    if [ -n "$xvfb_pid" ]; then wineserver -k 2>/dev/null; kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ -s "$work/stderr" ]; then cat "$work/stderr" >&2; fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

# The zip's layout, with the minimal program beside Velmar.exe on the same DLLs.
cmake --install "$windows" --prefix "$work/velmar" >/dev/null
strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' "$windows/CMakeCache.txt")
"$strip" --strip-unneeded -o "$work/velmar/minimal_window.exe" "$windows/bin/minimal_window.exe"
cp "$here/../examples/DB13.AWL" "$work/velmar/DB13.AWL"

export WINEPREFIX=${WINEPREFIX:-$windows/wine} WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Set up without a display, as scripts/windows_tests.sh does.
    DISPLAY='' wine cmd /c exit 0 >/dev/null 2>&1
    DISPLAY='' wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    wineserver -w
fi
. "$here/own_display.sh"
use_display
# One server for all runs, and wine's services kept running by a program
# that waits, as on a Windows machine where they run already: each start
# then pays for itself alone.
# Nothing of wine may hold this script's output open after its end.
wineserver -p 60 </dev/null >/dev/null 2>&1 || true  # one may be running
mkfifo "$work/keeper"
wine cmd /c 'set /p x=' <"$work/keeper" >/dev/null 2>&1 &
keeper_pid=$!
exec 7>"$work/keeper"
wine cmd /c exit 0 </dev/null >/dev/null 2>&1

cd "$work/velmar"
# Windows' own windows are mapped bypassing a window manager (Managed off).
watch() { "$linux/bin/first_window" --unmanaged wine "$@" 2>>"$work/stderr"; }
load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
# One run of each first, unmeasured, so that both find the files cached.
watch minimal_window.exe >/dev/null
watch Velmar.exe DB13.AWL DB13.txt >/dev/null
: >"$work/minimal.times" && : >"$work/velmar.times"
for _ in $(seq "$runs"); do
    watch minimal_window.exe >>"$work/minimal.times"
    watch Velmar.exe DB13.AWL DB13.txt >>"$work/velmar.times"
done
load_after=$(cut -d ' ' -f 1-3 /proc/loadavg)
exec 7>&-

# min median max of column $1 of file $2
figures() {
    awk -v c="$1" '{ print $c }' "$2" | sort -n |
        awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
read -r minimal_min minimal minimal_max < <(figures 1 "$work/minimal.times")
read -r velmar_min velmar velmar_max < <(figures 1 "$work/velmar.times")
read -r minimal_cpu_min minimal_cpu minimal_cpu_max < <(figures 2 "$work/minimal.times")
read -r velmar_cpu_min velmar_cpu velmar_cpu_max < <(figures 2 "$work/velmar.times")
ratio=$(awk -v v="$velmar" -v m="$minimal" 'BEGIN { printf "%.2f", v / m }')
cpu_ratio=$(awk -v v="$velmar_cpu" -v m="$minimal_cpu" 'BEGIN { printf "%.2f", v / m }')
echo "under wine, $runs runs each, alternating; load average before: $load_before, after: $load_after"
echo "                     to the window (min median max)   processor (min median max)"
printf "minimal_window.exe:  %8s %8s %8s ms     %8s %8s %8s ms\n" \
    "$minimal_min" "$minimal" "$minimal_max" "$minimal_cpu_min" "$minimal_cpu" "$minimal_cpu_max"
printf "Velmar.exe:          %8s %8s %8s ms     %8s %8s %8s ms\n" \
    "$velmar_min" "$velmar" "$velmar_max" "$velmar_cpu_min" "$velmar_cpu" "$velmar_cpu_max"
echo "ratio of the medians: $ratio to the window (target at most 1.3), $cpu_ratio in processor time"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }'
