"""velmar-cli export --format xlsx, read back with openpyxl.

Usage: xlsx_read_back.py VELMAR_CLI
Two sources into one workbook: one sheet each, named after the file, the
header frozen and filtered, the numbers as text, widths fitted, texts as the
conversion copies them (decoded from code page 1252).
"""
import os
import subprocess
import sys
import tempfile

import openpyxl

cli = sys.argv[1]
LONG = "Motorschutzschalter Hydraulikpumpe ausgel\xf6st"
SOURCE_A = (
    "DATA_BLOCK \"St\xf6rungen\"\r\n  STRUCT\r\n"
    "   Stoer_0009 : BOOL ; //" + LONG + "\r\n"
    "   Reserve : BOOL ; //Reserve _x0041_\r\n"
    "   Stoer_0011 : BOOL ; //\r\n"
    "  END_STRUCT ;\r\n"
).encode("cp1252")
SOURCE_B = b"DATA_BLOCK DB14\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //\x80 5\r\n  END_STRUCT ;\r\n"

failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r} != {wanted!r}")


with tempfile.TemporaryDirectory() as folder:
    a = os.path.join(folder, "DB13.AWL")
    b = os.path.join(folder, "Halle:2.awl")
    with open(a, "wb") as f:
        f.write(SOURCE_A)
    with open(b, "wb") as f:
        f.write(SOURCE_B)
    book = os.path.join(folder, "liste.xlsx")
    run = subprocess.run([cli, "export", "--format", "xlsx", a, b, "-o", book],
                         capture_output=True, text=True)
    expect("exit code", run.returncode, 0)
    expect("stderr", run.stderr, "")

    wb = openpyxl.load_workbook(book)
    expect("sheets", wb.sheetnames, ["DB13", "Halle_2"])
    ws = wb["DB13"]
    rows = [tuple("" if v is None else v for v in r) for r in ws.iter_rows(values_only=True)]
    expect("rows", rows, [
        ("Nummer", "Text", "Zeile", "Baustein"),
        ("0009", LONG, 3, "\"St\xf6rungen\""),
        ("0010", "Reserve _x005F_x0041_", 4, "\"St\xf6rungen\""),  # Excel shows _x0041_
        ("0011", "", 5, "\"St\xf6rungen\""),
    ])
    expect("number cells are text", [ws.cell(r, 1).data_type for r in range(2, 5)], ["s"] * 3)
    expect("number column format", ws.cell(2, 1).number_format, "@")
    expect("header bold", ws.cell(1, 1).font.b, True)
    expect("frozen", ws.freeze_panes, "A2")
    expect("filter", ws.auto_filter.ref, "A1:D4")
    width_b = ws.column_dimensions["B"].width
    if not len(LONG) + 1 <= width_b <= len(LONG) + 4:
        failures.append(f"text column width {width_b} not fitted to {len(LONG)} characters")
    ws2 = wb["Halle_2"]
    expect("second sheet", [tuple(r) for r in ws2.iter_rows(min_row=2, values_only=True)],
           [("0001", "\u20ac 5", 3, "DB14")])
    expect("second filter", ws2.auto_filter.ref, "A1:D2")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
