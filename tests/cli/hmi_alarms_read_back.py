"""velmar-cli export --format hmi-alarms, read back with openpyxl, cell by cell.

Usage: hmi_alarms_read_back.py VELMAR_CLI EXAMPLES
The built-in layout, two templates of different column sets written here,
the tag array covering the highest bit, and generate --texts reading the
workbook back into a block.
"""
import os
import subprocess
import sys
import tempfile

import openpyxl

cli, examples = sys.argv[1], sys.argv[2]
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")


def rows(ws):
    return [tuple(r) for r in ws.iter_rows(values_only=True)]


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=True)


SOURCE = (
    "DATA_BLOCK DB 13\r\n  STRUCT\r\n"
    "   Stoer_0009 : BOOL ; //\xd6ldruck zu niedrig\r\n"
    "   Stoer_0010 : BOOL ; //T\xfcr offen\r\n"
    "   Reserve_1 : BOOL ;\r\n"
    "   Stoer_0017 : BOOL ; //Not-Halt\r\n"
    "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n"
).encode("cp1252")
NV = "<No value>"

with tempfile.TemporaryDirectory() as folder:
    src = os.path.join(folder, "DB13.AWL")
    with open(src, "wb") as f:
        f.write(SOURCE)

    # The built-in layout.
    book = os.path.join(folder, "alarme.xlsx")
    r = run("export", "--format", "hmi-alarms", src, "-o", book)
    expect("default: exit", (r.returncode, r.stderr), (0, ""))
    expect("default: stdout", r.stdout, "Export beendet, 3 Alarme geschrieben.\n")
    wb = openpyxl.load_workbook(book)
    expect("default: sheets", wb.sheetnames, ["DiscreteAlarms", "Hmi Tags"])
    expect("default: alarms", rows(wb["DiscreteAlarms"]), [
        ("ID", "Name", "Alarm text [de-DE], Alarm text", "FieldInfo [Alarm text]", "Class", "Trigger tag",
         "Trigger bit", "Acknowledgement tag", "Acknowledgement bit", "PLC acknowledgement tag",
         "PLC acknowledgement bit", "Group", "Report", "Info text [de-DE], Info text"),
        (9, "DB 13_0009", "\xd6ldruck zu niedrig", None, "Errors", "DB 13", 8, NV, 0, NV, 0, NV, "False", None),
        (10, "DB 13_0010", "T\xfcr offen", None, "Errors", "DB 13", 9, NV, 0, NV, 0, NV, "False", None),
        (17, "DB 13_0017", "Not-Halt", None, "Errors", "DB 13", 16, NV, 0, NV, 0, NV, "False", None),
    ])
    # Bit 16 is in the second word.
    expect("default: tags", rows(wb["Hmi Tags"]), [
        ("Name", "Path", "Connection", "DataType", "Coding", "Access Method", "Address"),
        ("DB 13", "Default tag table", "HMI_Verbindung_1", "Array [0..1] of Word", "Binary", "Absolute access",
         "%DB13.DBX0.0"),
    ])

    # Options, and a template with a second language, columns of its own and
    # its class, group and connection.
    tmpl_a = os.path.join(folder, "v15.xlsx")
    t = openpyxl.Workbook()
    ws = t.active
    ws.title = "DiscreteAlarms"
    ws.append(["ID", "Name", "Alarm text [en-US], Alarm text", "Alarm text [de-DE], Alarm text", "Class",
               "Trigger tag", "Trigger bit", "Plc acknowledgement tag", "Plc acknowledgement bit", "Group",
               "Report", "Alarm annunciation", "Info text [de-DE], Info text"])
    ws.append([1, "Alt", "Old", "Alt", "Warnings", "Alt_Tag", 0, "Quitt", 3, "Gruppe 1", "True", "True",
               "alte Info"])
    tags = t.create_sheet("Hmi Tags")
    tags.append(["Name", "Path", "Connection", "PLC tag", "DataType", "Address", "Acquisition cycle"])
    tags.append(["Alt_Tag", "Meine Tabelle", "PLC_1", "", "Array [0..0] of Word", "%DB1.DBX0.0", "1 s"])
    t.save(tmpl_a)
    book_a = os.path.join(folder, "a.xlsx")
    r = run("export", "--format", "hmi-alarms", "--template", tmpl_a, "--language", "de-DE", "--tag", "Stoer_P3",
            "--first-id", "101", src, "-o", book_a)
    expect("template a: exit", (r.returncode, r.stderr, r.stdout), (0, "", "Export beendet, 3 Alarme geschrieben.\n"))
    wb = openpyxl.load_workbook(book_a)
    expect("template a: sheets", wb.sheetnames, ["DiscreteAlarms", "Hmi Tags"])
    got = rows(wb["DiscreteAlarms"])
    expect("template a: header", got[0], tuple(c.value for c in ws[1]))
    expect("template a: alarms", got[1:], [
        (109, "Stoer_P3_0009", None, "\xd6ldruck zu niedrig", "Warnings", "Stoer_P3", 8, "Quitt", 3, "Gruppe 1",
         "True", "True", None),
        (110, "Stoer_P3_0010", None, "T\xfcr offen", "Warnings", "Stoer_P3", 9, "Quitt", 3, "Gruppe 1", "True",
         "True", None),
        (117, "Stoer_P3_0017", None, "Not-Halt", "Warnings", "Stoer_P3", 16, "Quitt", 3, "Gruppe 1", "True",
         "True", None),
    ])
    expect("template a: tags", rows(wb["Hmi Tags"]), [
        ("Name", "Path", "Connection", "PLC tag", "DataType", "Address", "Acquisition cycle"),
        ("Stoer_P3", "Meine Tabelle", "PLC_1", None, "Array [0..1] of Word", "%DB13.DBX0.0", "1 s"),
    ])

    # A smaller column set in another order, in English, without a tag
    # sheet; the class from the option.
    tmpl_b = os.path.join(folder, "v14.xlsx")
    t = openpyxl.Workbook()
    ws = t.active
    ws.title = "DiscreteAlarms"
    ws.append(["Trigger bit", "ID", "Alarm text [en-US], Alarm text", "Trigger tag", "Class", "Name"])
    t.save(tmpl_b)
    book_b = os.path.join(folder, "b.xlsx")
    r = run("export", "--format", "hmi-alarms", "--template", tmpl_b, "--class", "Warnings", src, "-o", book_b)
    expect("template b: exit", (r.returncode, r.stderr), (0, ""))
    expect("template b: stdout", r.stdout,
           "Hinweis: Ohne Blatt Hmi Tags: die Vorlage hat keines\nExport beendet, 3 Alarme geschrieben.\n")
    wb = openpyxl.load_workbook(book_b)
    expect("template b: sheets", wb.sheetnames, ["DiscreteAlarms"])
    expect("template b: alarms", rows(wb["DiscreteAlarms"]), [
        ("Trigger bit", "ID", "Alarm text [en-US], Alarm text", "Trigger tag", "Class", "Name"),
        (8, 9, "\xd6ldruck zu niedrig", "DB 13", "Warnings", "DB 13_0009"),
        (9, 10, "T\xfcr offen", "DB 13", "Warnings", "DB 13_0010"),
        (16, 17, "Not-Halt", "DB 13", "Warnings", "DB 13_0017"),
    ])
    # A language the template has no column for.
    r = run("export", "--format", "hmi-alarms", "--template", tmpl_b, "--language", "fr-FR", src, "-o",
            os.path.join(folder, "c.xlsx"))
    expect("template b, fr-FR", (r.returncode, r.stderr),
           (1, "Die Vorlage hat im Blatt DiscreteAlarms keine Spalte Alarm text [fr-FR]\n"))

    # The example: a symbolic block name leaves the tag sheet out, --db fills
    # it; 64 messages, bits 0 to 63, four words.
    db13 = os.path.join(examples, "DB13.AWL")
    r = run("export", "--format", "hmi-alarms", db13, "-o", os.path.join(folder, "p3.xlsx"))
    expect("DB13 without --db", (r.returncode, r.stdout), (0,
           "Hinweis: Ohne Blatt Hmi Tags: der Baustein \u201eStoermeldungen_P3\u201c nennt keine DB-Nummer, sie ist "
           "anzugeben\nExport beendet, 64 Alarme geschrieben.\n"))
    expect("DB13 without --db: sheets", openpyxl.load_workbook(os.path.join(folder, "p3.xlsx")).sheetnames,
           ["DiscreteAlarms"])
    r = run("export", "--format", "hmi-alarms", "--db", "13", db13, "-o", os.path.join(folder, "p3.xlsx"))
    wb = openpyxl.load_workbook(os.path.join(folder, "p3.xlsx"))
    bits = [row[6] for row in rows(wb["DiscreteAlarms"])[1:]]
    expect("DB13 bits", bits, list(range(64)))
    expect("DB13 tag", rows(wb["Hmi Tags"])[1][3:], ("Array [0..3] of Word", "Binary", "Absolute access",
                                                     "%DB13.DBX0.0"))

    # The alarm workbook back into a block: ID the number, the de-DE text the
    # comment, the trigger tag the block's name.
    block = os.path.join(folder, "neu.awl")
    r = run("generate", "--texts", book, block)
    expect("generate --texts: exit", (r.returncode, r.stderr), (0, ""))
    with open(block, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    expect("generate --texts: name", lines[0], "DATA_BLOCK DB 13")
    declared = [l for l in lines if ": BOOL ;" in l]
    expect("generate --texts: length", len(declared), 32)
    for wanted in ["   Stoer_0009 : BOOL ; //\xd6ldruck zu niedrig", "   Stoer_0010 : BOOL ; //T\xfcr offen",
                   "   Stoer_0017 : BOOL ; //Not-Halt", "   Stoer_0011 : BOOL ; //res 0011"]:
        if wanted not in declared:
            failures.append(f"generate --texts: missing {wanted!r}")
    r = run("export", "--format", "hmi-alarms", block, "-o", os.path.join(folder, "rund.xlsx"))
    again = rows(openpyxl.load_workbook(os.path.join(folder, "rund.xlsx"))["DiscreteAlarms"])
    expect("round trip", [row for row in again if row[2] in ("\xd6ldruck zu niedrig", "T\xfcr offen", "Not-Halt")],
           rows(openpyxl.load_workbook(book)["DiscreteAlarms"])[1:])

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
