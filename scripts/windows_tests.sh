#!/usr/bin/env bash
# Builds velmar_core, velmar-cli.exe and their tests for Windows with
# mingw-w64 in build-windows/ and runs the tests under wine, then packs the
# zip and checks it. Where wine cannot start, it says so and skips.
#   scripts/windows_tests.sh [JOBS [LINUX_VELMAR_CLI]]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-2}
linux_cli=${2:-}

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DVELMAR_TESTS=ON "${launcher[@]}" -DVELMAR_LINUX_CLI="$linux_cli"
cmake --build build-windows -j "$jobs"

export WINEDEBUG=-all
# The first start of wine sets up its folder (~10 s); a broken or missing
# wine is no failure of Velmar.
if ! command -v wine >/dev/null 2>&1 || ! timeout 300 wine cmd /c exit 0 >/dev/null 2>&1; then
    echo "wine startet nicht: Windows-Tests übersprungen (gebaut ist build-windows/)"
    exit 0
fi
# One wineserver for the whole run: a test that starts while the server of
# the one before shuts down could fail to start at all.
if command -v wineserver >/dev/null 2>&1; then
    wineserver -p 60 >/dev/null 2>&1 || true
fi
ctest --test-dir build-windows --output-on-failure -j "$jobs"
(cd build-windows && cpack -G ZIP >/dev/null)
bash tests/system/windows_zip_test.sh build-windows
