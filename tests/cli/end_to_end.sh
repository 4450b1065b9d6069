#!/bin/bash
# Runs the real velmar-cli: end_to_end.sh MODE CLI EXAMPLES_DIR VERSION
# VELMAR_EMULATOR (wine for the Windows build) runs CLI when set; the CR of
# the Windows console's line ends is then dropped from what it prints.
set -u
mode=$1 cli=$2 examples=$3 version=$4
if [ -n "${VELMAR_EMULATOR:-}" ]; then
    real_cli=$cli
    cli=run_emulated
    run_emulated() {
        local code
        "$VELMAR_EMULATOR" "$real_cli" "$@" >"$tmp/raw_out" 2>"$tmp/raw_err"
        code=$?
        tr -d '\r' <"$tmp/raw_out"
        tr -d '\r' <"$tmp/raw_err" >&2
        return $code
    }
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect CODE STDOUT_LAST_LINE STDERR -- ARGS...: runs the program and checks
# its exit code, the last stdout line and the whole of stderr.
expect() {
    local code=$1 last=$2 err=$3
    shift 4
    "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    [ "$got" -eq "$code" ] || fail "$*: exit $got, expected $code"
    [ "$(tail -n 1 "$tmp/out")" = "$last" ] || fail "$*: stdout '$(tail -n 1 "$tmp/out")'"
    [ "$(cat "$tmp/err")" = "$err" ] || fail "$*: stderr '$(cat "$tmp/err")'"
}

# The import file that a generated block of N fields must give: one message
# per field, numbered by the field's name (its first four digits), with the
# placeholder comment as text.
expected_import() {
    local n=$1 k number
    for ((k = 0; k < n; k++)); do
        printf -v number '%04d' $(((k ^ 8) + 1))
        printf ':N: %s\r\n:T: "res %s"\r\n' "${number:0:4}" "$number"
    done
}

case $mode in
generate_convert)
    # A block without fields gives no message: refused, nothing written.
    expect 0 "$tmp/db0.awl  Datei wurde erzeugt" "" -- generate --name "Störungen 0" --length 0 "$tmp/db0.awl"
    expect 2 "" "$tmp/db0.awl: keine Meldung: keine Zeile der Deklaration hat einen Kommentar mit //, jede Meldung ist einer. Nichts geschrieben." \
        -- convert "$tmp/db0.awl"
    [ -e "$tmp/db0.txt" ] && fail "a block without fields gave an import file"
    for n in 1 16 20 9991; do
        db=$tmp/db$n.awl
        expect 0 "$db  Datei wurde erzeugt" "" -- generate --name "Störungen $n" --length "$n" "$db"
        expect 0 "Konvertierung beendet, $n Meldungen geschrieben." "" -- convert "$db"
        expected_import "$n" >"$tmp/expected"
        cmp "$tmp/expected" "$tmp/db$n.txt" || fail "import of $n fields"
    done
    # One more would be Stoer_10000, read back as 1000.
    expect 1 "" "'9992' ist zu groß: Ein DB mit mehr als 9991 Meldungen enthält das Feld Stoer_10000, das die Umwandlung als Nummer 1000 liest (höchstens 9991)." \
        -- generate --name DB1 --length 9992 "$tmp/db9992.awl"
    head -c 22 "$tmp/db1.awl" | cmp - <(printf 'DATA_BLOCK St\xf6rungen 1') || fail "block name in cp1252"
    ;;
exit_codes)
    expect 0 "velmar-cli $version" "" -- --version
    expect 1 "" "Quelldatei $tmp/fehlt.awl existiert nicht!" -- convert "$tmp/fehlt.awl" -o "$tmp/x.txt"
    expect 0 "$tmp/db.awl  Datei wurde erzeugt" "" -- generate --name DB1 --length " 32" "$tmp/db.awl"
    expect 1 "" "Konvertierung beendet mit code=-1
Die Importdatei ist ein Ordner." -- convert "$tmp/db.awl" -o "$tmp"
    expect 1 "" "$tmp/db.awl existiert schon, Überschreiben mit --force" -- \
        generate --name DB1 --length 16 "$tmp/db.awl"
    expect 1 "" "'-x' ist kein gültiger Integerwert." -- generate --name DB1 --length -x "$tmp/neu.awl"
    [ -e "$tmp/neu.awl" ] && fail "invalid length wrote a file"
    "$cli" convert "$tmp/db.awl" "$tmp/db.awl" -o "$tmp/x.txt" >"$tmp/out" 2>"$tmp/err"
    [ $? -eq 2 ] || fail "-o with two sources: exit code"
    [ -s "$tmp/out" ] && fail "-o with two sources: stdout"
    grep -q '^Aufruf: velmar-cli convert' "$tmp/err" || fail "-o with two sources: no usage"
    "$cli" >/dev/null 2>&1
    [ $? -eq 2 ] || fail "no arguments: exit code"
    ;;
