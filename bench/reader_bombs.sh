#!/bin/bash
# Peak resident memory of `velmar-cli generate --texts` on small files that
# unpack to much: workbooks and tables made to make a reader grow; and of
# `generate --texts` and `diff` on a 1 GB line in an import file, and of
# `diff` on one in a source; of `export --template` on templates that unpack
# to gigabytes, and of `export --texts` and `diff` on lists made to grow
# (shared strings repeated, JSON nested deep, 16,378 languages). Run by hand:
#
#   bench/reader_bombs.sh [VELMAR_CLI [WORK_FOLDER]]
#
# Target: every reader stays under 64 MB whatever the input, and refuses
# what it cannot take (the exit status is printed beside the memory).
# Exit status 1 when a bomb takes 64 MB or more.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
limit_kb=$((64 * 1024))

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C

# The bombs, written once into the work folder (a few seconds each).
python3 - "$work" <<'PY'
import os, sys, zipfile

work = sys.argv[1]
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

def rels(items):
    return ('<Relationships xmlns="%s">' % PKG + "".join(
        '<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % i for i in items) + "</Relationships>")

def write_book(name, sheets, sheet_xml, strings=None, custom=None, extra_rels=()):
    path = os.path.join(work, name)
    if os.path.exists(path):
        return
    items = [("rId1", REL, "worksheet", "worksheets/sheet1.xml")]
    if strings is not None:
        items.append(("rId2", REL, "sharedStrings", "sharedStrings.xml"))
    items += list(extra_rels)
    top = [("rId1", REL, "officeDocument", "xl/workbook.xml")]
    if custom is not None:
        top.append(("rId2", REL, "custom-properties", "docProps/custom.xml"))
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("_rels/.rels", rels(top))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>' % (MAIN, REL) + "".join(
            '<sheet name="%s" sheetId="%d" r:id="rId1"/>' % (s, i + 1) for i, s in enumerate(sheets)) +
            "</sheets></workbook>")
        z.writestr("xl/_rels/workbook.xml.rels", rels(items))
        for part, gen in (("xl/worksheets/sheet1.xml", sheet_xml), ("xl/sharedStrings.xml", strings),
                          ("docProps/custom.xml", custom)):
            if gen is None:
                continue
            with z.open(part, "w", force_zip64=True) as f:
                for piece in gen():
                    f.write(piece.encode())
    os.rename(path + ".part", path)

# A list of one sheet, "Meldungen".
def book(name, sheet_xml, strings=None, extra_rels=()):
    write_book(name, ["Meldungen"], sheet_xml, strings, extra_rels=extra_rels)

def bare_sheet(rows):
    def gen():
        yield '<worksheet xmlns="%s"><sheetData>' % MAIN
        yield from rows()
        yield "</sheetData></worksheet>"
    return gen

# The same under the header Nummer, Text.
def sheet(rows):
    def header_and_rows():
        yield '<row r="1"><c r="A1" t="inlineStr"><is><t>Nummer</t></is></c><c r="B1" t="inlineStr"><is><t>Text</t></is></c></row>'
        yield from rows()
    return bare_sheet(header_and_rows)

def far_rows():
    for r in range(2, 40962):
        yield '<row><c><v>1</v></c><c t="inlineStr"><is><t>Motor</t></is></c><c r="XFD%d"><v>1</v></c></row>' % r
book("far_column.xlsx", sheet(far_rows))

def long_inline():
    yield '<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>'
    block = "x" * (1 << 20)
    for _ in range(1024):
        yield block
    yield "</t></is></c></row>"
book("inline_1gib.xlsx", sheet(long_inline))

def one_shared():
    yield '<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>0</v></c></row>'
def many_strings():
    yield '<sst xmlns="%s">' % MAIN
    for _ in range(20000):
        yield "<si><t>x</t></si>" * 1000
    yield "</sst>"
book("shared_20m.xlsx", sheet(one_shared), many_strings)

def rows_of_long():
    for r in range(2, 2002):
        yield '<row r="%d"><c r="A%d"><v>1</v></c><c r="B%d" t="s"><v>0</v></c></row>' % (r, r, r)
def long_string():
    yield '<sst xmlns="%s"><si><t>' % MAIN + "y" * (1 << 20) + "</t></si></sst>"
