#!/bin/bash
# Runs one corpus of commands with two builds of velmar-cli and compares what
# each does: exit code, stdout, stderr and every file written, byte for byte
# (a workbook part by part; the document dates and an alarm or tag file's export
# time left out). Each command runs
# in a scratch folder of its own per build; the inputs are written once into
# a shared read-only folder (examples, fuzz seeds, tables and lists made here,
# files the old build exports for reading back).
#
#   scripts/compare_cli.sh OLD_CLI NEW_CLI [DIR...]
#
# Every file under each DIR is also used as a table for generate --texts, as
# both sides of diff and as a source for check (read in place, never copied).
# Prints each command whose results differ with the first lines of the
# difference; exit 0 when all agree, 1 otherwise. COMPARE_KEEP=1 keeps the
# scratch folder, COMPARE_ONLY=REGEX runs the matching commands only,
# COMPARE_LINES=N and COMPARE_WIDTH=M show N lines of M characters of each
# difference (8, 300).
set -uo pipefail
if [ $# -lt 2 ]; then
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
old=$(readlink -f "$1")
new=$(readlink -f "$2")
shift 2
extra=()
for d in "$@"; do extra+=("$(readlink -f "$d")"); done
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/velmar-compare.XXXXXX)
[ "${COMPARE_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
IN=$work/in
mkdir -p "$IN/h" "$IN/made" "$IN/seeds"
export LC_ALL=C.UTF-8 TZ=UTC

# --- inputs ---------------------------------------------------------------
cp "$repo"/examples/* "$IN/"
for d in "$repo"/fuzz/corpus/*/; do
    for f in "$d"*; do [ -f "$f" ] && cp "$f" "$IN/seeds/$(basename "$d")__$(basename "$f")"; done
done
h=$IN/h
u16() { iconv -f UTF-8 -t "$1"; }
printf 'Nummer\tText\r\n1\tÄrger im Öl\r\n2\tzweite\r\n' | u16 UTF-16 >"$h/u16_bom.txt"
printf 'Nummer\tText\r\n1\tÄrger im Öl\r\n2\tzweite\r\n' | u16 UTF-16LE >"$h/u16le_nobom.txt"
printf '\xfe\xff' >"$h/u16be_bom.txt"
printf 'Nummer;Text\n1;Ärger\n2;Öl\n' | u16 UTF-16BE >>"$h/u16be_bom.txt"
printf 'Nummer;Text\n1;Hydraulik\xf6l \xfcber 60\xb0C\n2;Stra\xdfe \x80\n' >"$h/cp1252.csv"
printf 'Nummer;Text\n1;\x94l \x81ber \x84\n2;Gr\x81\xe1e\n' >"$h/cp850_like.csv"
printf 'Nummer;Text\n1;\x81\x8d\x8f\x90\x9d\n' >"$h/cp1252_holes.csv"
printf '\xef\xbb\xbfNummer;Text\n1;mit BOM\n' >"$h/bom.csv"
printf '\xef\xbb\xbf' >"$h/bom_only.csv"
printf '\xef\xbb' >"$h/bom_half.csv"
printf 'Nummer;Text\n1;a\n\xef\xbb' >"$h/bom_half_at_end.csv"
printf 'Nummer;Text\r1;nur CR\r2;zwei\r' >"$h/cr_only.csv"
printf 'Nummer;Text\r\n1;CR LF\r\n2;zwei' >"$h/crlf_no_end.csv"
printf 'Nummer;Text\n1;"über\nzwei Zeilen"\n2;"a""b"\n3;"c;d"\n4;x\n' >"$h/quoted_lines.csv"
printf 'Nummer;Text\n1;"offen\n2;nie zu\n' >"$h/quote_open.csv"
printf 'Nummer;Text\n1;"a\rb"\n2;"c\r\nd"\n' >"$h/quoted_cr.csv"
printf 'Nummer;Text\n1;"x"y\n2;z"w"\n' >"$h/quote_inside.csv"
printf 'Nummer;Text\n1;"a\nb"\nx;"c\nd"\n3;"e\n\nf\n' >"$h/quoted_bad_number.csv"
printf 'Nummer;Text;Text [en-US]\n9;x;"eng\rlish"\n10;y;"two\r\nlines"\n' >"$h/list_cr.csv"
printf 'Nummer,Text\n1,Komma\n2,"a,b"\n' >"$h/comma.csv"
printf 'Nummer\tText\n1\tTab\n' >"$h/tab.txt"
printf 'Text;Nummer\n Vorn ;1\nHinten;2\n' >"$h/swapped.csv"
printf 'nummer;TEXT;zeile;baustein\n1;klein;3;db13\n' >"$h/lower_header.csv"
printf '1;ohne Kopf\n2;zweite\n' >"$h/no_header.csv"
printf '// Kommentar\r\n//A\tB\tC\r\n\r\n"x"\t"R"\t\t\r\n"x"\t\t\t"0"\r\n' | u16 UTF-16 >"$h/header_trailing_tabs.txt"
printf 'Nummer;Text\n' >"$h/header_only.csv"
: >"$h/empty.csv"
printf 'Nummer;Text\n1;a\x00b\n' >"$h/nul.csv"
printf 'Nummer;Text\n0;null\n-1;minus\n99999;gross\n1e3;exp\n 5 ;blank\n0007;vorn null\n7;doppelt\nabc;wort\n;leer\n' >"$h/numbers.csv"
printf 'Nummer;Text;Zeile;Baustein\n1;a;1;DB13\n2;b;2;DB14\n3;c;3;DB13\n' >"$h/two_blocks.csv"
printf 'Nummer;Text;Zeile;Baustein\n1;a;1;db 13\n2;b;2;DB  13\n3;c;3;DB13\n' >"$h/block_spelling.csv"
printf 'Nummer;Text;Zeile;Baustein\n1;a;1;DB 0\n2;b;2;DB 70000\n3;c;3;DB 65535\n' >"$h/block_range.csv"
printf 'Nummer;Text;Zeile;Baustein\n1;a;1;"""Stoer"""\n2;b;2;Stoer\n3;c;3;"Stoer"\n' >"$h/block_quoted.csv"
printf '1;a;1;db 13\n2;b;2;DB  13\n3;c;3;DB13\n' >"$h/nohead_spelling.csv"
printf '1;a;1;DB 70000\n2;b;2;DB 0\n3;c;3;DB 65535\n' >"$h/nohead_range.csv"
printf '1;a;1;DB  13\n2;b;2;DB  13\n' >"$h/nohead_two_blanks.csv"
printf '1;a;1;Stoer\n2;b;2;DB13\n' >"$h/nohead_word.csv"
printf 'Nummer;Text;Zeile;Baustein;Text [en-US];Klasse;Zu prüfen\n1;Öl;1;DB13;oil;Warnings;\n2;Luft;2;DB13;air;;x\n' >"$h/list_en.csv"
printf 'Nummer;Text;Text [en-US];Text [pl-PL]\n9;Hydraulik;hydraulics;hydraulika\n10;Füllstand;level;poziom\n' >"$h/list_en_pl.csv"
{ printf 'Nummer;Text'; for i in $(seq 1 400); do printf ';Spalte%d' "$i"; done; printf '\n1;breit\n'; } >"$h/wide_400.csv"
{ printf 'Nummer;Text'; for i in $(seq 1 17000); do printf ';S%d' "$i"; done; printf '\n1;zu breit\n'; } >"$h/wide_17000.csv"
{ printf 'Nummer\tText'; for i in $(seq 1 300); do printf '\tText [l%d-XX]' "$i"; done; printf '\r\n1\tx\r\n'; } | u16 UTF-16 >"$h/wide_u16.txt"
{ printf 'Nummer;Text\n1;'; head -c 40000 /dev/zero | tr '\0' 'a'; printf '\n'; } >"$h/long_text.csv"
{ printf 'Nummer;Text\n1;'; for i in $(seq 1 20000); do printf '\xf0\x9f\x98\x80'; done; printf '\n'; } >"$h/astral_text.csv"
{ printf 'Nummer;Text\n1;'; for i in $(seq 1 17000); do printf '\xc3\xa4'; done; printf '\n'; } >"$h/umlaut_17000.csv"
{ head -c 131069 /dev/zero | tr '\0' '1'; printf ';Text\n'; } >"$h/long_first_field.csv"
{ printf 'Nummer;Text\n1;'; head -c 2000000 /dev/zero | tr '\0' 'b'; printf '\n'; } >"$h/line_2mb.csv"
# Tables over many read pieces: 9,999 rows of 200 characters, in UTF-8 with
# a BOM, in UTF-16 and with the separator first seen far down.
awk 'BEGIN { printf "\xef\xbb\xbfNummer;Text\n"; for (i = 1; i <= 9999; i++) { printf "%d;", i; for (j = 0; j < 20; j++) printf "Zeile %04d", i; printf "\n" } }' >"$h/big_utf8.csv"
awk 'BEGIN { printf "Nummer\tText\r\n"; for (i = 1; i <= 9999; i++) { printf "%d\t", i; for (j = 0; j < 20; j++) printf "Zeile %04d", i; printf "\r\n" } }' | u16 UTF-16 >"$h/big_utf16.txt"
awk 'BEGIN { for (i = 1; i <= 9999; i++) { printf "%d", i; for (j = 0; j < 20; j++) printf " Zeile"; printf (i < 9000 ? "\n" : ";x\n") } }' >"$h/big_late_separator.csv"
printf '[]' >"$h/empty_list.json"
printf '{"sources":[]}' >"$h/no_sources.json"
printf '{"sources":[{"source":"x","messages":[{"number":"0001","text":"eins","line":1},{"number":"2","text":"zwei"}]}]}' >"$h/list.json"
printf '{"sources":[{"source":"x","messages":[{"number":1,"text":"Zahl"}]}]}' >"$h/number_int.json"
printf '{"sources":[{"source":"x","messages":[{"number":"1","text":"a","texts":{"en-US":"one"}}]}]}' >"$h/texts.json"
printf '[{"number":"1","text":"a"}]' >"$h/bare_list.json"
printf '{"sources":[{"source":"x","messages":[{"number":"1","text":"a"' >"$h/cut.json"
printf '{"a":' >"$h/cut_short.json"
printf 'Nummer;Text\n1;als json\n' >"$h/csv_named.json"
printf '{"sources":[]}' >"$h/json_named.csv"
printf 'PK\x03\x04kaputt' >"$h/broken.xlsx"
printf 'Nummer;Text\n1;kein xlsx\n' >"$h/csv_named.xlsx"
printf 'DATA_BLOCK DB 20\n  STRUCT\n   Stoer_0001 : BOOL ;\t//a\r\n   Stoer_0002 : BOOL ;\t//b"c\n   Stoer_0003 : BOOL ;\t//\xe4\xf6\xfc\n  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n' >"$h/small.AWL"
printf 'DATA_BLOCK DB 21\r  STRUCT\r   Stoer_0001 : BOOL ;\t//nur CR\r  END_STRUCT ;\rBEGIN\rEND_DATA_BLOCK\r' >"$h/cr_only.AWL"
printf '\xef\xbb\xbfDATA_BLOCK DB 22\n  STRUCT\n   Stoer_0001 : BOOL ;\t//\xc3\xa4 UTF-8\n  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n' >"$h/utf8_bom.AWL"
printf 'DATA_BLOCK DB 23\n  STRUCT\n   Stoer_0001 : BOOL ;\t//a\n   Stoer_0001 : BOOL ;\t//doppelt\n   x : INT ;\n   Stoer_0002 : BOOL ;\n  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n' >"$h/faults.AWL"
: >"$h/empty.AWL"
# A Stoer_ DB of 20 for the panel formats, and lists read back from it.
"$old" generate --name DB30 --length 20 "$IN/made/gen20.AWL" >/dev/null 2>&1
sed -i 's|: BOOL ;|: BOOL ;\t//Meldung|' "$IN/made/gen20.AWL" 2>/dev/null
m=$IN/made
for f in csv xlsx json hmi-alarms hmi-tags alarms-csv tags-csv unified-alarms unified-tags; do
    case $f in csv | alarms-csv | tags-csv) e=csv ;; json) e=json ;; *) e=xlsx ;; esac
    case $f in *tags*) db="--db 13" ;; *) db="" ;; esac
    "$old" export --format "$f" $db "$IN/DB13.AWL" -o "$m/db13_$f.$e" >/dev/null 2>&1
    "$old" export --format "$f" $db --languages en-US,pl-PL "$IN/DB13.AWL" -o "$m/db13_lang_$f.$e" >/dev/null 2>&1
    case $f in hmi-alarms | alarms-csv | unified-alarms) o="--first-id 100" ;; *) o="" ;; esac
    "$old" export --format "$f" $o "$m/gen20.AWL" "$h/small.AWL" -o "$m/two_$f.$e" >/dev/null 2>&1
