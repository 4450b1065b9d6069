#!/bin/bash
# Builds and runs the benchmark of the main window's conversion command on
# Qt's offscreen platform. Run by hand:
#
#   bench/conversion_command_bench.sh [BUILD_FOLDER]
#
# Exit status 1 when the time exceeds the floor of the pauses by 5 % or more.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
if [ -f "$build/CMakeCache.txt" ]; then
    cmake "$build" >/dev/null  # picks up bench/ in a folder configured before it existed
else
    cmake -S "$here/.." -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target conversion_command_bench -j2 >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/conversion_command_bench"
