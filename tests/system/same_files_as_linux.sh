#!/usr/bin/env bash
# The Windows velmar-cli under an emulator writes byte for byte the files of
# the Linux velmar-cli, and says the same:
#   same_files_as_linux.sh LINUX_CLI WINDOWS_CLI EMULATOR EXAMPLES_DIR
# Each program works in a folder of its own with the same relative names;
# the CR of the Windows console's line ends is dropped before comparing.
set -u
linux=$1 windows=$2 emulator=$3 examples=$4
if ! "$emulator" cmd /c exit 0 >/dev/null 2>&1; then
    # ./test.sh installs the emulator (VELMAR_REQUIRE_TOOLS=1): a failure there.
    [ "${VELMAR_REQUIRE_TOOLS:-0}" = 1 ] && { echo "FAIL: $emulator startet nicht" >&2; exit 1; }
    echo "$emulator startet nicht: Vergleich übersprungen"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/linux" "$tmp/windows"
failures=0 steps=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# both ARGS...: runs both programs on the same arguments in their folders and
# compares exit code, stdout and stderr.
both() {
    steps=$((steps + 1))
    (cd "$tmp/linux" && "$linux" "$@" >../linux.out 2>../linux.err)
    local lcode=$?
    (cd "$tmp/windows" && "$emulator" "$windows" "$@" >../windows.raw 2>../windows.rawerr)
    local wcode=$?
    tr -d '\r' <"$tmp/windows.raw" >"$tmp/windows.out"
    tr -d '\r' <"$tmp/windows.rawerr" >"$tmp/windows.err"
    [ "$lcode" -eq "$wcode" ] || fail "$*: exit $lcode (Linux) vs $wcode (Windows)"
    cmp -s "$tmp/linux.out" "$tmp/windows.out" ||
        fail "$*: stdout differs: $(diff "$tmp/linux.out" "$tmp/windows.out" | head -5)"
    cmp -s "$tmp/linux.err" "$tmp/windows.err" ||
        fail "$*: stderr differs: $(diff "$tmp/linux.err" "$tmp/windows.err" | head -5)"
}

for side in linux windows; do
    cp "$examples"/*.AWL "$tmp/$side/"
done
for source in "$examples"/*.AWL; do
    name=$(basename "$source")
    both convert "$name" -o "import-$name.txt"
    both convert --check "$name" -o "checked-$name.txt"
    both check "$name"
    both check --format=json "$name"
done
# Several sources, each to its own ".txt".
both convert $(cd "$tmp/linux" && ls *.AWL)
for n in 0 1 16 20 9992; do
    both generate --name "DB$n" --length "$n" "gen$n.awl"
    both convert "gen$n.awl"
    both check "gen$n.awl"
done
both generate --name "Störungen Förderband" --length 16 umlaut.awl
both generate --name= --length 8 leer.awl
both generate --name DB1 --length 8 leer.awl           # exists: refused
both generate --force --name DB1 --length " 32" leer.awl
both generate --name DB1 --length -x falsch.awl
both convert fehlt.awl -o fehlt.txt
# A name outside code page 1252 is found as it is, not as "?mega".
cp "$tmp/linux/DB13.AWL" "$tmp/linux/Ωmega.AWL"
cp "$tmp/windows/DB13.AWL" "$tmp/windows/Ωmega.AWL"
both convert Ωmega.AWL
both check Ωmega.AWL

# The message list, where the build has it: tables out and back in.
if "$linux" export --help >/dev/null 2>&1; then
    for format in csv json; do
        both export --format "$format" DB13.AWL DB14.AWL -o "liste.$format"
    done
    both export --format xlsx DB13.AWL DB14.AWL -o liste.xlsx
    both export DB13.AWL
    both generate --name DB13 --texts DB13.csv aus-tabelle.awl
    both diff DB13.AWL aus-tabelle.awl
    both diff gen16.awl DB13.AWL
fi

# cmd.exe leaves a pattern to the program: the Windows velmar-cli expands
# it as the shell does for the Linux one.
mkdir "$tmp/linux/muster" "$tmp/windows/muster"
cp "$examples"/*.AWL "$tmp/linux/muster/"
cp "$examples"/*.AWL "$tmp/windows/muster/"
steps=$((steps + 1))
(cd "$tmp/linux/muster" && "$linux" convert *.AWL >../../linux.out 2>&1)
(cd "$tmp/windows/muster" && "$emulator" "$windows" convert '*.AWL' 2>&1 | tr -d '\r' >../../windows.out)
cmp -s "$tmp/linux.out" "$tmp/windows.out" ||
    fail "convert *.AWL: $(diff "$tmp/linux.out" "$tmp/windows.out" | head -5)"

# Every file the two wrote, byte for byte.
(cd "$tmp/linux" && ls) >"$tmp/linux.files"
(cd "$tmp/windows" && ls) >"$tmp/windows.files"
cmp -s "$tmp/linux.files" "$tmp/windows.files" ||
    fail "other files: $(diff "$tmp/linux.files" "$tmp/windows.files" | head -5)"
while read -r file; do
    if [ -d "$tmp/linux/$file" ]; then
        diff -r "$tmp/linux/$file" "$tmp/windows/$file" >/dev/null || fail "$file/ differs"
    elif [[ $file == *.xlsx ]]; then
        # A workbook carries the time it was made: every part but that time.
        for side in linux windows; do
            mkdir -p "$tmp/unzip-$side" && unzip -qo "$tmp/$side/$file" -d "$tmp/unzip-$side/$file"
            sed -i 's#<dcterms:\(created\|modified\)[^<]*</dcterms:[a-z]*>##g' "$tmp/unzip-$side/$file/docProps/core.xml"
        done
        diff -r "$tmp/unzip-linux/$file" "$tmp/unzip-windows/$file" >/dev/null || fail "$file differs"
    else
        cmp "$tmp/linux/$file" "$tmp/windows/$file" || fail "$file differs"
    fi
done <"$tmp/linux.files"
echo "$steps Aufrufe, $(wc -l <"$tmp/linux.files") Dateien verglichen"
[ $failures -eq 0 ]