book("shared_1mib_2000.xlsx", sheet(rows_of_long), long_string)

def small_strings():
    yield '<sst xmlns="%s">' % MAIN + "<si><t>Motor %d</t></si>" * 0 + "".join(
        "<si><t>Motor %d</t></si>" % i for i in range(100)) + "</sst>"
book("shared_rels_10000.xlsx", sheet(one_shared), small_strings,
     [("rS%d" % i, REL, "sharedStrings", "sharedStrings.xml") for i in range(10000)])

def nested():
    yield "<x>" * 10000000
    yield "</x>" * 10000000
book("nested_10m.xlsx", sheet(nested))

path = os.path.join(work, "field_256mib.csv")
if not os.path.exists(path):
    with open(path + ".part", "w") as f:
        f.write("Nummer;Text\r\n1;")
        block = "z" * (1 << 20)
        for _ in range(256):
            f.write(block)
        f.write("\r\n")
    os.rename(path + ".part", path)

# One line of 1 GB: the text of an import file's second message, the
# comment of a source's second declaration line.
def one_gb_line(name, head, tail):
    path = os.path.join(work, name)
    if os.path.exists(path):
        return
    with open(path + ".part", "wb") as f:
        f.write(head)
        block = b"w" * (1 << 20)
        for _ in range(1024):
            f.write(block)
        f.write(tail)
    os.rename(path + ".part", path)
one_gb_line("line_1gib.txt", b':N: 0001\r\n:T: "Motor"\r\n:N: 0002\r\n:T: "', b'"\r\n')
one_gb_line("line_1gib.awl", b"DATA_BLOCK DB14\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //Motor\r\n   Stoer_0002 : BOOL ; //",
            b"\r\n  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n")
with open(os.path.join(work, "small.awl"), "wb") as f:
    f.write(b"DATA_BLOCK DB14\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //Motor\r\n  END_STRUCT ;\r\n")

CUSTOM = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"
VT = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"

def one_long_string(n=32767):
    def gen():
        yield '<sst xmlns="%s"><si><t>' % MAIN + "\u00e4" * n + "</t></si></sst>"
    return gen

def alarm_header():
    cells = ["ID", "Name", "Alarm text [de-DE], Alarm text", "Class", "Trigger tag", "Trigger bit"]
    yield '<row r="1">' + "".join('<c t="inlineStr"><is><t>%s</t></is></c>' % c for c in cells) + "</row>"

# A template whose custom properties are 4,096 values of 229 k characters.
def many_properties():
    yield '<Properties xmlns="%s" xmlns:vt="%s">' % (CUSTOM, VT)
    value = "_x0041_" * 32767
    for i in range(4096):
        yield '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="%d" name="P%d"><vt:lpwstr>%s</vt:lpwstr></property>' % (i + 2, i, value)
    yield "</Properties>"
write_book("template_properties.xlsx", ["DiscreteAlarms"], bare_sheet(alarm_header), custom=many_properties)

# A template of 2,000 sheets on one part whose header references one shared
# string of 1,000 characters 1,000 times; one whose header references one
# of 32,767 characters 16,384 times.
def shared_row(n):
    def gen():
        yield '<row r="1">' + '<c t="s"><v>0</v></c>' * n + "</row>"
    return gen
write_book("template_sheets.xlsx", ["S%d" % i for i in range(2000)], bare_sheet(shared_row(1000)), one_long_string(1000))
write_book("template_wide_header.xlsx", ["DiscreteAlarms"], bare_sheet(shared_row(16384)), one_long_string())

# A list whose rows translate into one shared string of 32,767 characters.
def translated_rows():
    yield ('<row r="1">' + "".join('<c t="inlineStr"><is><t>%s</t></is></c>' % c for c in
           ["Nummer", "Text", "Zeile", "Baustein"] + ["Text [l%d-XX]" % i for i in range(40)]) + "</row>")
    for r in range(2, 502):
        yield ('<row r="%d"><c><v>%d</v></c><c t="inlineStr"><is><t>Motor</t></is></c><c/><c t="inlineStr"><is><t>DB 14</t></is></c>' % (r, r - 1)
               + '<c t="s"><v>0</v></c>' * 40 + "</row>")
