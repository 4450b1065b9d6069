#!/bin/bash
# Peak resident memory of `velmar-cli generate --texts` on small files that
# unpack to much: workbooks and tables made to make a reader grow; and of
# `generate --texts` and `diff` on a 1 GB line in an import file, and of
# `diff` on one in a source. Run by hand:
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

def book(name, sheet, strings=None, extra_rels=()):
    path = os.path.join(work, name)
    if os.path.exists(path):
        return
    items = [("rId1", REL, "worksheet", "worksheets/sheet1.xml")]
    if strings is not None:
        items.append(("rId2", REL, "sharedStrings", "sharedStrings.xml"))
    items += list(extra_rels)
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("_rels/.rels", rels([("rId1", REL, "officeDocument", "xl/workbook.xml")]))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
                   '<sheet name="Meldungen" sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, REL))
        z.writestr("xl/_rels/workbook.xml.rels", rels(items))
        for part, pieces in (("xl/worksheets/sheet1.xml", sheet), ("xl/sharedStrings.xml", strings)):
            if pieces is None:
                continue
            with z.open(part, "w", force_zip64=True) as f:
                for piece in pieces():
                    f.write(piece.encode())
    os.rename(path + ".part", path)

def sheet(rows):
    def gen():
        yield '<worksheet xmlns="%s"><sheetData>' % MAIN
        yield '<row r="1"><c r="A1" t="inlineStr"><is><t>Nummer</t></is></c><c r="B1" t="inlineStr"><is><t>Text</t></is></c></row>'
        yield from rows()
        yield "</sheetData></worksheet>"
    return gen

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
    printf '%-24s %8s %10s %6s %12s %10s  (%s s)\n' "$label" $(( $(stat -c %s "$work/$bomb") / 1024 )) "$kb" \
        "$status" "$(stat -c %s "$work/stderr")" "$(stat -c %s "$work/db.awl" 2>/dev/null || echo -)" "$seconds"
    rm -f "$work/db.awl"
    [ "$kb" -lt "$limit_kb" ] || failed=1
}
printf '%-24s %8s %10s %6s %12s %10s\n' bomb input_KB peak_KB exit stderr_bytes awl_bytes
for bomb in far_column.xlsx inline_1gib.xlsx shared_20m.xlsx shared_1mib_2000.xlsx shared_rels_10000.xlsx \
    nested_10m.xlsx field_256mib.csv number_1mib.csv line_1gib.txt; do
    measure "$bomb" "$bomb" generate --texts "$work/$bomb" --name DB14 --force "$work/db.awl"
done
measure "diff line_1gib.txt" line_1gib.txt diff "$work/line_1gib.txt" "$work/small.awl"
measure "diff line_1gib.awl" line_1gib.awl diff "$work/small.awl" "$work/line_1gib.awl"
exit "$failed"
