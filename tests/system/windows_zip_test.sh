#!/usr/bin/env bash
# The Windows zip holds what a user needs and nothing else, its texts end in
# CR LF, and the velmar-cli.exe in it converts the example it carries:
#   windows_zip_test.sh BUILD_WINDOWS_DIR
set -euo pipefail
build=$1
zip=$(ls "$build"/velmar-cli-*-win64.zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" -d "$tmp"
top=$(basename "$zip" .zip)
cd "$tmp/$top"
expected="LICENSE.txt LIESMICH.txt examples/DB13.AWL examples/DB13.txt velmar-cli.exe"
got=$(find . -type f | sed 's|^\./||' | sort | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$expected" ] || { echo "zip holds: $got"; exit 1; }
for text in LICENSE.txt LIESMICH.txt; do
    if tr -d '\r' <"$text" | cmp -s - "$text" || grep -q $'[^\r]$' "$text"; then
        echo "$text: not all lines end in CR LF"; exit 1
    fi
done
grep -q "Copyright (c) 2026 the Velmar authors" LICENSE.txt
if x86_64-w64-mingw32-objdump -p velmar-cli.exe | grep 'DLL Name' | grep -viq 'kernel32\|msvcrt'; then
    echo "velmar-cli.exe needs DLLs beyond the system's:"; x86_64-w64-mingw32-objdump -p velmar-cli.exe | grep 'DLL Name'
    exit 1
fi
wine velmar-cli.exe convert 'examples\DB13.AWL' -o DB13.txt >/dev/null
cmp DB13.txt examples/DB13.txt
echo "$zip: in Ordnung"
