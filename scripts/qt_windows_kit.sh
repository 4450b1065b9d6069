#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows (Core, Gui, Widgets, Test, the windows
# platform plugin and the Windows styles) with Debian's mingw-w64 from
# Debian's own qt6-base source package, and installs it as a kit into a cache
# folder outside the repo. The host tools (moc, rcc, uic) are Debian's
# qt6-base-dev-tools, of the same version.
#   scripts/qt_windows_kit.sh [JOBS]     prints the kit's folder on its last line
#   VELMAR_QT_KIT_CACHE=DIR              cache folder (default ~/.cache/velmar)
# A kit that is there is reused; a change of the recipe (version or
# options below) rebuilds it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/debian_source.sh"
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
cache=${VELMAR_QT_KIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmar}
qt_version=6.4.2
kit=$cache/qt-$qt_version-mingw64
work=$cache/qt-$qt_version-work
host=x86_64-w64-mingw32

# The bundled third-party libraries; what Velmar does not use is off.
# tabletevent: Debian's source leaves out the tablet header of the Windows
# plugin. dynamicgl goes with OpenGL.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_icu=OFF -DFEATURE_openssl=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_tabletevent=OFF
)
stamp_wanted=$(printf '%s\n' "qt6-base $qt_version" "${qt_options[@]}" | sha256sum | cut -d' ' -f1)
say() { printf '== Qt-Kit: %s\n' "$*" >&2; }

if [ -f "$kit/velmar-kit.stamp" ] && [ "$(cat "$kit/velmar-kit.stamp")" = "$stamp_wanted" ]; then
    say "vorhanden in $kit"
    echo "$kit"
    exit 0
fi

say "1/4 Quellpaket qt6-base holen und prüfen"
srcdir=$work/src/qtbase
velmar_debian_source qt6-base "$work" "$srcdir"
case $(cat "$srcdir/.velmar-source-package") in
    qt6-base_"$qt_version"*) ;;
    *) say "Quellpaket $(cat "$srcdir/.velmar-source-package") ist nicht Qt $qt_version wie die Host-Werkzeuge"; exit 1 ;;
esac

say "2/4 konfigurieren (mingw-w64, POSIX-Threads)"
# A build of the same recipe that was cut short goes on where it stopped.
build=$work/build
if [ "$(cat "$build/velmar-recipe" 2>/dev/null)" != "$stamp_wanted" ]; then
    rm -rf "$build"
fi
cmake -S "$srcdir" -B "$build" -G Ninja -Wno-dev "${qt_options[@]}" \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
    -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_CXX_COMPILER=$host-g++-posix \
    -DCMAKE_RC_COMPILER=$host-windres \
    -DCMAKE_FIND_ROOT_PATH=/usr/$host \
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
    -DCMAKE_INSTALL_PREFIX="$kit.new" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    > "$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
echo "$stamp_wanted" > "$build/velmar-recipe"

say "3/4 bauen ($jobs Jobs, beim ersten Mal 45 bis 70 Minuten; Protokoll $work/build.log)"
cmake --build "$build" -j "$jobs" > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }

# Installed beside the old kit, then swapped: a broken build never leaves
# half a kit behind.
say "4/4 installieren nach $kit"
rm -rf "$kit.new"
cmake --install "$build" > "$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
cp "$srcdir/LICENSES/LGPL-3.0-only.txt" "$srcdir/LICENSES/GPL-3.0-only.txt" "$kit.new/"
cp "$srcdir/.velmar-source-package" "$kit.new/velmar-source-package"
echo "$stamp_wanted" > "$kit.new/velmar-kit.stamp"
rm -rf "$kit"
mv "$kit.new" "$kit"
say "fertig: $kit"
echo "$kit"