done
"$old" export --format xlsx "$IN/DB13.AWL" "$IN/DB14.AWL" -o "$m/two_sheets.xlsx" >/dev/null 2>&1
# Workbooks changed by hand: a reference not letters then digits, a CR in a cell.
if command -v python3 >/dev/null && [ -f "$m/db13_xlsx.xlsx" ]; then
    python3 - "$m/db13_xlsx.xlsx" "$h" <<'PY'
import re, sys, zipfile
src, out = sys.argv[1], sys.argv[2]
def rewrite(name, change):
    with zipfile.ZipFile(src) as z, zipfile.ZipFile(f"{out}/{name}", "w", zipfile.ZIP_DEFLATED) as w:
        for i in z.infolist():
            data = z.read(i.filename)
            if i.filename.startswith("xl/worksheets/"):
                data = change(data.decode()).encode()
            w.writestr(i.filename, data)
rewrite("ref_a-1.xlsx", lambda s: s.replace('r="A3"', 'r="A-3"', 1))
rewrite("ref_1a.xlsx", lambda s: s.replace('r="B3"', 'r="3B"', 1))
rewrite("ref_none.xlsx", lambda s: re.sub(r' r="[A-Z]+[0-9]+"', "", s))
rewrite("ref_huge.xlsx", lambda s: s.replace('r="B3"', 'r="XFE3"', 1))
rewrite("cr_escape.xlsx", lambda s: s.replace("Not-Aus", "Not_x000D_&#13;Aus", 1))
rewrite("escape_bad.xlsx", lambda s: s.replace("Not-Aus", "Not_x00zz__x0041_Aus", 1))
merge = lambda ref: (lambda s: s.replace("</sheetData>", f'</sheetData><mergeCells count="1"><mergeCell ref="{ref}"/></mergeCells>', 1))
rewrite("merge_a-1.xlsx", merge("A-1:B2"))
rewrite("merge_ok.xlsx", merge("B3:B4"))
rewrite("merge_1a.xlsx", merge("1A:B2"))
PY
fi
# An alarm workbook template with a column of its own, its first value over two lines.
if command -v python3 >/dev/null && [ -f "$m/db13_hmi-alarms.xlsx" ]; then
    python3 - "$m/db13_hmi-alarms.xlsx" "$h/template_cr.xlsx" <<'PY'
