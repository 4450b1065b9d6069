"""The message list with languages, through velmar-cli as a user runs it.

Usage: message_languages_test.py VELMAR_CLI

Translations in Polish, Czech, Hungarian, Russian and Chinese, with texts a
spreadsheet would change, are put into a list; the list in every form
(JSON, export's CSV and xlsx, and the CSV opened and saved by LibreOffice
Calc as CSV and as xlsx) goes through `export --texts` into CSV, xlsx and
JSON, each read back cell by cell. Then the stale rule (a changed text, a
new message, a vanished number), `generate --texts --language`, and the
refusals of a translation column.

The Calc forms are skipped (and named) without LibreOffice and its Python
bridge; VELMAR_REQUIRE_TOOLS=1 makes that a failure.
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

cli = sys.argv[1]
failures = []

LANGUAGES = ["en-US", "pl-PL", "cs-CZ", "hu-HU", "ru-RU", "zh-CN"]
TEXTS = {  # number -> German source text
    1: "Not-Aus betätigt",
    2: "Hydrauliköl Temperatur zu hoch",
    3: "=Q1 Motorschutz ausgelöst",
    4: "Tür offen; Halle 2",
    5: "Ölfilter verschmutzt",
    6: "Lüfter gestört",
}
# number -> language -> translation; texts a spreadsheet would change
# ("=Q1", "0009", "5%") carry the mark in CSV.
TRANSLATIONS = {
    1: {"en-US": "Emergency stop pressed", "pl-PL": "Wciśnięto wyłącznik awaryjny – żółć",
        "cs-CZ": "Nouzové zastavení stisknuto", "hu-HU": "Vészleállító megnyomva – őrült ű",
        "ru-RU": "Аварийная остановка нажата", "zh-CN": "紧急停止已按下"},
    2: {"en-US": "Hydraulic oil temperature too high", "pl-PL": "Zbyt wysoka temperatura oleju",
        "hu-HU": "Hidraulikaolaj hőmérséklete túl magas"},
    3: {"en-US": "=Q1 motor protection tripped", "pl-PL": "0009", "cs-CZ": "5%"},
    4: {"en-US": "Door open; hall 2", "ru-RU": "Дверь \"открыта\""},
    5: {},
}
CLASSES = {1: "Errors", 2: "Warnings", 3: "Störung ÄÖ", 4: ""}
MARKED = {"=Q1 motor protection tripped", "0009", "5%", "=Q1 Motorschutz ausgelöst"}


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r} != {wanted!r}")


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, encoding="utf-8")


def source(texts, name="DB 13"):
    lines = [f"DATA_BLOCK {name}", "TITLE =", "  STRUCT "]
    for n in range(1, 17):
        lines.append(f"   Stoer_{n:04d} : BOOL ; //{texts.get(n, '')}")
    lines += ["  END_STRUCT ;", "BEGIN", "END_DATA_BLOCK", ""]
    return "\r\n".join(lines).encode("cp1252")


def json_list(path, texts, translations, classes, review=None):
    messages = []
    for n, text in texts.items():
        messages.append({"number": f"{n:04d}", "text": text, "line": n + 3,
                         "translations": {c: translations.get(n, {}).get(c, "") for c in LANGUAGES},
                         "class": classes.get(n, ""), "review": (review or {}).get(n, [])})
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"sources": [{"source": "DB13.AWL", "messages": messages, "block": "DB 13",
                                "count": len(messages)}]}, f, ensure_ascii=False, indent=1)


def csv_rows(path):
    data = open(path, "rb").read()
    expect(f"{path}: Byte-Order-Mark", data[:3], b"\xef\xbb\xbf")
    return list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))


def header():
    return ["Nummer", "Text", "Zeile", "Baustein"] + [f"Text [{c}]" for c in LANGUAGES] + ["Klasse", "Zu prüfen"]


def check_export(kind, path, texts, translations, classes, review):
    """Every cell of an exported list against what it must hold."""
    if kind == "json":
        doc = json.load(open(path, encoding="utf-8"))
        messages = doc["sources"][0]["messages"]
        expect(f"{path}: Meldungen", [int(m["number"]) for m in messages], list(range(1, 17)))
        for m in messages:
            n = int(m["number"])
            expect(f"{path}: {n} Text", m["text"], texts.get(n, ""))
            expect(f"{path}: {n} Übersetzungen", m["translations"],
                   {c: translations.get(n, {}).get(c, "") for c in LANGUAGES})
            expect(f"{path}: {n} Klasse", m["class"], classes.get(n, ""))
            expect(f"{path}: {n} Zu prüfen", m["review"], review.get(n, []))
        return
    if kind == "csv":
        rows = csv_rows(path)
        mark = lambda t: "'" + t if t in MARKED else t
    else:
        ws = openpyxl.load_workbook(path).worksheets[0]
        rows = [[("" if v is None else str(v)) for v in r] for r in ws.iter_rows(values_only=True)]
        mark = lambda t: t
    expect(f"{path}: Kopfzeile", rows[0], header())
    expect(f"{path}: Zeilen", len(rows), 17)
    for row in rows[1:]:
        n = int(row[0])
        wanted = [f"{n:04d}", mark(texts.get(n, "")), str(n + 3), "DB 13"]
        wanted += [mark(translations.get(n, {}).get(c, "")) for c in LANGUAGES]
        wanted += [classes.get(n, ""), ", ".join(review.get(n, []))]
        expect(f"{path}: Zeile {n}", row, wanted)


def check_alarms(path, translations, classes):
    """The portal workbook: one "Alarm text [xx-XX], Alarm text" column per
    language after the source's, the class from the list, else Errors."""
    ws = openpyxl.load_workbook(path).worksheets[0]
    rows = [[("" if v is None else str(v)) for v in r] for r in ws.iter_rows(values_only=True)]
    head = rows[0]
    wanted = [f"Alarm text [{c}], Alarm text" for c in ["de-DE"] + LANGUAGES]
    expect(f"{path}: Sprachspalten", [h for h in head if h.startswith("Alarm text [")], wanted)
    for row in rows[1:]:
        n = int(row[0])
        cells = dict(zip(head, row))
        expect(f"{path}: {n} Texte", [cells.get(h, "") for h in wanted],
               [TEXTS.get(n, "")] + [translations.get(n, {}).get(c, "") for c in LANGUAGES])
        expect(f"{path}: {n} Klasse", cells.get("Class"), classes.get(n) or "Errors")


