"""Earlier lists and panel templates that lost, misplaced or silently took
translations, classes and bits, through velmar-cli as a user runs it.

Usage: translation_lists_test.py VELMAR_CLI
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
folder = tempfile.mkdtemp(prefix="velmar-lists-")


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, encoding="utf-8")


def path(name):
    return os.path.join(folder, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)
    return path(name)


def source(name, block, texts):
    lines = [f"DATA_BLOCK {block}", "TITLE =", "  STRUCT "]
    for p in range(16):  # in field order: Stoer_0009 on DBX0.0
        n = (p ^ 8) + 1
        lines.append(f"   Stoer_{n:04d} : BOOL ; //{texts.get(n, '')}")
    lines += ["  END_STRUCT ;", "BEGIN", "END_DATA_BLOCK", ""]
    return write(name, "\r\n".join(lines).encode("cp1252"))


def csv_rows(text):
    return list(csv.reader(io.StringIO(text.lstrip("\ufeff")), delimiter=";"))


def utf16_lines(name):
    with open(path(name), "rb") as f:
        return f.read().decode("utf-16").split("\r\n")


def utf16(name, lines):
    return write(name, "\ufeff".encode("utf-16-le") + "\r\n".join(lines).encode("utf-16-le"))


A = source("A.AWL", "DB 1", {1: "Not-Aus", 2: "Tür offen", 3: "Öl leer"})
B = source("B.AWL", "DB 2", {1: "Pumpe aus", 2: "Lüfter"})
C = source("C.AWL", "DB 3", {1: "Dritter"})
HEAD = "Nummer;Text;Zeile;Baustein;Text [en-US];Klasse;Zu prüfen"
LIST = write("L.csv", "\r\n".join([HEAD, "0001;Not-Aus;4;DB 1;Emergency stop;Warnings;",
                                   "0002;Tür offen;5;DB 1;Door open;;", "0003;Öl leer;6;DB 1;;Errors;", ""]))


def exported_csv(*args):
    r = run("export", *args, "-o", "-")
    r.stderr = "".join(l + "\n" for l in r.stderr.splitlines() if not l.startswith("Export beendet"))
    return r, csv_rows(r.stdout) if r.returncode == 0 else []


def translations(rows):
    """number -> (en-US, class, review) of a list written with languages."""
    if not rows:
        return {}
    head = rows[0]
    at = {h: i for i, h in enumerate(head)}
    return {(r[at["Baustein"]], r[0]): (r[at["Text [en-US]"]], r[at["Klasse"]], r[at["Zu prüfen"]])
            for r in rows[1:] if r}


WANTED = {("DB 1", "0001"): ("Emergency stop", "Warnings", ""), ("DB 1", "0002"): ("Door open", "", ""),
          ("DB 1", "0003"): ("", "Errors", "")}

# --- An alarm file read back as a list: no prefixes, its class kept. ---
r = run("export", "--format", "alarms-csv", "--texts", LIST, A, "-o", path("A.alarms.csv"))
expect("alarm file: export", (r.returncode, r.stderr), (0, ""))
r, rows = exported_csv("--texts", path("A.alarms.csv"), A)
expect("alarm file as list: exit", (r.returncode, r.stderr), (0, ""))
got = translations(rows)
# The alarm file's default class "Errors" stands for the message without one.
expect("alarm file as list: translations and classes", {k: v for k, v in got.items() if k[1] <= "0003"},
       {("DB 1", "0001"): ("Emergency stop", "Warnings", ""), ("DB 1", "0002"): ("Door open", "Errors", ""),
        ("DB 1", "0003"): ("", "Errors", "")})
r = run("diff", LIST, path("A.alarms.csv"))
expect("list against its alarm file: no translation changed", r.stdout.splitlines()[-1:],
       ["13 hinzugefügt, 0 entfernt, 0 geändert, 3 gleich"])
r = run("export", "--format", "alarms-csv", "--texts", path("A.alarms.csv"), A, "-o", path("A2.alarms.csv"))
again = utf16_lines("A2.alarms.csv")
expect("alarm file again: no doubled prefix", [l for l in again if "en-US=en-US=" in l or "de-DE=de-DE=" in l], [])
expect("alarm file again: same alarms", again[7:], utf16_lines("A.alarms.csv")[7:])
r = run("diff", path("A.alarms.csv"), path("A2.alarms.csv"))
expect("alarm file again: diff", (r.returncode, r.stdout.splitlines()[-1:]), (0, ["Keine Unterschiede, 16 Meldungen gleich"]))

# --- A template whose only text column is en-US takes the list's en-US. ---
t = openpyxl.Workbook()
ws = t.active
ws.title = "DiscreteAlarms"
ws.append(["ID", "Name", "Alarm text [en-US], Alarm text", "Class", "Trigger tag", "Trigger bit",
           "Acknowledgement tag", "Acknowledgement bit", "PLC acknowledgement tag", "PLC acknowledgement bit"])
ws.append([1, "Alt", "Old", "Errors", "Alt_Tag", 0, "Quitt", 0, "Alt_Tag", 256])
t.save(path("en.xlsx"))
r = run("export", "--format", "hmi-alarms", "--template", path("en.xlsx"), "--texts", LIST, A, "-o", path("en.out.xlsx"))
expect("en-US template: exit", (r.returncode, r.stderr), (0, ""))
book = [tuple(c.value for c in row) for row in openpyxl.load_workbook(path("en.out.xlsx"))["DiscreteAlarms"].iter_rows()]
expect("en-US template: texts", [row[2] for row in book[1:4]], ["Emergency stop", "Door open", None])
# Acknowledged as the template does: another tag on the trigger bit, the
# trigger tag 256 bits on, each alarm on its own bit.
expect("en-US template: acknowledgement", [row[5:10] for row in book[1:4]],
       [(0, "Quitt", 0, "DB 1", 256), (1, "Quitt", 1, "DB 1", 257), (2, "Quitt", 2, "DB 1", 258)])
expect("en-US template: note", r.stdout.splitlines()[:1],
       ["Hinweis: Die Vorlage hat keine Spalte für die Sprache de-DE, sie fehlt in der Mappe"])

header = ("//Alarm type\tAlarm number\tAlarm class\tTrigger tag\tTrigger bit number\tAcknowledgment HMI tag\t"
          "Acknowledgment HMI tag bit number\tAcknowledgment PLC tag\tAcknowledgment PLC tag bit number\t"
          "Alarm group\tReported\tText[en-US]")
utf16("en.alarms.csv", ["// x", "", header, "",
                        '"D"\t"1"\t"Alarms"\t"OP.Fehler"\t"0"\t"OP.Quitt"\t"0"\t"OP.Fehler"\t"256"\t\t"0"\t"en-US=x"',
                        '"D"\t"2"\t"Alarms"\t"OP.Fehler"\t"1"\t"OP.Quitt"\t"1"\t"OP.Fehler"\t"257"\t\t"0"\t"en-US=y"'])
r = run("export", "--format", "alarms-csv", "--template", path("en.alarms.csv"), "--texts", LIST, A, "-o",
        path("en.out.alarms.csv"))
expect("en-US alarm file template: exit", (r.returncode, r.stderr), (0, ""))
lines = [l.replace('"', "").split("\t") for l in utf16_lines("en.out.alarms.csv")[7:10]]
expect("en-US alarm file template: lines", [l[3:9] + l[11:12] for l in lines], [
    ["DB 1", "0", "OP.Quitt", "0", "DB 1", "256", "en-US=Emergency stop"],
    ["DB 1", "1", "OP.Quitt", "1", "DB 1", "257", "en-US=Door open"],
    ["DB 1", "2", "OP.Quitt", "2", "DB 1", "258", "en-US="]])
# An acknowledgement bit that is no number cannot give each alarm its own.
utf16("bad.alarms.csv", ["", header, "", '"D"\t"1"\t"Alarms"\t"T"\t"0"\t"Q"\t"x"\t\t"0"\t\t"0"\t"en-US=x"'])
r = run("export", "--format", "alarms-csv", "--template", path("bad.alarms.csv"), "--language", "en-US", A, "-o",
        path("bad.out.alarms.csv"))
expect("acknowledgement without number: note", (r.returncode, r.stdout.splitlines()[:1]),
       (0, ["Hinweis: 16 Alarme ohne Quittierbit: das Bit der Vorlage ist keine Zahl oder läge vor Bit 0, "
            "die Spalte bleibt leer"]))
expect("acknowledgement without number: empty",
       {l.replace('"', "").split("\t")[6] for l in utf16_lines("bad.out.alarms.csv")[7:] if l}, {""})
ws.cell(row=2, column=8).value = "x"
t.save(path("bad.xlsx"))
r = run("export", "--format", "hmi-alarms", "--template", path("bad.xlsx"), "--language", "en-US", A, "-o",
        path("bad.out.xlsx"))
expect("workbook acknowledgement without number: note", (r.returncode, r.stdout.splitlines()[:1]),
       (0, ["Hinweis: 16 Alarme ohne Quittierbit: das Bit der Vorlage ist keine Zahl oder läge vor Bit 0, "
            "die Spalte bleibt leer"]))
expect("workbook acknowledgement without number: empty",
       {row[7].value for row in openpyxl.load_workbook(path("bad.out.xlsx"))["DiscreteAlarms"].iter_rows(min_row=2)},
       {None})

# --- A workbook list of several sources: each from its own sheet. ---
both = write("both.csv", "\r\n".join([HEAD, "0001;Not-Aus;4;DB 1;Emergency stop;;",
                                      "0001;Pumpe aus;4;DB 2;Pump off;Warnings;", "0002;Lüfter;5;DB 2;Fan;;", ""]))
r = run("export", "--texts", both, A, B, "-o", path("M.xlsx"))
expect("workbook of two: exit", (r.returncode, r.stderr), (0, ""))
r, rows = exported_csv("--texts", path("M.xlsx"), B)
expect("second sheet's block", (r.returncode, r.stderr, {k: v for k, v in translations(rows).items() if k[1] <= "0002"}),
       (0, "", {("DB 2", "0001"): ("Pump off", "Warnings", ""), ("DB 2", "0002"): ("Fan", "", "")}))

# --- A list of another block gives nothing, and says so. ---
r, rows = exported_csv("--texts", LIST, A, B)
expect("list of A for B: B untranslated", {v for k, v in translations(rows).items() if k[0] == "DB 2"}, {("", "", "")})
expect("list of A for B: note", r.stderr.splitlines()[:1],
       [LIST + ": kein Baustein „DB 2“ in der Liste, nur „DB 1“; seine Meldungen bleiben ohne Übersetzungen"])
r, rows = exported_csv("--texts", both, C)
expect("list of DB 1 and 2 for DB 3", (r.returncode, r.stderr.splitlines()[:1]),
       (0, [both + ": kein Baustein „DB 3“ in der Liste, nur „DB 1“, „DB 2“; seine Meldungen bleiben ohne Übersetzungen"]))

spelled = write("spelled.csv", "\r\n".join([HEAD, "0002;Lüfter;5;DB2;Fan;;", ""]))
r, rows = exported_csv("--texts", spelled, B)
expect("DB2 is DB 2", (r.returncode, r.stderr, translations(rows).get(("DB 2", "0002"))), (0, "", ("Fan", "", "")))

# --- What a list says that was lost: review codes, blank classes. ---
kept = write("kept.csv", "\r\n".join([HEAD, "0001;Not-Aus;4;DB 1;Emergency stop;  ;en-us", ""]))
r, rows = exported_csv("--texts", kept, A)
expect("review in another case, blank class", (r.returncode, r.stderr, translations(rows).get(("DB 1", "0001"))),
       (0, "", ("Emergency stop", "", "en-US")))

# --- Lists refused with the line: nothing dropped or taken without a word. ---
run("export", "--format", "hmi-tags", A, "-o", path("tags.xlsx"))
wb = openpyxl.Workbook()
wb.active.append(["Nummer", "Text", "Zeile", "Baustein", "Text [en-US]"])
wb.active.append(["0001", "Not-Aus", "4", "DB 1", "=A1&B1"])
wb.save(path("formula.xlsx"))
long300, long40k = "x" * 300, "y" * 40000
CASES = [
    ("language twice", "Nummer;Text;Text [en-US];Text [en-US]\r\n1;Not-Aus;a;b\r\n",
     "Zeile 1: Spalte „Text [en-US]“ steht schon als „Text [en-US]“ in der Kopfzeile, die Sprache en-US zweimal; "
     "bitte eine entfernen"),
    ("language twice in two cases", "Nummer;Text;Text [en-US];Text [en-us]\r\n1;Not-Aus;a;b\r\n",
     "Zeile 1: Spalte „Text [en-us]“ steht schon als „Text [en-US]“ in der Kopfzeile, die Sprache en-us zweimal; "
     "bitte eine entfernen"),
    ("number twice", "Nummer;Text;Text [en-US]\r\n0001;Not-Aus;a\r\n1;Not-Aus;b\r\n",
     "Zeile 3: Nummer 0001 steht schon in Zeile 2 mit anderem Inhalt"),
    ("number 2.0", "Nummer;Text;Text [en-US]\r\n2.0;Tür offen;a\r\n", "Zeile 2: Nummer „2.0“ ist keine Zahl von 1 bis 9999"),
    ("empty file", "", "keine Meldung in der Liste; erwartet wird eine Meldungsliste, wie export sie schreibt"),
    # "Name" heads a portal list's member paths: a header without Text.
    ("no Nummer or Text", "Name;Wert\r\nMotor;5\r\n", "Zeile 1: Kopfzeile ohne Spalte Text; erwartet wird die Kopfzeile Nummer;Text (auch Nr, Meldung, Meldetext; Baustein wahlweise) oder ohne Kopfzeile Nummer und Text in den ersten beiden Spalten, getrennt durch ; , oder Tabulator"),
    ("hmi-tags workbook", None, "Zeile 1: Kopfzeile ohne Spalte Text; erwartet wird die Kopfzeile Nummer;Text (auch Nr, Meldung, Meldetext; Baustein wahlweise) oder ohne Kopfzeile Nummer und Text in den ersten beiden Spalten, getrennt durch ; , oder Tabulator"),
    ("column no language", "Nummer;Text;Text [Kommentar]\r\n1;Not-Aus;a\r\n",
     "Zeile 1: Spalte „Text [Kommentar]“: „Kommentar“ ist kein Sprachcode wie en-US"),
    ("review of no column", "Nummer;Text;Text [en-US];Zu prüfen\r\n1;Not-Aus;a;en-GB\r\n",
     "Zeile 2: Spalte Zu prüfen: die Liste hat keine Spalte Text [en-GB]"),
    ("translation over 255", f"Nummer;Text;Text [en-US]\r\n1;Not-Aus;{long300}\r\n",
     "Zeile 2: Spalte Text [en-US]: Text länger als 255 Zeichen, mehr zeigt ein Bediengerät in einer Meldung nicht"),
    ("translation over 32767", f"Nummer;Text;Text [en-US]\r\n1;Not-Aus;{long40k}\r\n",
     "Zeile 2: Spalte „Text [en-US]“: Text länger als 32767 Zeichen, mehr fasst keine Zelle einer Tabellenkalkulation"),
    ("formula in a translation", None, "Zeile 2: Zelle ist eine Formel ohne gespeicherten Wert, kein Text; "
     "bitte die Spalte als Text formatieren und den Text neu eingeben"),
]
JSON_CASES = [
    ("JSON code with a blank", {"en US": "a"}, "Zeile 1: \"translations\": „en US“ ist kein Sprachcode wie en-US"),
    ("JSON empty code", {"": "a"}, "Zeile 1: \"translations\": „“ ist kein Sprachcode wie en-US"),
    ("JSON number as translation", {"en-US": 5}, "Zeile 1: \"translations\": „en-US“ ist kein Text"),
    ("JSON language twice", '{"en-US": "a", "en-US": "b"}', "Zeile 1: \"translations\": die Sprache en-US steht zweimal"),
    ("JSON language twice in two cases", {"en-US": "a", "en-us": "b"},
     "Zeile 1: \"translations\": die Sprache en-us steht zweimal (auch „en-US“)"),
]
for name, content, refusal in CASES + JSON_CASES:
    if isinstance(content, dict) or name.startswith("JSON"):
        doc = {"sources": [{"messages": [{"number": "0001", "text": "Not-Aus", "translations": "TRANSLATIONS"}],
                            "block": "DB 1"}]}
        translated = content if isinstance(content, str) else json.dumps(content, ensure_ascii=False)
        listed = write("case.json", json.dumps(doc).replace('"TRANSLATIONS"', translated))
    elif content is None:
        listed = path("tags.xlsx" if "tags" in name else "formula.xlsx")
    else:
        listed = write("case.csv", content)
    out = path(name.replace(" ", "_") + ".out.csv")
    r = run("export", "--texts", listed, A, "-o", out)
    expect(name, (r.returncode, r.stdout, r.stderr), (1, "", listed + ": " + refusal + "\n"))
    expect(name + ": nothing written", os.path.exists(out), False)

# --- generate --texts: a language the alarm file lacks, empty texts said. ---
utf16("gen.alarms.csv", ["", "//Alarm type\tAlarm number\tTrigger tag\tTrigger bit number\tText[en-US]", "",
                         '"D"\t"1"\t"DB 1"\t"0"\t"en-US=Stop"', '"D"\t"2"\t"DB 1"\t"1"\t"en-US="'])
r = run("generate", "--texts", path("gen.alarms.csv"), "--language", "fr-FR", "--force", path("gen.awl"))
expect("generate fr-FR of en-US only", (r.returncode, r.stderr.splitlines()[:1]),
       (1, [path("gen.alarms.csv") + ": Zeile 2: keine Spalte Text[fr-FR], nur [en-US]; die Sprache wählen (--language)"]))
r = run("generate", "--texts", path("gen.alarms.csv"), "--language", "en-US", "--force", path("gen.awl"))
expect("generate en-US with an empty text", (r.returncode, r.stdout.splitlines()[:1]),
       (0, ["Hinweis: 1 Meldung hat keinen Text in en-US, ihr Kommentar bleibt leer"]))

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    print("files kept in " + folder)
    sys.exit(1)
shutil.rmtree(folder)
print("ok")