import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as w:
    for i in z.infolist():
        data = z.read(i.filename)
        if i.filename == "xl/worksheets/sheet1.xml":
            s = data.decode()
            s = s.replace("</row>", '<c r="O1" t="inlineStr"><is><t>Eigene</t></is></c></row>', 1)
            s = re.sub(r'(<row r="2"[^>]*>.*?)</row>', lambda m: m.group(1) + '<c r="O2" t="inlineStr"><is><t>a&#13;b_x000D_c</t></is></c></row>', s, count=1, flags=re.S)
            data = s.encode()
        w.writestr(i.filename, data)
PY
fi

# --- corpus ---------------------------------------------------------------
cases=()
c() { cases+=("$1"); }
ext_of() { case $1 in csv | alarms-csv | tags-csv) echo csv ;; json) echo json ;; *) echo xlsx ;; esac; }
formats="csv xlsx json hmi-alarms hmi-tags alarms-csv tags-csv unified-alarms unified-tags"
srcs="DB13.AWL DB14.AWL h/small.AWL h/cr_only.AWL h/utf8_bom.AWL h/faults.AWL h/empty.AWL made/gen20.AWL"
for s in $srcs; do
    c "V convert \$IN/$s -o out.txt"
    c "V convert \$IN/$s -o -"
    c "V convert --check \$IN/$s -o out.txt"
    c "cp \$IN/$s . && V convert $(basename "$s")"
    c "V check \$IN/$s"
    c "V check --format json \$IN/$s"
    for f in $formats; do
        e=$(ext_of "$f")
        c "V export --format $f \$IN/$s -o out.$e"
        c "V export --format $f --languages en-US,pl-PL \$IN/$s -o out.$e"
        c "V export --format $f --languages en-US --texts \$IN/h/list_en.csv \$IN/$s -o out.$e"
    done
    c "V diff \$IN/$s \$IN/DB13.AWL"
    c "V diff --format json \$IN/DB13.AWL \$IN/$s"
