"""The message list through a real spreadsheet and back, path by path.

Usage: spreadsheet_round_trip.py VELMAR_CLI

A block of texts hostile to spreadsheets is exported as CSV and as xlsx.
LibreOffice Calc (one process per language, driven through UNO) opens the
tables as a user does and saves them again; every path of the table PATHS:
German and English settings, "detect special numbers" off and on, CSV and
xlsx in and out. generate --texts reads each saved table; a text it refuses
must be refused with its line (that row is then taken out and the table read
again), every other text must come back unchanged. The figures per path are
printed; no text may come back changed.

The same texts written without marks through the same settings show which
texts Calc changes: the export must mark each of them.

Exit 77 (skipped) without LibreOffice and its Python bridge, 1 with
VELMAR_REQUIRE_TOOLS=1.
"""
import csv
import datetime
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import openpyxl

cli = sys.argv[1]

TEXTS = [
    # formulas
    "=A1+B2-Q1 Motorschutz ausgelöst", "-Q1 ausgelöst", "+S3 Not-Halt betätigt", "@Leitstand Alarm",
    "=SUMME(A1:A3)", "=HYPERLINK(A1)", "=", "-", "@", "-Q1-K2 Schütz klebt", "+49 170",
    # numbers, fractions, percentages
    "-5", "0009", "1.000", "1,5", "5%", "1E3", "100", "1/2", "1 1/2", "1.5", "1,000", "1.000,5", "1e5",
    "1E-3", "0,5%", "50 %", "\u20135", "12 345", "007", ".5", "5.", "1,5e3", "12345678901234567890",
    "1234567890123456", "  5", "5 ", "5'000", "1.2.3.4",
    # dates
    "12.03.", "3/4/2024", "2024-01-05", "05.01.2024", "5.1.", "12.3.24", "5-1", "2024/01/05", "1:2",
    "Jan 2024", "5. Mai", "März 2024", "Jan-24", "1. Januar 2024", "January 5, 2024", "5 Dec", "Dez 24",
    "12-Okt", "Okt. 2023", "3.März", "Sep 2025", "MÄRZ 2024", "5 mar", "Mo 5.1.", "Montag, 5. Januar 2024",
    "Fri 5 Jan", "Mai 2024", "June 2024", "Oct-24", "1-Feb",
    # currency, brackets
    "5 €", "€5", "12,50 €", "$5", "-$5", "£3", "5 EUR", "€ 1.234,56", "$1,234.50", "(5)", "(1.000)",
    "(5 €)", "5 USD", "¥100",
    # times
    "10:30 AM", "10:30 PM", "1:05 pm", "12:00", "8:15:30", "7 AM", "23:59:59", "10:30 a", "5:00 p",
    "12:30:45,5",
    # truth values
    "wahr", "true", "Wahr", "TRUE ", "falsch", "FALSE", "Falsch", " True", "WAHR", "False",
    # apostrophes, blanks, tabs
    "'Zitat' am Anfang", "''", "'", "'5", "'=A1", "'Apostroph vorne", "\tEingerückt mit Tab",
    " Leerzeichen vorn und hinten ",
    # error values written as text, and texts that must stay unmarked
    "Err:509 steht hier als Text", "#NV im Text", "Hydrauliköl Temperatur > 80 °C", "Preis 5 €",
    "Tür offen; Halle 2, Tor 3", "Motor M1 // Überlast", "ÄÖÜ äöü ß", "", "Motor 5 läuft", "P1 Pumpe",
    "Tor 3 offen", "5 Sekunden", "Achse 2 Störung", "Störung 32", "Wahrheit 1", "Mai-Baum",
]
TEXTS += [f"Meldung {n}" for n in range(len(TEXTS) + 1, (len(TEXTS) + 15) // 16 * 16 + 1)]
COUNT = len(TEXTS)  # a whole number of groups of 16, as generate writes them

LANGUAGES = {"de-DE": 1031, "en-US": 1033}
CSV_FILTER = "Text - txt - csv (StarCalc)"
XLSX_FILTER = "Calc MS Excel 2007 XML"


def csv_in(lang, special):
    """Field ";", quote '"', UTF-8, from line 1, standard columns, the
    language, quoted fields not forced to text, "detect special numbers"
    (token 8) off or on: the import dialog as a user leaves it."""
    return f"59,34,76,1,,{LANGUAGES[lang]},false,{'true' if special else 'false'}"


def csv_out(lang):
    """Saved with the same settings, contents as shown, no formulas."""
    return f"59,34,76,1,,{LANGUAGES[lang]},false,true,true,false,false"


# (name, source table, detect special numbers, saved as)
PATHS = []
for lang in LANGUAGES:
    for special in (False, True):
        for target in ("csv", "xlsx"):
            PATHS.append((f"{lang} CSV→Calc→{target.upper()}, Erkennung {'an' if special else 'aus'}",
                          lang, "csv", special, target))
    for target in ("csv", "xlsx"):
        PATHS.append((f"{lang} XLSX→Calc→{target.upper()}", lang, "xlsx", False, target))

failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r} != {wanted!r}")


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=True)


