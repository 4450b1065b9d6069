#!/usr/bin/env bash
# Builds the libraries of the message list for 64-bit Windows with Debian's
# mingw-w64, from Debian's own source packages, as static libraries with
# pkg-config files: minizip (from zlib's source, as Debian's libminizip),
# libxlsxwriter (on that minizip), expat, and libcsv as a DLL. zlib itself is
# Debian's libz-mingw-w64-dev.
#   scripts/windows_libs.sh [JOBS]       prints the prefix on its last line
#   VELMAR_QT_KIT_CACHE=DIR              cache folder (default ~/.cache/velmar)
# A prefix that is there is reused; a change of this script rebuilds it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/debian_source.sh"
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
cache=${VELMAR_QT_KIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmar}
prefix=$cache/mingw64-libs
work=$cache/mingw64-libs-work
stamp_wanted=$(cat "$here/windows_libs.sh" "$here/debian_source.sh" | sha256sum | cut -d' ' -f1)
say() { printf '== Windows-Bibliotheken: %s\n' "$*" >&2; }

if [ -f "$prefix/velmar-libs.stamp" ] && [ "$(cat "$prefix/velmar-libs.stamp")" = "$stamp_wanted" ]; then
    say "vorhanden in $prefix"
    echo "$prefix"
    exit 0
fi

host=x86_64-w64-mingw32
cc=$host-gcc-posix
ar=$host-ar
cflags="-O2 -I$prefix.new/include"
rm -rf "$prefix.new"
mkdir -p "$prefix.new/include/minizip" "$prefix.new/lib/pkgconfig" "$work"
cross=(-G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
       -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$host-g++-posix -DCMAKE_RC_COMPILER=$host-windres
       "-DCMAKE_FIND_ROOT_PATH=/usr/$host;$prefix.new"
       -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
       -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
       -DCMAKE_INSTALL_PREFIX="$prefix.new" -DBUILD_SHARED_LIBS=OFF)

say "1/5 Quellpakete holen (zlib, libxlsxwriter, expat, libcsv)"
for package in zlib libxlsxwriter expat libcsv; do
    velmar_debian_source "$package" "$work" "$work/src/$package"
    cat "$work/src/$package/.velmar-source-package"
done > "$work/source-packages"

say "2/5 minizip"
rm -rf "$work/obj"; mkdir -p "$work/obj"
minizip=$work/src/zlib/contrib/minizip
for file in ioapi unzip zip iowin32; do
    $cc $cflags -c "$minizip/$file.c" -o "$work/obj/$file.o"
done
$ar rcs "$prefix.new/lib/libminizip.a" "$work"/obj/{ioapi,unzip,zip,iowin32}.o
cp "$minizip"/{ioapi,unzip,zip,iowin32,crypt}.h "$prefix.new/include/minizip/"
# libxlsxwriter's FindMINIZIP reads the version from a zlib.h beside it.
cp /usr/$host/include/{zlib,zconf}.h "$prefix.new/include/"
cat > "$prefix.new/lib/pkgconfig/minizip.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib
Name: minizip
Description: zip and unzip on zlib (Debian's zlib source, contrib/minizip)
Version: 1.2.13
Cflags: -I\${includedir}/minizip
Libs: -L\${libdir} -lminizip -lz
PC

say "3/5 libxlsxwriter"
# Its FindMINIZIP looks for minizip/zip.h; the bundled MD5 stands in for
# OpenSSL's, which the mingw build does not have.
cmake -S "$work/src/libxlsxwriter" -B "$work/build-xlsxwriter" "${cross[@]}" \
    -DUSE_SYSTEM_MINIZIP=ON -DMINIZIP_ROOT="$prefix.new" \
    -DZLIB_LIBRARY=/usr/$host/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$host/include >"$work/xlsxwriter.log" 2>&1 &&
cmake --build "$work/build-xlsxwriter" -j "$jobs" >>"$work/xlsxwriter.log" 2>&1 &&
cmake --install "$work/build-xlsxwriter" >>"$work/xlsxwriter.log" 2>&1 ||
    { tail -n 30 "$work/xlsxwriter.log" >&2; exit 1; }
cat > "$prefix.new/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib
Name: xlsxwriter
Description: A C library for creating Excel XLSX files (static, mingw-w64)
Version: 1.1.4
Cflags: -I\${includedir}
Libs: -L\${libdir} -lxlsxwriter -lminizip -lz
PC

say "4/5 expat"
# Without DTDs, which a workbook has none of; Debian's patched source does
# not compile with them under CMake (XML_DTD defined empty).
cmake -S "$work/src/expat/expat" -B "$work/build-expat" "${cross[@]}" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=ON >"$work/expat.log" 2>&1 &&
cmake --build "$work/build-expat" -j "$jobs" >>"$work/expat.log" 2>&1 &&
cmake --install "$work/build-expat" >>"$work/expat.log" 2>&1 ||
    { tail -n 30 "$work/expat.log" >&2; exit 1; }
expat_lib=$(cd "$prefix.new/lib" && ls libexpat*.a | head -n 1)
cat > "$prefix.new/lib/pkgconfig/expat.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib
Name: expat
Description: XML parser (static, mingw-w64)
Version: 2.5.0
Cflags: -I\${includedir} -DXML_STATIC
Libs: \${libdir}/$expat_lib
PC

say "5/5 libcsv"
# A DLL, as libcsv is under the LGPL: a user may put in another build of it.
mkdir -p "$prefix.new/bin"
$cc $cflags -c "$work/src/libcsv/libcsv.c" -o "$work/obj/libcsv.o"
$cc -shared -static-libgcc -o "$prefix.new/bin/libcsv.dll" "$work/obj/libcsv.o" \
    -Wl,--out-implib,"$prefix.new/lib/libcsv.dll.a"
cp "$work/src/libcsv/csv.h" "$prefix.new/include/"

# The licences, for the zip.
mkdir -p "$prefix.new/licenses"
cp "$work/src/libxlsxwriter/License.txt" "$prefix.new/licenses/libxlsxwriter.txt"
cp "$work/src/expat/COPYING" "$prefix.new/licenses/expat.txt"
cp "$work/src/libcsv/COPYING.LESSER" "$prefix.new/licenses/libcsv.txt"
sed -n '/Copyright/,/^$/p;/This software is provided/,$p' "$work/src/zlib/zlib.h" | head -n 30 > "$prefix.new/licenses/zlib-minizip.txt" || true
cp "$work/source-packages" "$prefix.new/velmar-source-packages"
echo "$stamp_wanted" > "$prefix.new/velmar-libs.stamp"
rm -rf "$prefix"
mv "$prefix.new" "$prefix"
# pkg-config files name the prefix's final place.
say "fertig: $prefix"
echo "$prefix"