done
c "cp \$IN/DB13.AWL \$IN/DB14.AWL . && V convert DB13.AWL DB14.AWL"
c "cp \$IN/DB13.AWL . && V convert DB13.AWL -o DB13.AWL"
c "V convert \$IN/DB13.AWL \$IN/DB14.AWL -o out.txt"
c "V convert \$IN/DB13.txt -o out.txt"
c "V convert \$IN/nothing.AWL -o out.txt"
c "V check \$IN/DB13.AWL \$IN/DB14.AWL \$IN/h/faults.AWL"
for l in en-US de-DE "'x y!'" "''" pl; do
    c "V check --language $l \$IN/DB13.AWL"
    c "V generate --texts \$IN/h/list_en.csv --language $l out.awl"
    c "V diff --language $l \$IN/h/list_en.csv \$IN/DB13.AWL"
    c "V export --language $l \$IN/DB13.AWL -o out.csv"
done
for f in $formats; do
    e=$(ext_of "$f")
    c "V export --format $f \$IN/DB13.AWL \$IN/made/gen20.AWL -o out.$e"
    c "cp \$IN/DB13.AWL . && V export --format $f DB13.AWL"
    c "V export --format $f --tag Trig --class Warnings --first-id 100 --db 13 --connection Verb \$IN/DB13.AWL -o out.$e"
    c "V export --format $f --first-id 2147483647 \$IN/DB13.AWL -o out.$e"
    for bad in "--first-id 0" "--db 0" "--db 70000" "--tag ''" "--tag 'a b'" "--languages en-US,,x" "--languages 'x y!'" "--class ''" "--connection ''"; do
        c "V export --format $f $bad \$IN/DB13.AWL -o out.$e"
    done
    for t in "$IN"/made/*; do
        c "V export --format $f --languages en-US,pl-PL --texts \$IN/made/$(basename "$t") \$IN/DB13.AWL -o out.$e"
    done
    for t in "$IN"/made/*.xlsx "$IN"/made/*alarms-csv*; do
        c "V export --format $f --template \$IN/made/$(basename "$t") \$IN/DB13.AWL -o out.$e"
    done
done
c "V export \$IN/DB13.AWL -o -"
c "V export --format hmi-alarms --template \$IN/h/template_cr.xlsx \$IN/DB13.AWL -o out.xlsx"
c "V generate --texts \$IN/h/template_cr.xlsx out.awl"
for f in xlsx hmi-alarms unified-alarms csv json alarms-csv; do
    c "V export --format $f --languages en-US --texts \$IN/h/list_cr.csv \$IN/DB13.AWL -o out.$(ext_of $f)"
done
c "V export --format json \$IN/DB13.AWL -o -"
c "V export --format xlsx \$IN/DB13.AWL -o -"
c "V export \$IN/DB13.AWL -o out.xlsx"
c "V export \$IN/DB13.AWL -o out.json"
c "V export --format bogus \$IN/DB13.AWL -o out.csv"
c "cp \$IN/DB13.AWL . && V export --format csv DB13.AWL -o DB13.AWL"
c "V generate --name DB20 --length 64 out.awl"
c "V generate --name '' --length 16 out.awl"
c "V generate --name DB20 --length 0 out.awl"
c "V generate --name DB20 --length 99999 out.awl"
c "V generate --name 'a\"b' --length 16 out.awl"
c "V generate --name DB20 out.awl"
c "V generate --length 16 out.awl"
c "V generate --name DB20 --length 16 out.awl && V generate --name DB21 --length 16 out.awl"
c "V generate --name DB20 --length 16 out.awl && V generate --force --name DB21 --length 16 out.awl"
# Every table as --texts, read with the options that choose in it.
tables=()
for t in "$IN"/*.txt "$IN"/h/* "$IN"/made/* "$IN"/seeds/*; do tables+=("${t#"$IN"/}"); done
for t in "${tables[@]}"; do
    c "V generate --texts \$IN/$t --name X out.awl"
    c "V diff \$IN/$t \$IN/$t"
    c "V diff \$IN/$t \$IN/DB13.AWL"
    c "V diff --format json \$IN/DB13.txt \$IN/$t"
    c "V check \$IN/$t"
done
for t in h/two_blocks.csv h/block_spelling.csv h/block_range.csv h/block_quoted.csv h/nohead_spelling.csv h/nohead_range.csv \
    h/nohead_two_blanks.csv h/nohead_word.csv made/two_csv.csv made/two_xlsx.xlsx \
    made/two_json.json made/two_hmi-alarms.xlsx made/two_alarms-csv.csv made/two_unified-alarms.xlsx made/two_sheets.xlsx; do
    for o in "" "--tag DB13" "--tag 'db 13'" "--tag 'DB  13'" "--tag DB20" "--tag Trig" "--tag '\"Stoer\"'" "--tag Stoer" "--tag DB0" \
        "--tag 'DB 70000'" "--tag nix" "--name Y" "--length 32" "--first-id 100" "--first-id 0" "--sheet DiscreteAlarms" \
        "--sheet Nichts" "--language en-US" "--language pl-PL" "--language xx-XX"; do
        c "V generate --texts \$IN/$t $o out.awl"
        c "V diff $o \$IN/$t \$IN/DB13.AWL"
    done
done
for t in h/list_en.csv h/cp1252.csv made/db13_json.json h/list.json DB13.txt; do
    c "V generate --texts \$IN/$t --sheet Blatt1 out.awl"
    c "V diff --sheet Blatt1 \$IN/$t \$IN/DB13.AWL"
done
for a in made/db13_csv.csv made/db13_xlsx.xlsx made/db13_hmi-alarms.xlsx made/db13_alarms-csv.csv made/db13_unified-alarms.xlsx DB13.txt DB13.AWL; do
    for b in made/db13_lang_csv.csv made/db13_lang_xlsx.xlsx made/db13_lang_json.json made/db13_lang_hmi-alarms.xlsx \
        made/db13_lang_alarms-csv.csv made/db13_lang_unified-alarms.xlsx DB14.txt DB14.AWL h/list_en_pl.csv; do
        c "V diff \$IN/$a \$IN/$b"
        c "V diff --format json \$IN/$b \$IN/$a"
    done
done
for t in "$IN"/seeds/portal_* "$IN"/seeds/check__* "$IN"/seeds/engine*; do
    t=${t#"$IN"/}
    c "V convert \$IN/$t -o out.txt"
    c "V export \$IN/$t -o out.csv"
    c "V export --format unified-alarms \$IN/$t -o out.xlsx"
    c "V export --format hmi-alarms --db 7 \$IN/$t -o out.xlsx"
done
c "V diff \$IN/DB13.AWL"
c "V diff \$IN/DB13.AWL \$IN/nothing.csv"
c "V diff --types \$IN/seeds/portal_source__type.udt \$IN/seeds/portal_source__standard.db \$IN/DB13.AWL"
c "V check --types \$IN/seeds/portal_source__type.udt \$IN/seeds/portal_source__standard.db \$IN/seeds/portal_source__optimized.db"
c "V export --types \$IN/seeds/portal_source__type.udt \$IN/seeds/portal_source__standard.db -o out.csv"
c "V --help"
for s in convert generate check export diff; do c "V $s --help"; c "V $s"; c "V $s --bogus"; done
c "V"
c "V --version"
c "V bogus"
for d in "${extra[@]}"; do
    while IFS= read -r -d '' t; do
        q=$(printf '%q' "$t")
        c "V generate --texts $q --name X out.awl"
        c "V generate --texts $q --sheet 'Hmi Tags' out.awl"
        c "V diff $q $q"
        c "V diff $q \$IN/DB13.AWL"
        c "V check $q"
        c "V convert $q -o out.txt"
        c "V export $q -o out.csv"
        c "V export --format hmi-alarms --languages en-US,pl-PL --texts $q \$IN/DB13.AWL -o out.xlsx"
        c "V export --format hmi-alarms --template $q \$IN/DB13.AWL -o out.xlsx"
        c "V export --format unified-alarms --template $q \$IN/DB13.AWL -o out.xlsx"
        c "V export --format alarms-csv --template $q \$IN/DB13.AWL -o out.csv"
    done < <(find "$d" -type f -print0 | sort -z)
done

# --- running and comparing ------------------------------------------------
run() { # side cli index command, V bound to cli
    local side=$1 cli=$2 i=$3 cmd=$4 dir=$work/$1/$3
    mkdir -p "$dir"
    (
        cd "$dir" || exit
        V() { timeout 60 "$cli" "$@"; }
        eval "$cmd" </dev/null >"../$i.out" 2>"../$i.err"
        echo $? >"../$i.rc"
    )
}
timeless() { # a file's text, the export time of an alarm or tag file left out
    if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ]; then
        iconv -f UTF-16 -t UTF-8 "$1" | sed -E 's#^(//|\#) [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}(\r?)$#\1 TIME\2#'
    else
        cat "$1"
    fi
}
parts() { # zip dir: unpacked, the document's dates left out
    rm -rf "$2" && mkdir -p "$2" && (cd "$2" && unzip -qq -o "$1" 2>/dev/null)
    [ -f "$2/docProps/core.xml" ] &&
        sed -i -E 's#<dcterms:(created|modified)[^>]*>[^<]*</dcterms:(created|modified)>##g' "$2/docProps/core.xml"
    return 0
}
diffs=0
report=$work/report.txt
: >"$report"
only=${COMPARE_ONLY:-}
lines=${COMPARE_LINES:-8}
width=${COMPARE_WIDTH:-300}
n=0
for i in "${!cases[@]}"; do
    cmd=${cases[$i]}
    [ -n "$only" ] && ! [[ $cmd =~ $only ]] && continue
    n=$((n + 1))
    run old "$old" "$i" "$cmd"
    run new "$new" "$i" "$cmd"
    out=""
    for k in rc out err; do
        if ! cmp -s "$work/old/$i.$k" "$work/new/$i.$k"; then
            out+="  $k:"$'\n'$(diff "$work/old/$i.$k" "$work/new/$i.$k" | head -"$lines" | cut -c1-"$width")$'\n'
        fi
    done
    files=$( (cd "$work/old/$i" && find . -type f; cd "$work/new/$i" && find . -type f) | sort -u)
    while IFS= read -r f; do
        [ -z "$f" ] && continue
        a=$work/old/$i/$f b=$work/new/$i/$f
        if [ ! -f "$a" ] || [ ! -f "$b" ]; then
            out+="  file $f only in $([ -f "$a" ] && echo old || echo new)"$'\n'
        elif [ "$(head -c 2 "$a")" = PK ] && [ "$(head -c 2 "$b")" = PK ]; then
            parts "$a" "$work/za" && parts "$b" "$work/zb"
            d=$(diff -r "$work/za" "$work/zb" | head -"$lines" | cut -c1-"$width")
            [ -n "$d" ] && out+="  file $f (parts):"$'\n'$d$'\n'
        elif ! cmp -s "$a" "$b" && ! cmp -s <(timeless "$a") <(timeless "$b"); then
            out+="  file $f:"$'\n'$(diff <(od -c "$a" | head -400) <(od -c "$b" | head -400) | head -6 | cut -c1-"$width")$'\n'
        fi
    done <<<"$files"
    if [ -n "$out" ]; then
        diffs=$((diffs + 1))
        printf '#%d %s\n%s\n' "$i" "$cmd" "$out" >>"$report"
    fi
    rm -rf "$work/old/$i" "$work/new/$i"
done
cat "$report"
echo "$n Befehle verglichen, $diffs verschieden"
[ "$diffs" = 0 ]