def source(texts, name='"Stoermeldungen_P3"'):
    lines = [f"DATA_BLOCK {name}", "TITLE =", "  STRUCT "]
    for n, text in enumerate(texts, start=1):
        lines.append(f"   Stoer_{n:04d} : BOOL ; //{text}")
    lines += ["  END_STRUCT ;", "BEGIN", "END_DATA_BLOCK", ""]
    return "\r\n".join(lines).encode("cp1252")


def converted_texts(awl, folder):
    txt = os.path.join(folder, "probe.txt")
    r = run("convert", awl, "-o", txt)
    if r.returncode != 0:
        failures.append(f"convert {awl}: {r.stderr}")
        return {}
    texts = {}
    number = None
    for line in open(txt, "rb").read().decode("cp1252").split("\r\n"):
        if line.startswith(":N: "):
            number = int(line[4:])
        elif line.startswith(":T: "):
            texts[number] = line[5:-1]
    return texts


def skip(why):
    if os.environ.get("VELMAR_REQUIRE_TOOLS") == "1":
        print("FAIL: " + why)
        sys.exit(1)
    print("SKIP: " + why)
    sys.exit(77)


soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    skip("soffice (libreoffice-calc-nogui) fehlt")
try:
    import calc
except ImportError:
    skip("Pythons UNO-Brücke (python3-uno) fehlt")


def calc_session(folder, lang, jobs):
    calc.session(soffice, folder, lang, jobs, failures)


def table_rows(path):
    """(line, number) of the rows of a saved table, and a function that
    takes the row of one line out."""
    if path.endswith(".xlsx"):
        wb = openpyxl.load_workbook(path)
        ws = wb.worksheets[0]
        return {r: str(ws.cell(r, 1).value) for r in range(2, ws.max_row + 1)}
    lines = open(path, "rb").read().decode("utf-8-sig").splitlines()
    return {n: line.split(";")[0] for n, line in enumerate(lines, start=1)}


def take_out(path, line):
    if path.endswith(".xlsx"):
        wb = openpyxl.load_workbook(path)
        wb.worksheets[0].delete_rows(line)
        wb.save(path)
        return
    data = open(path, "rb").read()
    bom = data.startswith(b"\xef\xbb\xbf")
    lines = data.decode("utf-8-sig").splitlines(keepends=True)
    del lines[line - 1]
    open(path, "wb").write((b"\xef\xbb\xbf" if bom else b"") + "".join(lines).encode("utf-8"))


def read_back(table, name, folder, wanted):
    """generate --texts until it writes; (kept, refused, changed, details)."""
    refused = {}
    for _ in range(COUNT + 1):
        new = os.path.join(folder, name + ".AWL")
        r = run("generate", "--texts", table, "--force", "--length", str(COUNT), new)
        if r.returncode == 0:
            break
        lines = sorted({int(m) for m in re.findall(r"Zeile (\d+)", r.stderr)}, reverse=True)
        rows = table_rows(table)
        if not lines or any(line not in rows for line in lines):
            failures.append(f"{name}: abgelehnt ohne Zeile: {r.stderr!r}")
            return 0, len(refused), COUNT - len(refused), []
        for line in lines:
            refused[int(rows[line])] = r.stderr.strip().splitlines()[0]
            take_out(table, line)
    got = converted_texts(new, folder)
    changed = [(n, wanted[n], got.get(n)) for n in wanted if n not in refused and got.get(n) != wanted[n]]
    return COUNT - len(refused) - len(changed), len(refused), len(changed), changed


