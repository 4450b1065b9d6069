#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it from there:
#   install_test.sh CMAKE BUILD_DIR EXAMPLES_DIR VERSION gui|nogui
# Checks the file layout, the desktop entry against the MIME type and the
# icon, the man page, that the installed programs find their libraries, and
# runs velmar-cli --version and a conversion from the prefix.
set -u
cmake=$1 build=$2 examples=$3 version=$4 gui=$5
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# A missing tool skips its checks, but fails them with VELMAR_REQUIRE_TOOLS=1
# (./test.sh, which installs it).
missing() {
    if [ "${VELMAR_REQUIRE_TOOLS:-0}" = 1 ]; then
        fail "$1 is missing"
    else
        echo "SKIP: $1 is missing: $2 not checked"
    fi
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
    cat "$prefix/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

share=$prefix/share
expected=(bin/velmar-cli lib/velmar/modules/velmar_xlsx.so)
[ -e "$share/man/man1/velmar-cli.1.gz" ] || expected+=(share/man/man1/velmar-cli.1)
if [ "$gui" = gui ]; then
    expected+=(bin/Velmar share/applications/velmar.desktop
               share/icons/hicolor/scalable/apps/velmar.svg share/mime/packages/velmar-awl.xml)
fi
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in "$prefix"/bin/* "$prefix"/lib/velmar/modules/*; do
    [[ -x "$program" || "$program" == *.so ]] || fail "not executable: $program"
    if ldd "$program" 2>/dev/null | grep -q 'not found'; then
        fail "missing libraries: $(ldd "$program" | grep 'not found' | tr -s ' \t\n' ' ')"
    fi
done

# The programs, run from the prefix in a folder of their own.
cli=$prefix/bin/velmar-cli
[ "$("$cli" --version)" = "velmar-cli $version" ] || fail "--version: '$("$cli" --version 2>&1)'"
work=$prefix/work
mkdir -p "$work"
cp "$examples/DB13.AWL" "$work/Quelle DB13.AWL"
out=$(cd "$work" && "$cli" convert "Quelle DB13.AWL" -o "Import DB13.txt" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "convert: exit $status: $out"
[ "$(tail -n 1 <<<"$out")" = "Konvertierung beendet, 64 Meldungen geschrieben." ] ||
    fail "convert: last line '$(tail -n 1 <<<"$out")'"
cmp -s "$examples/DB13.txt" "$work/Import DB13.txt" || fail "convert: import file differs from DB13.txt"
out=$("$cli" generate --name "Störungen" --length 20 "$work/neu.awl" 2>&1) || fail "generate: $out"
out=$("$cli" convert "$work/neu.awl" 2>&1) || fail "convert of the generated block: $out"
[ "$(grep -c '^:N: ' "$work/neu.txt")" = 20 ] || fail "generated block: not 20 messages"
out=$("$cli" export --format xlsx "$work/Quelle DB13.AWL" 2>&1) || fail "export to xlsx (the module): $out"
[ "$(head -c 2 "$work/Quelle DB13.xlsx")" = PK ] || fail "export to xlsx: no workbook"

# The man pages render without complaint (their tables through tbl, as man
# does) and name the version; each tells what it is about.
man_pages=("velmar-cli:convert")
[ "$gui" = gui ] && man_pages+=("Velmar:Hauptfenster")
for entry in "${man_pages[@]}"; do
    name=${entry%%:*} topic=${entry#*:}
    man_page=$share/man/man1/$name.1.gz
    [ -e "$man_page" ] || man_page=$share/man/man1/$name.1
    if [ ! -e "$man_page" ]; then
        fail "not installed: man page of $name"
    elif command -v groff >/dev/null 2>&1; then
        page=$(zcat -f "$man_page")
        warnings=$(groff -man -t -Tutf8 -K utf8 -ww -z <<<"$page" 2>&1)
        [ -z "$warnings" ] || fail "man page of $name: $warnings"
        text=$(groff -man -t -Tutf8 -K utf8 <<<"$page" 2>/dev/null)
        grep -q "Velmar $version" <<<"$text" || fail "man page of $name: no version"
        grep -q "$topic" <<<"$text" || fail "man page of $name: no $topic"
    else
        missing groff "the man page of $name"
    fi
done
[ -f "$share/doc/velmar/copyright" ] || fail "not installed: share/doc/velmar/copyright"

# The desktop entry names an installed program, the installed icon and the
# MIME type that the installed definition gives to *.awl.
if [ "$gui" = gui ]; then
    entry=$share/applications/velmar.desktop
    key() { sed -n "s/^$1=//p" "$entry"; }
    [ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "desktop entry: no group header"
    [ "$(key Type)" = Application ] || fail "desktop entry: Type"
    [ "$(key Name)" = Velmar ] || fail "desktop entry: Name"
    grep -q '[äöüÄÖÜß]' <<<"$(key GenericName)$(key Comment)" || fail "desktop entry: no German text"
    exec_program=$(key Exec | cut -d' ' -f1)
    [ -x "$prefix/bin/$exec_program" ] || fail "desktop entry: Exec '$exec_program' not installed"
    [ -f "$share/icons/hicolor/scalable/apps/$(key Icon).svg" ] || fail "desktop entry: Icon"
    grep -Eq '(^|;)Development;' <<<"$(key Categories)" || fail "desktop entry: Categories"
    grep -Eq '(^|;)Engineering;' <<<"$(key Categories)" || fail "desktop entry: Categories"
    mime=$(key MimeType)
    [ "$mime" = "text/x-awl;" ] || fail "desktop entry: MimeType '$mime'"
    xml=$share/mime/packages/velmar-awl.xml
    grep -q "<mime-type type=\"${mime%;}\">" "$xml" || fail "MIME definition: no ${mime%;}"
    grep -q 'pattern="\*\.awl"' "$xml" || fail "MIME definition: no *.awl"
    grep -q 'pattern="\*\.AWL"' "$xml" || fail "MIME definition: no *.AWL"
    if command -v xmllint >/dev/null 2>&1; then
        xmllint --noout "$xml" "$share/icons/hicolor/scalable/apps/velmar.svg" || fail "XML not well-formed"
    else
        missing xmllint "the MIME definition and the icon"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed into a temporary prefix; velmar-cli $version and a conversion ran from there"