examples)
    found=0
    # Every sample source beside the import file it must give (same name, ".txt").
    for source in "$examples"/*.*; do
        expected=${source%.*}.txt
        [ "$source" != "$expected" ] && [ -f "$source" ] && [ -f "$expected" ] || continue
        found=1
        "$cli" convert "$source" -o "$tmp/import.txt" >"$tmp/out" 2>"$tmp/err" || fail "$source: $(cat "$tmp/err")"
        cmp "$expected" "$tmp/import.txt" || fail "$source gives another import file"
        count=$(grep -c '^:N: ' "$expected")
        [ "$(tail -n 1 "$tmp/out")" = "Konvertierung beendet, $count Meldungen geschrieben." ] ||
            fail "$source: $(tail -n 1 "$tmp/out")"
    done
    [ $found -eq 1 ] || fail "no example with its import file in $examples"
    ;;
streams)
    # Standard output as the import: exactly the import bytes, the report on
    # stderr; through a pipe and into a file.
    source=$examples/DB13.AWL
    done_line="Konvertierung beendet, $(grep -c '^:N: ' "$examples/DB13.txt") Meldungen geschrieben."
    for name in - /dev/stdout; do
        rm -f "$tmp/piped" "$tmp/redirected"
        "$cli" convert "$source" -o "$name" 2>"$tmp/err" | cat >"$tmp/piped"
        cmp "$examples/DB13.txt" "$tmp/piped" || fail "-o $name through a pipe"
        [ "$(cat "$tmp/err")" = "$done_line" ] || fail "-o $name: stderr '$(cat "$tmp/err")'"
        "$cli" convert "$source" -o "$name" >"$tmp/redirected" 2>"$tmp/err" || fail "-o $name into a file"
        cmp "$examples/DB13.txt" "$tmp/redirected" || fail "-o $name into a file: bytes"
        [ "$(cat "$tmp/err")" = "$done_line" ] || fail "-o $name into a file: stderr"
    done
    # The import bytes after the --check report, which goes to stderr too.
    "$cli" convert --check "$source" -o - >"$tmp/checked" 2>"$tmp/err" || fail "--check -o -"
    cmp "$examples/DB13.txt" "$tmp/checked" || fail "--check -o -: bytes"

    # A FIFO as source is read as cat reads it: the conversion waits for the
    # writer that comes later.
    mkfifo "$tmp/fifo.awl"
    "$cli" convert "$tmp/fifo.awl" -o "$tmp/fifo.txt" >"$tmp/out" 2>"$tmp/err" &
    converter=$!
    sleep 0.3
    cat "$source" >"$tmp/fifo.awl"
    wait $converter || fail "FIFO source: exit code, $(cat "$tmp/err")"
    cmp "$examples/DB13.txt" "$tmp/fifo.txt" || fail "FIFO source: bytes"
    [ "$(cat "$tmp/out")" = "$done_line" ] || fail "FIFO source: '$(cat "$tmp/out")'"

    # A report that cannot be written is a failure.
    printf '  STRUCT\r\n   Stoer_0009 : BOOL ; //Text\r\n  END_STRUCT ;\r\n' >"$tmp/clean.awl"
    full="velmar-cli: Schreiben auf die Standardausgabe fehlgeschlagen."
    for args in "--version" "--help" "convert $tmp/clean.awl" "check $tmp/clean.awl" \
        "check --format=json $tmp/clean.awl" "generate --force --name DB1 --length 16 $tmp/neu.awl"; do
        # shellcheck disable=SC2086 # the words are the arguments
        "$cli" $args >/dev/full 2>"$tmp/err"
        got=$?
        [ $got -eq 1 ] || fail "$args >/dev/full: exit $got"
        [ "$(cat "$tmp/err")" = "$full" ] || fail "$args >/dev/full: stderr '$(cat "$tmp/err")'"
    done
    tr -d '\r' <"$tmp/clean.awl" >"$tmp/lf.awl"
    "$cli" convert "$tmp/lf.awl" >/dev/null 2>/dev/full
    [ $? -eq 2 ] || fail "refusal to 2>/dev/full: exit code"
    # A reader that ends early (| head -1) stops the export by SIGPIPE while
    # it writes its notes (more than a pipe holds): no temporary file left,
    # the old table kept.
    if "$cli" export --help >/dev/null 2>&1; then
        {
            printf 'DATA_BLOCK DB 13\r\n  STRUCT\r\n'
            for i in $(seq 1000 5999); do printf '   Stoer_%04d : BOOL ; //Neu %d\r\n' "$i" "$i"; done
            printf '  END_STRUCT ;\r\n'
        } >"$tmp/viel.awl"
        {
            printf 'Nummer;Text;Zeile;Baustein;Text [en-US];Klasse;Zu pr\xc3\xbcfen\r\n'
            for i in $(seq 1000 5999); do printf '%04d;Alt %d;;DB 13;Old %d;;\r\n' "$i" "$i" "$i"; done
        } >"$tmp/liste.csv"
        printf 'alt\n' >"$tmp/viel.json"
        "$cli" export --texts "$tmp/liste.csv" "$tmp/viel.awl" -o "$tmp/viel.json" 2>&1 | head -1 >/dev/null
        ls -A "$tmp" | grep -q '\.tmp$' && fail "export into a closed pipe: a temporary file was left behind"
        [ "$(cat "$tmp/viel.json")" = alt ] || fail "export into a closed pipe: the old table changed"
    fi
    ;;
limits)
    # An endless line: convert streams it in pieces and keeps reading within
    # the memory limit until stopped; check refuses it with its line.
    # (A sanitizer build cannot start under such a limit; the braces keep the
    # shell's report of its abort quiet.)
    if { (ulimit -v 400000 && "$cli" --version) >/dev/null 2>&1; } 2>/dev/null; then
        (ulimit -v 400000 && exec timeout 2 "$cli" convert /dev/zero -o "$tmp/zero.txt") >/dev/null 2>"$tmp/err"
        got=$?
        [ $got -eq 124 ] || fail "convert /dev/zero under ulimit -v: exit $got, '$(cat "$tmp/err")'"
        (ulimit -v 400000 && exec "$cli" check /dev/zero) >/dev/null 2>"$tmp/err"
        got=$?
        [ $got -eq 1 ] || fail "check /dev/zero under ulimit -v: exit $got"
        [ "$(cat "$tmp/err")" = "/dev/zero: Zeile 1: Zeile länger als 1 MiB" ] ||
            fail "check /dev/zero under ulimit -v: '$(cat "$tmp/err")'"
    else
        echo "ulimit -v not usable here (sanitizer build?): memory limit not tried"
    fi

    # A file-size limit is an I/O error (EFBIG, 27), not a killed program; the
    # import file that was there stays as it was.
    {
        printf '  STRUCT\r\n'
        for ((i = 0; i < 20000; i++)); do
            printf '   Stoer_0001 : BOOL ; //F\xf6rderband %05d Motorschutz ausgel\xf6st\r\n' $i
        done
    } >"$tmp/big.awl"
    printf 'alter Inhalt\r\n' >"$tmp/big.txt"
    (ulimit -f 200 && exec "$cli" convert "$tmp/big.awl" -o "$tmp/big.txt") >"$tmp/out" 2>"$tmp/err"
    got=$?
    [ $got -eq 1 ] || fail "convert under ulimit -f: exit $got"
    [ "$(cat "$tmp/err")" = "E/A-Fehler 27." ] || fail "convert under ulimit -f: '$(cat "$tmp/err")'"
    [ "$(cat "$tmp/big.txt")" = $'alter Inhalt\r' ] || fail "convert under ulimit -f: old import changed"
    (ulimit -f 200 && exec "$cli" generate --name DB1 --length 9991 "$tmp/gross.awl") >"$tmp/out" 2>"$tmp/err"
    got=$?
    [ $got -eq 1 ] || fail "generate under ulimit -f: exit $got"
    [ "$(cat "$tmp/err")" = "Fehler : Schreiben fehlgeschlagen" ] || fail "generate under ulimit -f: '$(cat "$tmp/err")'"
    ls -A "$tmp" | grep -q '\.tmp$' && fail "a temporary file was left behind"
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
[ $failures -eq 0 ]