with tempfile.TemporaryDirectory() as folder:
    awl = os.path.join(folder, "DB13.AWL")
    with open(awl, "wb") as f:
        f.write(source(TEXTS))
    wanted = {n: t for n, t in enumerate(TEXTS, start=1)}
    expect("source as converted", converted_texts(awl, folder), wanted)

    exported = {"csv": os.path.join(folder, "DB13.csv"), "xlsx": os.path.join(folder, "DB13.xlsx")}
    expect("export csv", run("export", awl, "-o", exported["csv"]).returncode, 0)
    expect("export xlsx", run("export", "--format", "xlsx", awl, "-o", exported["xlsx"]).returncode, 0)

    # The texts without marks, to see which ones Calc changes.
    bare = os.path.join(folder, "bare.csv")
    with open(bare, "w", encoding="utf-8-sig", newline="") as f:
        w = csv.writer(f, delimiter=";", lineterminator="\r\n")
        w.writerow(["Nr", "Text"])
        for n, t in wanted.items():
            w.writerow([n, t])

    jobs = {lang: [] for lang in LANGUAGES}
    saved = {}
    for name, lang, kind, special, target in PATHS:
        out = os.path.join(folder, f"path{len(saved)}.{target}")
        saved[name] = out
        in_filter, in_options = (CSV_FILTER, csv_in(lang, special)) if kind == "csv" else (XLSX_FILTER, "")
        out_filter, out_options = (CSV_FILTER, csv_out(lang)) if target == "csv" else (XLSX_FILTER, "")
        jobs[lang].append((exported[kind], in_filter, in_options, out, out_filter, out_options))
    bare_saved = {}
    for lang in LANGUAGES:
        for special in (False, True):
            out = os.path.join(folder, f"bare-{lang}-{special}.csv")
            bare_saved[(lang, special)] = out
            jobs[lang].append((bare, CSV_FILTER, csv_in(lang, special), out, CSV_FILTER, csv_out(lang)))
    # Formats Velmar does not read, saved by Calc: refused with the format.
    # (Calc does not encrypt a workbook saved without its window; the
    # encrypted one is a test of generate_texts_test.cpp.)
    others = {
        "alt.xls": ("MS Excel 97", "eine Arbeitsmappe im alten Format .xls (Excel 97-2003)"),
        "tabelle.ods": ("calc8", "eine OpenDocument-Tabelle (.ods)"),
    }
    for name, (out_filter, _) in others.items():
        jobs["de-DE"].append((exported["xlsx"], XLSX_FILTER, "", os.path.join(folder, name), out_filter, ""))
    for lang in LANGUAGES:
        calc_session(folder, lang, jobs[lang])
    for name, (_, reason) in others.items():
        table = os.path.join(folder, name)
        r = run("generate", "--texts", table, "--force", os.path.join(folder, "anders.AWL"))
        if r.returncode != 1 or not r.stderr.startswith(f"{table}: {reason}"):
            failures.append(f"{name}: {r.returncode} {r.stderr!r}")

    # Every text that Calc changes without a mark carries one in the export.
    marked = {}
    with open(exported["csv"], encoding="utf-8-sig", newline="") as f:
        for row in list(csv.reader(f, delimiter=";"))[1:]:
            marked[int(row[0])] = row[1].startswith("'") and row[1][1:] == wanted[int(row[0])]
    for (lang, special), out in bare_saved.items():
        if not os.path.exists(out):
            failures.append(f"Calc hat {out} nicht gespeichert")
            continue
        with open(out, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f, delimiter=";"))[1:]
        changed = [int(r[0]) for r in rows if r[1] != wanted[int(r[0])]]
        unmarked = [wanted[n] for n in changed if not marked[n]]
        print(f"Ohne Schutz, {lang}, Erkennung {'an' if special else 'aus'}: {len(changed)} von {COUNT} "
              f"Texten verändert, davon ohne Schutzzeichen im Export: {len(unmarked)}")
        expect(f"texts Calc changes ({lang}, {special}) left unmarked", unmarked, [])

    # The direct paths and the paths through Calc.
    figures = []
    for kind, path in exported.items():
        copy = os.path.join(folder, "direct." + kind)
        shutil.copy(path, copy)
        figures.append((f"{kind.upper()} direkt",) + read_back(copy, "direct_" + kind, folder, wanted))
    for name, *_ in PATHS:
        if not os.path.exists(saved[name]):
            failures.append(f"Calc hat {name} nicht gespeichert")
            continue
        figures.append((name,) + read_back(saved[name], f"path{len(figures)}", folder, wanted))

    print(f"{'Pfad':<44} behalten abgelehnt verändert")
    for name, kept, refused, changed, details in figures:
        print(f"{name:<44} {kept:>8} {refused:>9} {changed:>9}")
        for n, want, got in details:
            print(f"    {n}: {want!r} -> {got!r}")
        expect(f"{name}: changed", changed, 0)
        if "direkt" in name or "XLSX→Calc→XLSX" in name:
            expect(f"{name}: kept", kept, COUNT)

    # Without the marks the spreadsheet makes formulas: generate refuses.
    target = os.path.join(folder, "ohne.AWL")
    r = run("generate", "--texts", bare_saved[("de-DE", False)], "--name", "DB1", target)
    expect("unmarked csv exit", r.returncode, 1)
    if not re.search(r"Zeile \d+: ", r.stderr):
        failures.append(f"unmarked csv reason: {r.stderr!r}")
    expect("unmarked csv written", os.path.exists(target), False)

    # xlsx saved again by openpyxl, another sheet name: read with --sheet.
    wb = openpyxl.load_workbook(exported["xlsx"])
    ws = wb.worksheets[0]
    expect("xlsx number column format", {ws.cell(r, 1).number_format for r in range(2, COUNT + 2)}, {"@"})
    expect("xlsx text column format", {ws.cell(r, 2).number_format for r in range(2, COUNT + 2) if wanted[r - 1]},
           {"@"})
    ws.title = "Bearbeitet"
    edited = os.path.join(folder, "edited.xlsx")
    wb.save(edited)
    new = os.path.join(folder, "edited.AWL")
    r = run("generate", "--texts", edited, "--sheet", "bearbeitet", "--force", new)
    expect("openpyxl xlsx exit", (r.returncode, r.stderr), (0, ""))
    expect("openpyxl xlsx texts", converted_texts(new, folder), wanted)
    expect("openpyxl xlsx block", open(new, "rb").read().split(b"\r\n")[0], b'DATA_BLOCK "Stoermeldungen_P3"')

    # A workbook cell of another kind in the text column is refused with
    # its line, not taken as its value (45292, 1, 12.5).
    kinds = [(datetime.date(2024, 1, 5), "ein Datum"), (datetime.time(10, 30), "ein Datum"), (12.5, "eine Zahl"),
             (True, "ein Wahrheitswert"), ("#N/A", "ein Fehlerwert"),
             ("=B1&B1", "eine Formel ohne gespeicherten Wert")]
    for value, what in kinds:
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.append(["Nummer", "Text"])
        ws.append([1, "Motor"])
        ws.append([2, value])
        book = os.path.join(folder, "art.xlsx")
        wb.save(book)
        if what.startswith("eine Formel"):  # as written without calculating: no <v> at all
            with zipfile.ZipFile(book) as z:
                parts = {n: z.read(n) for n in z.namelist()}
            parts["xl/worksheets/sheet1.xml"] = parts["xl/worksheets/sheet1.xml"].replace(b"<v></v>", b"")
            with zipfile.ZipFile(book, "w") as z:
                for n, data in parts.items():
                    z.writestr(n, data)
        target = os.path.join(folder, "art.AWL")
        if os.path.exists(target):
            os.remove(target)
        r = run("generate", "--texts", book, "--name", "DB1", target)
        expect(f"cell {value!r}", (r.returncode, r.stderr, os.path.exists(target)),
               (1, f"{book}: Zeile 3: Zelle ist {what}, kein Text; bitte die Spalte als Text formatieren und den "
                   "Text neu eingeben\n", False))

    # Merged cells in the header and in a column not read (a remark over
    # three rows) are read; a text merged over B3:B4 is refused in line 4,
    # whose text cell is empty and covered.
    for text_merged in (False, True):
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.append(["Nummer", "Text", None, "Bemerkung", None])
        ws.append([1, "Motor", None, "geprüft", None])
        ws.append([2, "Pumpe", None, None, None])
        ws.append([3, "Lüfter", None, None, None])
        ws.merge_cells("B1:C1")
        ws.merge_cells("D2:E4")
        if text_merged:
            ws.merge_cells("B3:B4")
        book = os.path.join(folder, "verbunden.xlsx")
        wb.save(book)
        target = os.path.join(folder, "verbunden.AWL")
        if os.path.exists(target):
            os.remove(target)
        r = run("generate", "--texts", book, "--name", "DB1", target)
        if text_merged:
            expect("merged text", (r.returncode, r.stderr, os.path.exists(target)),
                   (1, f"{book}: Zeile 4: die Zelle ist Teil verbundener Zellen (B3:B4), ihr Text steht in B3; "
                       "bitte die Zellen trennen und jeder Zeile ihren Text geben\n", False))
        else:
            expect("merged header and remark", (r.returncode, r.stderr), (0, ""))
            texts = converted_texts(target, folder)
            expect("merged header and remark texts", {n: texts.get(n) for n in (1, 2, 3)},
                   {1: "Motor", 2: "Pumpe", 3: "Lüfter"})

if failures:
    print("\n".join(failures))
    sys.exit(1)
