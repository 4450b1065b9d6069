#!/usr/bin/env bash
# The Windows zip holds what a user needs and nothing else, every DLL its
# programs load beyond the system's lies in it, its texts end in CR LF, and
# the programs in it work from the unpacked folder: velmar-cli.exe converts
# the example it carries, and Velmar.exe does the same through its window
# on Xvfb (windows_real_window_test.sh):
#   windows_zip_test.sh BUILD_WINDOWS_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
zip=$(ls "$build"/velmar-*-win64.zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" -d "$tmp"
top=$(basename "$zip" .zip)
cd "$tmp/$top"
expected="LICENSE.txt LIESMICH.txt Lizenzen/Bibliotheken.txt Lizenzen/GPL-3.0-only.txt
Lizenzen/LGPL-3.0-only.txt Lizenzen/Qt.txt Lizenzen/expat.txt Lizenzen/libcsv.txt
Lizenzen/libxlsxwriter.txt Lizenzen/zlib-minizip.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
Velmar.exe examples/DB13.AWL examples/DB13.txt examples/DB14.AWL examples/DB14.txt
libcsv.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll
platforms/qwindows.dll styles/qwindowsvistastyle.dll velmar-cli.exe velmar_xlsx.dll"
expected=$(echo $expected)
got=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$expected" ] || { echo "zip holds: $got"; echo "expected:  $expected"; exit 1; }
for text in LICENSE.txt LIESMICH.txt Lizenzen/*.txt; do
    if tr -d '\r' <"$text" | cmp -s - "$text" || grep -q $'[^\r]$' "$text"; then
        echo "$text: not all lines end in CR LF"; exit 1
    fi
done
grep -q "Copyright (c) 2026 the Velmar authors" LICENSE.txt
grep -q "qt6-base_6.4.2" Lizenzen/Qt.txt
# Every DLL that is not the system's comes with the zip. Wine brings some
# that Windows has not (zlib1.dll): only Windows' own count as the system's.
system_dlls=" advapi32 authz comdlg32 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt "
system_dlls+="netapi32 ole32 oleaut32 shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32 "
for binary in *.exe *.dll platforms/*.dll styles/*.dll; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
        name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.[dD][lL][lL]}")
        case $name in api-ms-win-*) continue ;; esac
        [[ $system_dlls == *" $name "* ]] || [ -f "$dll" ] ||
            { echo "$binary needs $dll, which is neither Windows' own nor in the zip"; exit 1; }
    done
done
# Stripped, the DLLs of Qt and the compiler too (libstdc++-6.dll was 23.7 MB
# with its debug sections).
for binary in *.exe *.dll platforms/*.dll styles/*.dll; do
    if x86_64-w64-mingw32-objdump -h "$binary" | grep '\.debug_' >/dev/null; then
        echo "$binary: not stripped"; exit 1
    fi
done
# Explorer's "Details" of Velmar's own binaries: a version resource (RT_VERSION, 16)
# with the product, the version and the author of the build (Explorer shows
# the copyright line, not the company).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
author=$(sed -n 's/^VELMAR_AUTHOR:[A-Z]*=//p' "$build/CMakeCache.txt")
for binary in Velmar.exe velmar-cli.exe velmar_xlsx.dll; do
    x86_64-w64-mingw32-objdump -p "$binary" | sed -n '/Resource Directory section/,$p' |
        grep 'Entry: ID: 0x000010' >/dev/null || { echo "$binary: no version resource"; exit 1; }
    strings=$(wrestool -x --raw -t 16 "$binary" | python3 "$here/version_strings.py")
    for line in "ProductName=Velmar" "ProductVersion=$version" "FileVersion=$version" \
        "FileVersionNumber=$version.0" "OriginalFilename=$binary" "CompanyName=$author" \
        "LegalCopyright=© $author, MIT-Lizenz, siehe LICENSE.txt"; do
        grep -qxF "$line" <<<"$strings" || { echo "$binary: no $line in its version resource:"; echo "$strings"; exit 1; }
    done
    grep -q '^FileDescription=.' <<<"$strings" || { echo "$binary: no description"; exit 1; }
done
# The command line needs none of them but libcsv: it runs alone.
if x86_64-w64-mingw32-objdump -p velmar-cli.exe | sed -n 's/^\s*DLL Name: //p' |
        grep -vi '^kernel32\|^msvcrt\|^shell32\|^libcsv' >/dev/null; then
    echo "velmar-cli.exe needs DLLs beyond the system's and libcsv:"
    x86_64-w64-mingw32-objdump -p velmar-cli.exe | grep 'DLL Name'
    exit 1
fi
wine velmar-cli.exe convert 'examples\DB13.AWL' -o DB13.txt >/dev/null
cmp DB13.txt examples/DB13.txt
wine velmar-cli.exe export --format xlsx 'examples\DB13.AWL' -o DB13.xlsx >/dev/null
unzip -l DB13.xlsx | grep 'xl/worksheets/sheet1.xml' >/dev/null
echo "$zip: Inhalt in Ordnung"

bash "$here/real_window_test.sh" "$tmp/$top/Velmar.exe" "$tmp/$top/examples" "$build/real_window" wine
