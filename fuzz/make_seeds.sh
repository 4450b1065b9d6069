#!/bin/bash
# Writes the seeds of the reader targets (fuzz/corpus/table, xlsx,
# alarm_template, alarm_file) from the export of examples/DB13.AWL, a workbook written
# by openpyxl (Debian's python3-openpyxl) and small tables in every
# encoding, and those of portal_xml from the fixtures of its reader's tests
# (export_tests beside velmar-cli). Run by hand when the formats change:
#
#   fuzz/make_seeds.sh [VELMAR_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
# The portal's text sources: the tests' own blocks (tests/common/portal_blocks.h).
mkdir -p fuzz/corpus/portal_source
seeds=$(mktemp -d)
cat >"$seeds/seeds.cpp" <<'CPP'
#include <fstream>
#include "portal_blocks.h"
using namespace velmar::testing;
static void Put(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
int main()
{
    Put("fuzz/corpus/portal_source/standard.db", StandardPortalBlock());
    Put("fuzz/corpus/portal_source/optimized.db", OptimizedPortalBlock());
    Put("fuzz/corpus/portal_source/type.udt", PortalText({"TYPE \"Ventil\"", "VERSION : 0.1", "   STRUCT",
        "      Fehler : Bool;   // Ventil gestört", "      Achse : Array[1..2, 0..1] of Bool;", "   END_STRUCT;",
        "", "END_TYPE"}));
}
CPP
c++ -std=c++20 -Itests/common "$seeds/seeds.cpp" -o "$seeds/seeds" && "$seeds/seeds"
rm -rf "$seeds"
cli=${1:-build/bin/velmar-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p fuzz/corpus/table fuzz/corpus/xlsx fuzz/corpus/alarm_template fuzz/corpus/alarm_file fuzz/corpus/portal_xml
VELMAR_FUZZ_SEEDS=fuzz/corpus/portal_xml "$(dirname "$cli")/export_tests" --gtest_filter='PortalXml.Reads*' >/dev/null
"$cli" export examples/DB13.AWL -o "$work/db.csv" >/dev/null
"$cli" export --format xlsx examples/DB13.AWL -o "$work/db.xlsx" >/dev/null
"$cli" export --format hmi-alarms examples/DB13.AWL -o "$work/hmi.xlsx" >/dev/null
head -c 1500 "$work/db.csv" >fuzz/corpus/table/export_semicolon.csv
head -n 20 examples/DB13.txt >fuzz/corpus/table/import_cp1252.txt
# The alarm file: a choice byte, then the file's first 12 lines.
"$cli" export --format alarms-csv examples/DB13.AWL -o "$work/db.alarms.csv" >/dev/null
{ printf '\x00'; head -c 3000 "$work/db.alarms.csv"; } >fuzz/corpus/alarm_file/export
# Lists with languages, as export writes them in CSV and JSON.
"$cli" export --languages en-US,pl-PL examples/DB13.AWL -o "$work/lang.csv" >/dev/null
head -c 1500 "$work/lang.csv" >fuzz/corpus/table/export_languages.csv
"$cli" export --languages en-US,pl-PL --format json examples/DB13.AWL -o "$work/lang.json" >/dev/null
head -n 8 "$work/lang.json" | sed '$ s/},$/}/' >fuzz/corpus/table/export_languages.json
printf '\n      ]\n    }\n  ]\n}\n' >>fuzz/corpus/table/export_languages.json
/usr/bin/python3 - "$work" <<'PY'
import sys, zipfile, io, datetime, openpyxl
T = sys.argv[1]
names = ["_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
         "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"]
sep = b"\n@@\n"
def parts_of(data):
    z = zipfile.ZipFile(io.BytesIO(data))
    have = set(z.namelist())
    return b"\x01" + sep.join(z.read(n) if n in have else b"" for n in names)
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Meldungen"
ws.append(["Nummer", "Text", "Datum", "Wert", "Formel"])
ws.append([1, "Motorschutz ausgelöst", datetime.date(2024, 1, 2), 1.5, "=A2*2"])
ws.append([2, "Öl 80 °C", datetime.datetime(2024, 1, 2, 13, 30), True, None])
ws["C3"].number_format = "dd.mm.yyyy hh:mm"
ws2 = wb.create_sheet("Hmi Tags")
ws2.append(["Name", "Path"])
ws.merge_cells("D3:E3")
buf = io.BytesIO(); wb.save(buf); openpyxl_book = buf.getvalue()
db = open(T + "/db.xlsx", "rb").read()
hmi = open(T + "/hmi.xlsx", "rb").read()
def w(path, data): open(path, "wb").write(data)
w("fuzz/corpus/xlsx/export_raw", b"\x00" + db)
w("fuzz/corpus/xlsx/export_parts", parts_of(db))
w("fuzz/corpus/xlsx/openpyxl_raw", b"\x00" + openpyxl_book)
w("fuzz/corpus/xlsx/openpyxl_parts", parts_of(openpyxl_book))
w("fuzz/corpus/alarm_template/hmi_raw", b"\x00" + hmi)
w("fuzz/corpus/alarm_template/hmi_parts", parts_of(hmi))
w("fuzz/corpus/alarm_template/openpyxl_parts", parts_of(openpyxl_book))
t = "fuzz/corpus/table/"
w(t + "comma.csv", b'1,"T\xfcr, Halle 2"\r\n2,-Q1\r\n')
w(t + "tab_utf8.txt", "Nr\tMeldetext\tBaustein\n1\tHydrauliköl; heiß\tDB 7\n".encode())
w(t + "bom.csv", b"\xef\xbb\xbfNummer;Meldung\r\n0002;\xc3\x84rger, gro\xc3\x9f\r\n")
w(t + "utf16le.txt", b"\xff\xfe" + "Nummer\tText\r\n1\tÖl € 5\r\n2\t'-Q1\r\n".encode("utf-16-le"))
w(t + "utf16be.txt", b"\xfe\xff" + "Nr\tText\r\n3\tTür \U0001F525\r\n".encode("utf-16-be"))
w(t + "quoted.csv", b'Nummer;Text;Zeile;Baustein\r\n1;"a ""b"";\r\nc";5;"DB 1"\r\n2;\'=A1;6;DB 1\r\n')
w(t + "import_utf8.txt", ':N: 0001\r\n:T: "Hydrauliköl"\r\n:N: 0002\r\n:T: "a"\r\n'.encode())
w(t + "cp1252.csv", b"Nummer;Text\r\n1;Stra\xdfe \x80 5\r\n")
a = "fuzz/corpus/alarm_file/"
head = ("//Alarm type\tAlarm number\tAlarm class\tTrigger tag\tTrigger bit number\tReported\tText[de-DE]\t"
        "Text[en-US]\tSound\r\n")
w(a + "languages", b"\x05\xff\xfe" + ("// x\r\n\r\n" + head + "\r\n"
  '"D"\t"1"\t"Errors"\t"DB 13"\t"0"\t"1"\t"de-DE=T\u00fcr ""A"""\t"en-US=Door"\t\r\n'
  '"A"\t"2"\t"Warnings"\t"Analog"\t\t"0"\t"de-DE=<field ref=""0"" />"\t"en-US="\t"2"\r\n').encode("utf-16-le"))
PY
# What made readers abort or grow: a first field longer than the readers'
# pieces, brackets that are no JSON, JSON that is no list or nests deep or
# holds a number beyond a double, a UTF-16 header wider than a sheet; for
# diff the long first line; for templates a header row of one long shared
# string referenced 16,384 times, on one sheet and on 300 sheets.
/usr/bin/python3 <<'PY'
def w(path, data): open(path, "wb").write(data)
t = "fuzz/corpus/table/"
w(t + "long_first_field.csv", b"x" * 131069 + b"\n")
w(t + "brackets.csv", b"[" * 65536 + b"]" * 65536)
w(t + "json_overflow.json", b'{"":9e999')
w(t + "json_no_list.json", b'{"sources":[0,0]}')
w(t + "json_deep.json", b'{"sources": [{"messages": [{"number": "1", "x": ' + b"[" * 40 + b"]" * 40 + b"}]}]}")
wide = "Nummer\tText" + "\t" * 17000 + "\r\n1\tMotor\r\n"
w(t + "utf16_wide_header.txt", b"\xff\xfe" + wide.encode("utf-16-le"))
w("fuzz/corpus/diff/long_first_line", b"\x03\x0f" + b"x" * 131069 + b"\n--\n" +
  b"DATA_BLOCK DB14\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //Motor\r\n  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n")
sep = b"\n@@\n"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
def parts(workbook, sheet):
    strings = '<sst xmlns="%s"><si><t>%s</t></si></sst>' % (MAIN, "h" * 32767)
    return b"\x01" + sep.join(p.encode() for p in ["", workbook, "", strings, "", sheet, "", ""])
sheet = '<worksheet xmlns="%s"><sheetData><row r="1">' % MAIN + '<c t="s"><v>0</v></c>' * 16384 + "</row></sheetData></worksheet>"
w("fuzz/corpus/alarm_template/wide_shared_header", parts("", sheet))
book = ('<workbook xmlns="%s" xmlns:r="%s"><sheets>' % (MAIN, REL) +
        "".join('<sheet name="S%d" sheetId="%d" r:id="rId1"/>' % (i, i + 1) for i in range(300)) + "</sheets></workbook>")
small = '<worksheet xmlns="%s"><sheetData><row r="1">' % MAIN + '<c t="s"><v>0</v></c>' * 200 + "</row></sheetData></worksheet>"
w("fuzz/corpus/alarm_template/many_sheets", parts(book, small))
PY