def check_alarm_file(path, translations, classes):
    """The alarm file of the panels in between: one "Text[xx-XX]" per language
    after the source's, each value "xx-XX=text", the class from the list."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import panel_text_files
    lines = panel_text_files.lines_of(path, expect)
    if lines is None:
        return
    header = next(line for line in lines if line.startswith("//Alarm type"))[2:].split("\t")
    wanted = [f"Text[{c}]" for c in ["de-DE"] + LANGUAGES]
    expect(f"{path}: Sprachspalten", [h for h in header if h.startswith("Text[")], wanted)
    for line in lines:
        if not line.startswith('"D"'):
            continue
        cells = dict(zip(header, panel_text_files.values(line, expect)))
        n = int(cells["Alarm number"])
        expect(f"{path}: {n} Texte", [cells.get(h, "") for h in wanted],
               [f"de-DE={TEXTS.get(n, '')}"] + [f"{c}={translations.get(n, {}).get(c, '')}" for c in LANGUAGES])
        expect(f"{path}: {n} Klasse", cells.get("Alarm class"), classes.get(n) or "Errors")


def calc_forms(folder, list_csv):
    """The CSV as Calc opens and saves it (UTF-8, ";"), as CSV and as xlsx."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    try:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import calc
    except ImportError:
        soffice = None
    if not soffice:
        if os.environ.get("VELMAR_REQUIRE_TOOLS") == "1":
            failures.append("LibreOffice oder python3-uno fehlt")
        print("SKIP: Calc-Formen (LibreOffice oder python3-uno fehlt)")
        return []
    # Field ";", quote '"', UTF-8 (76), English settings; saved the same way.
    csv_in, csv_out = "59,34,76,1,,1033,false,false", "59,34,76,1,,1033,false,true,true,false,false"
    outs = [os.path.join(folder, "calc.csv"), os.path.join(folder, "calc.xlsx")]
    jobs = [(list_csv, "Text - txt - csv (StarCalc)", csv_in, outs[0], "Text - txt - csv (StarCalc)", csv_out),
            (list_csv, "Text - txt - csv (StarCalc)", csv_in, outs[1], "Calc MS Excel 2007 XML", "")]
    calc.session(soffice, folder, "en-US", jobs, failures)
    return [o for o in outs if os.path.exists(o)]