write_book("list_shared.xlsx", ["Meldungen"], bare_sheet(translated_rows), one_long_string())

# A list with a wide row of shared strings.
def wide_list_row():
    yield '<row r="1"><c t="inlineStr"><is><t>Nummer</t></is></c><c t="inlineStr"><is><t>Text</t></is></c></row>'
    yield '<row r="2"><c><v>1</v></c>' + '<c t="s"><v>0</v></c>' * 16000 + "</row>"
write_book("list_wide_row.xlsx", ["Meldungen"], bare_sheet(wide_list_row), one_long_string())

# A JSON list nested 5 million deep, a CSV list of 16,378 languages, and a
# first field longer than the readers' pieces.
path = os.path.join(work, "nested.json")
if not os.path.exists(path):
    with open(path, "w") as f:
        f.write('{"sources": [{"messages": [{"number": "1", "text": "Motor", "x": ' + "[" * 5000000 + "]" * 5000000 + "}]}]}")
path = os.path.join(work, "languages.csv")
if not os.path.exists(path):
    n = 16378
    with open(path, "w") as f:
        f.write("Nummer;Text;" + ";".join("Text [l%05d-XX]" % i for i in range(n)) + "\r\n")
        i = 1
        while f.tell() < 4300000:
            f.write("%d;t%d;" % (i, i) + ";".join("x" for _ in range(n)) + "\r\n")
            i += 1
path = os.path.join(work, "first_field.csv")
if not os.path.exists(path):
    with open(path, "w") as f:
        f.write("x" * 131069 + "\n")

path = os.path.join(work, "number_1mib.csv")
if not os.path.exists(path):
    with open(path, "w") as f:
        f.write("Nummer;Text\r\n")
        for i in range(20):
            f.write("1" * (1 << 20) + "x;Motor %d\r\n" % i)
PY

failed=0
# measure LABEL FILE ARGS...: the command on the file, its peak memory and exit.
measure() {
    local label=$1 bomb=$2 status=0 seconds kb
    shift 2
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" "$@" >/dev/null 2>"$work/stderr" || status=$?
    read -r seconds kb < <(tail -n 1 "$work/time")
    printf '%-34s %8s %10s %6s %12s %10s  (%s s)\n' "$label" $(( $(stat -c %s "$work/$bomb") / 1024 )) "$kb" \
        "$status" "$(stat -c %s "$work/stderr")" "$(stat -c %s "$work/db.awl" 2>/dev/null || echo -)" "$seconds"
    rm -f "$work/db.awl"
    [ "$kb" -lt "$limit_kb" ] || failed=1
}
printf '%-34s %8s %10s %6s %12s %10s\n' bomb input_KB peak_KB exit stderr_bytes awl_bytes
for bomb in far_column.xlsx inline_1gib.xlsx shared_20m.xlsx shared_1mib_2000.xlsx shared_rels_10000.xlsx \
    nested_10m.xlsx field_256mib.csv number_1mib.csv line_1gib.txt; do
    measure "$bomb" "$bomb" generate --texts "$work/$bomb" --name DB14 --force "$work/db.awl"
done
measure "diff line_1gib.txt" line_1gib.txt diff "$work/line_1gib.txt" "$work/small.awl"
measure "diff line_1gib.awl" line_1gib.awl diff "$work/small.awl" "$work/line_1gib.awl"
for bomb in template_properties.xlsx template_sheets.xlsx template_wide_header.xlsx; do
    measure "$bomb" "$bomb" export --format hmi-alarms --template "$work/$bomb" "$work/small.awl" -o "$work/out.xlsx"
done
for bomb in list_shared.xlsx list_wide_row.xlsx nested.json languages.csv first_field.csv; do
    measure "export --texts $bomb" "$bomb" export --texts "$work/$bomb" "$work/small.awl" -o "$work/out.csv"
done
# diff of languages.csv is left out: it grows with the square of the
# languages (a bound of its own, still open).
for bomb in nested.json first_field.csv; do
    measure "diff $bomb" "$bomb" diff "$work/$bomb" "$work/$bomb"
done
rm -f "$work/out.xlsx" "$work/out.csv"
exit "$failed"
