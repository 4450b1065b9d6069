"""The message list through real spreadsheets and back.

Usage: spreadsheet_round_trip.py VELMAR_CLI

CSV: export, LibreOffice Calc opens the file as a double-click does with
German settings (";" fields, '"' quotes, UTF-8, language de-DE, with and
without "detect special numbers") and saves it again as CSV, generate
--texts reads the saved file, diff against the original source: no
difference. A CSV without the text marks through the same spreadsheet is
refused with the reason, not written. xlsx: export, saved again by openpyxl
and by LibreOffice, read back the same way.

Exit 77 (skipped) without LibreOffice, 1 with VELMAR_REQUIRE_TOOLS=1.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

cli = sys.argv[1]

TEXTS = [
    "=A1+B2-Q1 Motorschutz ausgelöst",
    "-Q1 ausgelöst",
    "+S3 Not-Halt betätigt",
    "@Leitstand Alarm",
    "=SUMME(A1:A3)",
    "=HYPERLINK(A1)",
    "-5",
    "+49 170",
    "'Zitat' am Anfang",
    "''",
    "\tEingerückt mit Tab",
    "0009",
    "1.000",
    "12.03.",
    "1,5",
    "5%",
    "1E3",
    "Hydrauliköl Temperatur > 80 °C",
    "Preis 5 €",
    "Tür offen; Halle 2, Tor 3",
    "Motor M1 // Überlast",
    "ÄÖÜ äöü ß",
    "",
    " Leerzeichen vorn und hinten ",
    "Err:509 steht hier als Text",
    "#NV im Text",
    "=",
    "-",
    "100",
    "-Q1-K2 Schütz klebt",
    "@",
    "Störung 32",
]  # 32 fields, a whole number of groups of 16 as generate writes them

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


soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    if os.environ.get("VELMAR_REQUIRE_TOOLS") == "1":
        print("FAIL: soffice (libreoffice-calc-nogui) fehlt")
        sys.exit(1)
    print("SKIP: soffice (libreoffice-calc-nogui) fehlt")
    sys.exit(77)

with tempfile.TemporaryDirectory() as folder:
    # A profile of its own with German settings, as a German user's.
    profile = os.path.join(folder, "profile")
    os.makedirs(os.path.join(profile, "user"))
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
        f.write(
            '<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
            '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" '
            'oor:op="fuse"><value>de-DE</value></prop></item>\n'
            '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" '
            'oor:op="fuse"><value>de-DE</value></prop></item>\n'
            "</oor:items>\n"
        )

    def calc(infile, filter_in, convert_to, outdir):
        """Opens `infile` in LibreOffice Calc and saves it as `convert_to`."""
        os.makedirs(outdir, exist_ok=True)
        args = [soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore"]
        if filter_in:
            args.append(f"--infilter={filter_in}")
        args += ["--convert-to", convert_to, "--outdir", outdir, infile]
        r = subprocess.run(args, capture_output=True, text=True, timeout=300,
                           env={**os.environ, "HOME": folder})
        out = os.path.join(outdir, os.path.splitext(os.path.basename(infile))[0] + "." +
                           convert_to.split(":")[0])
        if r.returncode != 0 or not os.path.exists(out):
            failures.append(f"soffice {infile}: {r.returncode} {r.stdout} {r.stderr}")
            return None
        return out

    awl = os.path.join(folder, "DB13.AWL")
    with open(awl, "wb") as f:
        f.write(source(TEXTS))
    wanted = {n: t for n, t in enumerate(TEXTS, start=1)}
    expect("source as converted", converted_texts(awl, folder), wanted)

    def back(table, name, *extra):
        """generate --texts from a saved table, then diff against the source."""
        new = os.path.join(folder, name + ".AWL")
        r = run("generate", "--texts", table, "--force", *extra, new)
        if r.returncode != 0:
            failures.append(f"generate --texts {name}: {r.returncode} {r.stderr}")
            return 0
        d = run("diff", awl, new)
        expect(f"diff {name} exit", d.returncode, 0)
        expect(f"diff {name} output", d.stdout, f"Keine Unterschiede, {len(wanted)} Meldungen gleich\n")
        got = converted_texts(new, folder)
        kept = sum(1 for n, t in wanted.items() if got.get(n) == t)
        expect(f"{name} texts kept", kept, len(wanted))
        first = open(new, "rb").read().split(b"\r\n")[0]
        expect(f"{name} block name", first, b'DATA_BLOCK "Stoermeldungen_P3"')
        return kept

    figures = []
    csv = os.path.join(folder, "DB13.csv")
    r = run("export", awl, "-o", csv)
    expect("export csv", r.returncode, 0)
    # Field ";", quote '"', UTF-8, from line 1, standard columns, German,
    # quoted fields not forced to text, special numbers off (the dialog's
    # default) and on; saved with the same settings, contents as shown.
    for special in ("false", "true"):
        filter_in = f"Text - txt - csv (StarCalc):59,34,76,1,,1031,false,{special}"
        saved = calc(csv, filter_in,
                     "csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true,true,false,false",
                     os.path.join(folder, "calc-" + special))
        if saved:
            figures.append((f"CSV, special numbers {special}", back(saved, "csv_" + special)))

    # Without the marks the spreadsheet makes formulas: generate refuses.
    plain = os.path.join(folder, "ohne.csv")
    with open(plain, "w", encoding="utf-8-sig", newline="") as f:
        f.write("Nummer;Text\r\n1;Motor\r\n2;=A1+B2-Q1 Motorschutz ausgelöst\r\n")
    saved = calc(plain, "Text - txt - csv (StarCalc):59,34,76,1,,1031,false,false",
                 "csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true,true,false,false",
                 os.path.join(folder, "calc-plain"))
    if saved:
        target = os.path.join(folder, "ohne.AWL")
        r = run("generate", "--texts", saved, "--name", "DB1", target)
        expect("unmarked csv exit", r.returncode, 1)
        if "Zeile 3: Text „" not in r.stderr or "Fehlerwert einer Tabellenkalkulation" not in r.stderr:
            failures.append(f"unmarked csv reason: {r.stderr!r}")
        expect("unmarked csv written", os.path.exists(target), False)
        print("Ohne Schutz: " + r.stderr.strip().replace("\n", " | "))

    # xlsx: text cells need no mark; openpyxl and LibreOffice save it again.
    book = os.path.join(folder, "DB13.xlsx")
    r = run("export", "--format", "xlsx", awl, "-o", book)
    expect("export xlsx", r.returncode, 0)
    wb = openpyxl.load_workbook(book)
    ws = wb.worksheets[0]
    cells = {int(row[0]): (row[1] or "") for row in ws.iter_rows(min_row=2, values_only=True)}
    expect("xlsx cells", cells, wanted)
    ws.title = "Bearbeitet"
    edited = os.path.join(folder, "edited.xlsx")
    wb.save(edited)
    figures.append(("xlsx via openpyxl", back(edited, "xlsx_openpyxl", "--sheet", "bearbeitet")))
    saved = calc(book, None, "xlsx:Calc MS Excel 2007 XML", os.path.join(folder, "calc-xlsx"))
    if saved:
        figures.append(("xlsx via LibreOffice", back(saved, "xlsx_calc")))

    for what, kept in figures:
        print(f"{what}: {len(wanted)} Texte geprüft, {kept} erhalten")

if failures:
    print("\n".join(failures))
    sys.exit(1)