def main():
    folder = tempfile.mkdtemp(prefix="velmar-languages-")
    awl = os.path.join(folder, "DB13.AWL")
    open(awl, "wb").write(source(TEXTS))

    # An empty list for the translator: the columns there, empty.
    r = run("export", "--languages", ",".join(LANGUAGES), awl, "-o", os.path.join(folder, "empty.csv"))
    expect("export --languages", r.returncode, 0)
    check_export("csv", os.path.join(folder, "empty.csv"), TEXTS, {}, {}, {})
    # Without languages the list is as it was.
    run("export", awl, "-o", os.path.join(folder, "plain.csv"))
    expect("ohne Sprachen: Kopfzeile", csv_rows(os.path.join(folder, "plain.csv"))[0],
           ["Nummer", "Text", "Zeile", "Baustein"])

    # The list forms: JSON as a translator's tool writes it, export's own
    # CSV and xlsx made from it, and the CSV through Calc.
    forms = [os.path.join(folder, "master.json")]
    json_list(forms[0], TEXTS, TRANSLATIONS, CLASSES)
    for fmt in ("csv", "xlsx"):
        out = os.path.join(folder, f"list.{fmt}")
        r = run("export", "--texts", forms[0], "--format", fmt, awl, "-o", out)
        expect(f"export --texts json → {fmt}", (r.returncode, r.stderr), (0, ""))
        forms.append(out)
    forms += calc_forms(folder, forms[1])

    for form in forms:
        for fmt in ("csv", "xlsx", "json"):
            out = os.path.join(folder, f"out-{os.path.basename(form)}.{fmt}")
            r = run("export", "--texts", form, "--format", fmt, awl, "-o", out)
            expect(f"{form} → {fmt}: Ende", (r.returncode, r.stderr), (0, ""))
            if r.returncode == 0:
                check_export(fmt, out, TEXTS, TRANSLATIONS, CLASSES, {})
        out = os.path.join(folder, f"out-{os.path.basename(form)}-alarme.xlsx")
        r = run("export", "--texts", form, "--format", "hmi-alarms", awl, "-o", out)
        expect(f"{form} → hmi-alarms: Ende", r.returncode, 0)
        if r.returncode == 0:
            check_alarms(out, TRANSLATIONS, CLASSES)
        out = os.path.join(folder, f"out-{os.path.basename(form)}.alarms.csv")
        r = run("export", "--texts", form, "--format", "alarms-csv", awl, "-o", out)
        expect(f"{form} → alarms-csv: Ende", r.returncode, 0)
        if r.returncode == 0:
            check_alarm_file(out, TRANSLATIONS, CLASSES)

    # The DB changes: 2 gets a new text, 16 is new; the list's 20 (beyond
    # the block) is gone and named by its row.
    changed = dict(TEXTS)
    changed[2] = "Hydrauliköl zu heiß"
    changed[16] = "Neue Meldung"
    translations = dict(TRANSLATIONS)
    translations[20] = {"en-US": "Gone"}
    json_list(forms[0], {**TEXTS, 20: "Alte Meldung"}, translations, CLASSES)
    open(awl, "wb").write(source(changed))
    out = os.path.join(folder, "stale.csv")
    r = run("export", "--texts", forms[0], awl, "-o", out)
    expect("veraltet: Ende", r.returncode, 0)
    expect("veraltet: Meldungen", r.stderr.splitlines(), [
        "Meldung 2: Übersetzungen en-US, pl-PL, hu-HU zu prüfen, der Text hat sich geändert",
        f"{forms[0]}: Zeile {json_line(forms[0], 20)}: Meldung 20 steht nicht mehr in der Quelle, "
        "ihre Übersetzungen entfallen"])
    kept = {n: t for n, t in translations.items() if n in changed}
    check_export("csv", out, changed, kept, CLASSES, {2: ["en-US", "pl-PL", "hu-HU"]})
    # The review stays in the next list until the translator clears it.
    again = os.path.join(folder, "again.csv")
    r = run("export", "--texts", out, awl, "-o", again)
    expect("wieder: Ende", (r.returncode, r.stderr), (0, ""))
    check_export("csv", again, changed, kept, CLASSES, {2: ["en-US", "pl-PL", "hu-HU"]})

    # generate --texts takes the column --language names; the other
    # languages never reach the block.
    # (A workbook leaves the empty cells at a row's end out: message 5 has
    # no translation.)
    for form in forms[1:3]:
        for language, wanted in (("en-US", TRANSLATIONS[1]["en-US"]), (None, TEXTS[1])):
            db = os.path.join(folder, f"gen-{language}.AWL")
            args = ["generate", "--texts", form, "--force", db] + (["--language", language] if language else [])
            r = run(*args)
            what = f"generate {os.path.basename(form)} {language}"
            expect(f"{what}: Ende", (r.returncode, r.stderr), (0, ""))
            text = open(db, "rb").read().decode("cp1252") if r.returncode == 0 else ""
            expect(f"{what}: Meldung 1", f"Stoer_0001 : BOOL ; //{wanted}" in text, True)
            expect(f"{what}: keine andere Sprache", "Emergency" in text, language == "en-US")
    r = run("generate", "--texts", forms[1], "--language", "pl-PL", "--force", os.path.join(folder, "pl.AWL"))
    expect("generate pl-PL: abgelehnt", r.returncode, 1)
    expect("generate pl-PL: Zeile genannt", "Zeile 2: Zeichen „ś“" in r.stderr or "Zeile 2: Zeichen „ż“" in r.stderr
           or "Zeile 2: " in r.stderr, True)

    # diff: the source texts as ever; a changed translation where both
    # lists carry its language, with the language.
    other = dict(TRANSLATIONS)
    other[1] = {**TRANSLATIONS[1], "pl-PL": "Awaria", "en-US": ""}
    json_list(os.path.join(folder, "other.json"), TEXTS, other, CLASSES)
    json_list(forms[0], TEXTS, TRANSLATIONS, CLASSES)
    plain = os.path.join(folder, "plain.csv")
    for old, new, lines, code in (
        (forms[0], os.path.join(folder, "other.json"),
         ['~ 0001 [en-US] "Emergency stop pressed" -> ""',
          '~ 0001 [pl-PL] "Wciśnięto wyłącznik awaryjny – żółć" -> "Awaria"',
          "Keine Textänderung, 6 Meldungen gleich, 2 Übersetzungen geändert"], 1),
        (forms[1], forms[2], ["Keine Unterschiede, 16 Meldungen gleich"], 0),
        (forms[1], plain, ["Keine Unterschiede, 16 Meldungen gleich"], 0),
    ):
        r = run("diff", old, new)
        expect(f"diff {os.path.basename(old)} {os.path.basename(new)}", (r.stdout.splitlines(), r.returncode),
               (lines, code))

    # Refusals in a translation column, each with its line.
    base = open(forms[1], "rb").read().decode("utf-8-sig").split("\r\n")
    cases = [
        ("#WERT!", "Zeile 3: Spalte Text [pl-PL]: Text „#WERT!“ ist ein Fehlerwert"),
        ('"Zeile\nUmbruch"', "Zeile 3: Spalte Text [pl-PL]: Text enthält einen Zeilenumbruch"),
    ]
    for value, wanted in cases:
        rows = list(base)
        fields = rows[2].split(";")
        fields[5] = value
        rows[2] = ";".join(fields)
        bad = os.path.join(folder, "bad.csv")
        open(bad, "wb").write(b"\xef\xbb\xbf" + "\r\n".join(rows).encode("utf-8"))
        r = run("export", "--texts", bad, awl, "-o", os.path.join(folder, "bad-out.csv"))
        expect(f"Ablehnung {value!r}: Ende", r.returncode, 1)
        if wanted not in r.stderr:
            failures.append(f"Ablehnung {value!r}: {r.stderr!r} ohne {wanted!r}")
        expect(f"Ablehnung {value!r}: nichts geschrieben", os.path.exists(os.path.join(folder, "bad-out.csv")), False)
    # Languages chosen beside a list come first, the list's others keep
    # their columns; a panel's file takes only the chosen ones (tests/panel).
    r = run("export", "--texts", forms[1], "--languages", "en-US,fr-FR", awl, "-o", os.path.join(folder, "plus.csv"))
    expect("Sprache dazu: Ende", r.returncode, 0)
    expect("Sprache dazu: Kopfzeile", csv_rows(os.path.join(folder, "plus.csv"))[0][4:],
           [f"Text [{c}]" for c in ["en-US", "fr-FR"] + LANGUAGES[1:]] + ["Klasse", "Zu prüfen"])
    # An alarm workbook as the list: its further "Alarm text [xx-XX]"
    # columns are the translations, "Class" the class, the trigger bit + 1
    # the number.
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "DiscreteAlarms"
    sheet.append(["ID", "Name", "Alarm text [de-DE], Alarm text", "Alarm text [pl-PL], Alarm text", "Class",
                  "Trigger tag", "Trigger bit"])
    sheet.append([1, "DB13_1", changed[1], TRANSLATIONS[1]["pl-PL"], "Errors", "DB 13", 0])
    sheet.append([2, "DB13_2", changed[2], "Za gorąco", "Warnings", "DB 13", 1])
    book.save(os.path.join(folder, "alarme.xlsx"))
    r = run("export", "--texts", os.path.join(folder, "alarme.xlsx"), awl, "-o", "-")
    rows = list(csv.reader(io.StringIO(r.stdout.lstrip("\ufeff"), newline=""), delimiter=";"))
    expect("Alarm-Arbeitsmappe als Liste", (r.returncode, rows[0][4:], rows[1][4:], rows[2][4:]),
           (0, ["Text [pl-PL]", "Klasse", "Zu prüfen"], [TRANSLATIONS[1]["pl-PL"], "Errors", ""],
            ["Za gorąco", "Warnings", ""]))
    # A source is no list.
    r = run("export", "--texts", awl, awl, "-o", os.path.join(folder, "quelle-out.csv"))
    expect("Quelle als Liste", (r.returncode, r.stderr),
           (1, f"{awl} ist eine AWL-Quelle, keine Meldungsliste; export schreibt ihre Meldungen als Liste\n"))
    # Without export's header a leading apostrophe is unclear, in every column.
    bad = os.path.join(folder, "foreign.csv")
    open(bad, "w", encoding="utf-8").write("Nummer;Text;Text [en-US]\n1;Not-Aus;'5\n")
    r = run("export", "--texts", bad, awl, "-o", os.path.join(folder, "foreign-out.csv"))
    expect("fremde Kopfzeile: Ablehnung", (r.returncode, "Zeile 2: „'5“ beginnt mit einem Apostroph" in r.stderr),
           (1, True))

    shutil.rmtree(folder)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(forms)} Listenformen, {len(failures)} Fehler")
    return 1 if failures else 0


def json_line(path, number):
    for n, line in enumerate(open(path, encoding="utf-8"), start=1):
        if f'"number": "{number:04d}"' in line:
            return n
    return 0


sys.exit(main())
