#!/usr/bin/env bash
# Builds Velmar.exe, velmar-cli.exe and their tests for Windows with
# mingw-w64 in build-windows/, on the Qt and library kits that
# scripts/qt_windows_kit.sh and scripts/windows_libs.sh build once into
# ~/.cache/velmar (the first time about an hour), runs the tests under wine,
# packs the zip and the installer, checks them and starts the packed and the
# installed Velmar.exe on Xvfb.
#   scripts/windows_tests.sh [JOBS [LINUX_VELMAR_CLI]]
# A wine that cannot start skips the runs, unless VELMAR_REQUIRE_TOOLS=1
# (./test.sh, which installs wine): then it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-2}
linux_cli=${2:-}

kit=$(scripts/qt_windows_kit.sh "$jobs" | tail -n 1)
libs=$(scripts/windows_libs.sh "$jobs" | tail -n 1)

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DVELMAR_TESTS=ON "${launcher[@]}" -DVELMAR_LINUX_CLI="$linux_cli" \
    -DVELMAR_QT_KIT="$kit" -DVELMAR_WINDOWS_LIBS="$libs" -DVELMAR_GUI=ON -DVELMAR_EXPORT=ON
cmake --build build-windows -j "$jobs"

export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
# A wine folder of the tests' own, beside the build: its settings below do
# not touch the user's ~/.wine.
export WINEPREFIX=$PWD/build-windows/wine
# A server left from an earlier run may hold a display that is gone.
if command -v wineserver >/dev/null 2>&1; then
    wineserver -k >/dev/null 2>&1 || true
fi
# The first start of wine sets up its folder (~10 s), without a display, so
# that no question of its set-up waits on the test's X server; -w waits for
# the set-up to end.
if ! command -v wine >/dev/null 2>&1 || ! timeout 300 wine cmd /c exit 0 >/dev/null 2>&1 ||
    ! timeout 300 wineserver -w; then
    if [ "${VELMAR_REQUIRE_TOOLS:-0}" = 1 ]; then
        echo "FAIL: wine startet nicht (Paket wine)" >&2
        exit 1
    fi
    echo "wine startet nicht: Windows-Tests übersprungen (gebaut ist build-windows/)"
    exit 0
fi
# No window manager runs on the test's X server: wine's windows are its own
# to place, and closing one does not wait two seconds for a manager's answer.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wineserver -w
# The window tests draw on an X server of their own; wine's desktop takes
# the display that its server starts with.
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "FAIL: Xvfb fehlt (Paket xvfb) für die Fenstertests unter wine" >&2
    exit 1
fi
xvfb_display=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$xvfb_display" 2>/dev/null &
xvfb_pid=$!
trap 'wineserver -k 2>/dev/null; kill "$xvfb_pid" 2>/dev/null; rm -f "$xvfb_display"' EXIT
for _ in $(seq 100); do
    [ -s "$xvfb_display" ] && break
    sleep 0.1
done
[ -s "$xvfb_display" ] || { echo "FAIL: Xvfb startet nicht" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$xvfb_display")
# One wineserver for the whole run: a test that starts while the server of
# the one before shuts down could fail to start at all.
wineserver -p 60 >/dev/null 2>&1 || true
# Its services start with the first program and live as long as it does: started
# here, they hold none of the output pipes that ctest waits on.
wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
ctest --test-dir build-windows --output-on-failure -j "$jobs"
rm -f build-windows/velmar-*-win64.zip build-windows/velmar-*-win64-setup.exe
(cd build-windows && cpack -G "ZIP;NSIS" >/dev/null)
bash tests/system/windows_zip_test.sh build-windows
bash tests/system/windows_installer_test.sh build-windows
