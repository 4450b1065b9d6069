"""velmar-cli export --format hmi-alarms, read back with openpyxl, cell by cell.

Usage: hmi_alarms_read_back.py VELMAR_CLI EXAMPLES
The built-in layout as a real export has it (one sheet, the cell types, the
custom property TIA_Version), two templates of different column sets written
here, trigger bits from the BOOLs' addresses, several sources in one
workbook, and generate --texts reading the workbook back into a block:
numbers from the trigger bits, a choice among many trigger tags, the panel's
field references refused, alarms of other kinds skipped.
"""
import os
import sys
import tempfile

import openpyxl

from panel_books import Checks, add_custom_property, custom_properties, rows, types

cli, examples = sys.argv[1], sys.argv[2]
checks = Checks(cli)
expect, run = checks.expect, checks.run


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
    expect("default: sheets", wb.sheetnames, ["DiscreteAlarms"])
    expect("default: TIA_Version", custom_properties(book), {"TIA_Version": ("lpwstr", "1.1")})
    expect("default: alarms", rows(wb["DiscreteAlarms"]), [
        ("ID", "Name", "Alarm text [de-DE], Alarm text", "FieldInfo [Alarm text]", "Class", "Trigger tag",
         "Trigger bit", "Acknowledgement tag", "Acknowledgement bit", "PLC acknowledgement tag",
         "PLC acknowledgement bit", "Group", "Report", "Info text [de-DE], Info text"),
        (9, "DB 13_0009", "\xd6ldruck zu niedrig", None, "Errors", "DB 13", 8, NV, 0, NV, 0, NV, "False", None),
        (10, "DB 13_0010", "T\xfcr offen", None, "Errors", "DB 13", 9, NV, 0, NV, 0, NV, "False", None),
        (17, "DB 13_0017", "Not-Halt", None, "Errors", "DB 13", 11, NV, 0, NV, 0, NV, "False", None),
    ])
    # ID and bits numbers, Report and the empty references text.
    expect("default: cell types", types(wb["DiscreteAlarms"])[1],
           ("n", "s", "s", None, "s", "s", "n", "s", "n", "s", "n", "s", "s", None))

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
    # Further alarms of the template: its first one gives the values.
    ws.append([2, "Alt2", "Old", "Alt", "Errors", "Alt_Tag", 1, "Andere", 4, "Gruppe 2", "False", "False", ""])
    ws.append([3, "Alt3", "Old", "Alt", "Errors", "Alt_Tag", 2, "Andere", 5, "Gruppe 3", "False", "False", ""])
    tags = t.create_sheet("Hmi Tags")
    tags.append(["Name", "Path", "Connection", "PLC tag", "DataType", "HMI DataType", "Access Method", "Address",
                 "Acquisition cycle"])
    # A symbolic tag of the template: its PLC tag and access method would
    # contradict the absolute address written.
    tags.append(["Alt_Tag", "Meine Tabelle", "PLC_1", "Meldungen.Stoer", "Array [0..0] of Bool", "Array [0..0] of Bool",
                 "Symbolic access", "", "1 s"])
    tags.append(["Alt_Tag2", "Andere Tabelle", "PLC_2", "", "Int", "Int", "Absolute access", "%MW2", "100 ms"])
    t.save(tmpl_a)
    book_a = os.path.join(folder, "a.xlsx")
    t.save(tmpl_a)
    add_custom_property(tmpl_a, "TIA_Version", "1.0")
    r = run("export", "--format", "hmi-alarms", "--template", tmpl_a, "--language", "de-DE", "--tag", "Stoer_P3",
            "--first-id", "101", src, "-o", book_a)
    # The list has no English: its column stays empty, and the user is told.
    expect("template a: exit", (r.returncode, r.stderr, r.stdout),
           (0, "", "Hinweis: Die Vorlage hat die Sprache en-US, die Meldungsliste nicht; ihre Spalten bleiben leer\n"
                   "Hinweis: Das Blatt Hmi Tags der Vorlage bleibt weg; die Triggervariablen schreibt das Format "
                   "hmi-tags, mit derselben Vorlage\n"
                   "Export beendet, 3 Alarme geschrieben.\n"))
    wb = openpyxl.load_workbook(book_a)
    expect("template a: sheets", wb.sheetnames, ["DiscreteAlarms"])
    expect("template a: TIA_Version", custom_properties(book_a), {"TIA_Version": ("lpwstr", "1.0")})
    # The same template's tag sheet gives the tag workbook.
    tags_a = os.path.join(folder, "a_tags.xlsx")
    r = run("export", "--format", "hmi-tags", "--template", tmpl_a, "--tag", "Stoer_P3", src, "-o", tags_a)
    expect("template a, tags: exit", (r.returncode, r.stderr), (0, ""))
    expect("template a, tags", rows(openpyxl.load_workbook(tags_a)["Hmi Tags"]), [
        ("Name", "Path", "Connection", "PLC tag", "DataType", "HMI DataType", "Access Method", "Address",
         "Acquisition cycle"),
        ("Stoer_P3", "Meine Tabelle", "PLC_1", "<No Value>", "Array [0..0] of Word", "Array [0..0] of Word",
         "Absolute access", "%DB13.DBX0.0", "1 s"),
    ])
    got = rows(wb["DiscreteAlarms"])
    expect("template a: header", got[0], tuple(c.value for c in ws[1]))
    # The template acknowledges bit 0 on bit 3: each alarm 3 above its own.
    expect("template a: alarms", got[1:], [
        (109, "Stoer_P3_0009", None, "\xd6ldruck zu niedrig", "Warnings", "Stoer_P3", 8, "Quitt", 11, "Gruppe 1",
         "True", "True", None),
        (110, "Stoer_P3_0010", None, "T\xfcr offen", "Warnings", "Stoer_P3", 9, "Quitt", 12, "Gruppe 1", "True",
         "True", None),
        (117, "Stoer_P3_0017", None, "Not-Halt", "Warnings", "Stoer_P3", 11, "Quitt", 14, "Gruppe 1", "True",
         "True", None),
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
    # Its only language is none of the list's: empty, with the reason.
    expect("template b: stdout", r.stdout,
           "Hinweis: Die Vorlage hat die Sprache en-US, die Meldungsliste nicht; ihre Spalten bleiben leer\n"
           "Hinweis: Die Vorlage hat keine Spalte f\xfcr die Sprache de-DE, sie fehlt in der Mappe\n"
           "Export beendet, 3 Alarme geschrieben.\n")
    wb = openpyxl.load_workbook(book_b)
    expect("template b: sheets", wb.sheetnames, ["DiscreteAlarms"])
    expect("template b: alarms", rows(wb["DiscreteAlarms"]), [
        ("Trigger bit", "ID", "Alarm text [en-US], Alarm text", "Trigger tag", "Class", "Name"),
        (8, 9, None, "DB 13", "Warnings", "DB 13_0009"),
        (9, 10, None, "DB 13", "Warnings", "DB 13_0010"),
        (11, 17, None, "DB 13", "Warnings", "DB 13_0017"),
    ])
    # With the AWL texts' language named as the template's, they go there.
    r = run("export", "--format", "hmi-alarms", "--template", tmpl_b, "--language", "en-US", "--class", "Warnings",
            src, "-o", book_b)
    expect("template b en-US: exit", (r.returncode, r.stderr, r.stdout),
           (0, "", "Export beendet, 3 Alarme geschrieben.\n"))
    expect("template b en-US: texts", [row[2] for row in rows(openpyxl.load_workbook(book_b)["DiscreteAlarms"])[1:]],
           ["\xd6ldruck zu niedrig", "T\xfcr offen", "Not-Halt"])
    # A language the template has no column for.
    r = run("export", "--format", "hmi-alarms", "--template", tmpl_b, "--language", "fr-FR", src, "-o",
            os.path.join(folder, "c.xlsx"))
    expect("template b, fr-FR", (r.returncode, r.stderr),
           (1, "Die Vorlage hat im Blatt DiscreteAlarms keine Spalte Alarm text [fr-FR]\n"))

    # The example, symbolic block name and all: the tag sheet left the alarm
    # workbook, so nothing is missing without a DB number.
    db13 = os.path.join(examples, "DB13.AWL")
    r = run("export", "--format", "hmi-alarms", db13, "-o", os.path.join(folder, "p3.xlsx"))
    expect("DB13", (r.returncode, r.stdout), (0, "Export beendet, 64 Alarme geschrieben.\n"))
    expect("DB13: sheets", openpyxl.load_workbook(os.path.join(folder, "p3.xlsx")).sheetnames, ["DiscreteAlarms"])

    # The alarm workbook back into a block: trigger bit + 1 the number, the
    # de-DE text the comment, the trigger tag the block's name. Not-Halt was
    # on bit 11 and goes to Stoer_0012, the field a generated block has there.
    def generated(book, *options, name="neu.awl"):
        block = os.path.join(folder, name)
        r = run("generate", "--texts", book, *options, "--force", block)
        if r.returncode != 0:
            return r, None, []
        with open(block, "rb") as f:
            lines = f.read().decode("cp1252").split("\r\n")
        return r, lines[0], [l for l in lines if ": BOOL ;" in l]

    r, head, declared = generated(book)
    expect("generate --texts: exit", (r.returncode, r.stderr), (0, ""))
    expect("generate --texts: name", head, "DATA_BLOCK DB 13")
    expect("generate --texts: length", len(declared), 16)
    for wanted in ["   Stoer_0009 : BOOL ; //\xd6ldruck zu niedrig", "   Stoer_0010 : BOOL ; //T\xfcr offen",
                   "   Stoer_0012 : BOOL ; //Not-Halt", "   Stoer_0011 : BOOL ; //res 0011"]:
        if wanted not in declared:
            checks.failures.append(f"generate --texts: missing {wanted!r}")
    r = run("export", "--format", "hmi-alarms", os.path.join(folder, "neu.awl"), "-o", os.path.join(folder, "rund.xlsx"))
    again = rows(openpyxl.load_workbook(os.path.join(folder, "rund.xlsx"))["DiscreteAlarms"])
    expect("round trip: text on the same bit", [(row[2], row[6]) for row in again[1:] if not row[2].startswith("res ")],
           [(row[2], row[6]) for row in rows(openpyxl.load_workbook(book)["DiscreteAlarms"])[1:]])

    def texts(declared):
        return [l.split("//", 1)[1] for l in declared if "//res " not in l]

    # en-US before de-DE: the language asked, de-DE unless told; a symbolic
    # tag keeps its quotes.
    r, head, declared = generated(book_a)
    expect("template a back: exit", (r.returncode, r.stderr), (0, ""))
    expect("template a back: name", head, 'DATA_BLOCK "Stoer_P3"')
    expect("template a back: texts", texts(declared), ["\xd6ldruck zu niedrig", "T\xfcr offen", "Not-Halt"])
    r, head, declared = generated(book_a, "--language", "en-US")
    expect("template a back, en-US", (r.returncode, texts(declared)), (0, ["", "", ""]))
    r = run("generate", "--texts", book_a, "--language", "fr-FR", os.path.join(folder, "fr.awl"))
    expect("template a back, fr-FR", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "fr.awl"))),
           (1, book_a + ": Zeile 1: keine Spalte Alarm text [fr-FR], nur [en-US], [de-DE]; die Sprache "
                        "w\xe4hlen (--language)\n", False))
    # A single text column, whatever its language; one of another language
    # than the one asked for is refused.
    r, head, declared = generated(book_b)
    expect("template b back", (r.returncode, r.stderr, texts(declared)),
           (0, "", ["\xd6ldruck zu niedrig", "T\xfcr offen", "Not-Halt"]))
    r, head, declared = generated(book_b, "--language", "fr-FR")
    expect("template b back, fr-FR", (r.returncode, r.stderr),
           (1, book_b + ": Zeile 1: keine Spalte Alarm text [fr-FR], nur [en-US]; die Sprache w\xe4hlen (--language)\n"))

    # IDs from 1000 on: the numbers still come from the bits.
    book_k = os.path.join(folder, "k.xlsx")
    run("export", "--format", "hmi-alarms", "--first-id", "1000", src, "-o", book_k)
    expect("first id 1000: IDs", [row[0] for row in rows(openpyxl.load_workbook(book_k)["DiscreteAlarms"])[1:]],
           [1008, 1009, 1016])
    r, head, declared = generated(book_k)
    expect("first id 1000 back", (r.returncode, len(declared), texts(declared)),
           (0, 16, ["\xd6ldruck zu niedrig", "T\xfcr offen", "Not-Halt"]))

    # The example's symbolic name comes back with its quotes.
    r, head, declared = generated(os.path.join(folder, "p3.xlsx"))
    expect("DB13 back", (r.returncode, head, len(declared)), (0, 'DATA_BLOCK "Stoermeldungen_P3"', 64))

    # Two sources, two tags: the second's IDs follow the first's highest.
    src14 = os.path.join(folder, "DB14.AWL")
    with open(src14, "wb") as f:
        f.write(b"DATA_BLOCK DB 14\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //Vierzehn\r\n"
                b"   Stoer_0010 : BOOL ; //Zweite\r\n  END_STRUCT ;\r\n")
    book_2 = os.path.join(folder, "zwei.xlsx")
    r = run("export", "--format", "hmi-alarms", src, src14, "-o", book_2)
    expect("two sources: exit", (r.returncode, r.stderr), (0, ""))
    wb = openpyxl.load_workbook(book_2)
    expect("two sources: alarms", [(row[0], row[1], row[5], row[6]) for row in rows(wb["DiscreteAlarms"])[1:]], [
        (9, "DB 13_0009", "DB 13", 8), (10, "DB 13_0010", "DB 13", 9), (17, "DB 13_0017", "DB 13", 11),
        (26, "DB 14_0009", "DB 14", 8), (27, "DB 14_0010", "DB 14", 9)])
    # Back: one tag must be chosen.
    r = run("generate", "--texts", book_2, os.path.join(folder, "beide.awl"))
    expect("two tags back", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "beide.awl"))),
           (1, book_2 + ": 2 Triggervariablen in der Tabelle: \u201eDB 13\u201c, \u201eDB 14\u201c; einen davon "
                        "w\xe4hlen (--tag)\n", False))
    r, head, declared = generated(book_2, "--tag", "DB 14")
    expect("two tags back, DB 14", (r.returncode, head, texts(declared)),
           (0, "DATA_BLOCK DB 14", ["Vierzehn", "Zweite"]))
    r = run("generate", "--texts", book_2, "--tag", "DB 15", os.path.join(folder, "d15.awl"))
    expect("two tags back, DB 15", (r.returncode, r.stderr),
           (1, book_2 + ": keine Triggervariable \u201eDB 15\u201c in der Tabelle, nur \u201eDB 13\u201c, "
                        "\u201eDB 14\u201c\n"))
    # A table of many blocks names the first 10 and counts the rest.
    many = os.path.join(folder, "viele.csv")
    with open(many, "w", encoding="utf-8") as f:
        f.write("Nummer;Text;Baustein\n")
        for i in range(12):
            f.write(f"{i + 1:04d};Text {i};DB {i + 1}\n")
    r = run("generate", "--texts", many, os.path.join(folder, "viele.awl"))
    expect("twelve blocks", (r.returncode, r.stderr),
           (1, many + ": 12 Bausteine in der Tabelle: " + ", ".join(f"\u201eDB {i}\u201c" for i in range(1, 11)) +
            " und 2 weitere; einen davon w\xe4hlen (--tag)\n"))
    r, head, declared = generated(many, "--tag", "DB 12")
    expect("twelve blocks, DB 12", (r.returncode, head, texts(declared)), (0, "DATA_BLOCK DB 12", ["Text 11"]))

    # A real export: IDs of the project's own, alarms on many trigger tags,
    # texts with the panel's field references, analog alarms on a sheet of
    # their own and a row of another type.
    def real_export(name, alarms, analog=(), kind=None):
        t = openpyxl.Workbook()
        ws = t.active
        ws.title = "DiscreteAlarms"
        ws.append(["ID", "Name", "Alarm text [de-DE], Alarm text", "Class", "Trigger tag", "Trigger bit",
                   "Report"] + (["Alarm type"] if kind else []))
        for i, (tag, bit, text) in enumerate(alarms):
            ws.append([7000 + i, f"Alarm_{i}", text, "Errors", tag, bit, "False"] + ([kind[i]] if kind else []))
        if analog:
            a = t.create_sheet("AnalogAlarms", 0)  # before the discrete ones
            a.append(["ID", "Name", "Alarm text [de-DE], Alarm text", "Class", "Trigger tag", "Limit"])
            for i, text in enumerate(analog):
                a.append([9000 + i, f"Analog_{i}", text, "Warnings", "Druck", 80])
        path = os.path.join(folder, name)
        t.save(path)
        return path

    many_tags = real_export("tags12.xlsx", [(f"Tag_{i}", i, f"Text {i}") for i in range(1, 13)])
    r = run("generate", "--texts", many_tags, os.path.join(folder, "t12.awl"))
    expect("twelve tags", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "t12.awl"))),
           (1, many_tags + ": 12 Triggervariablen in der Tabelle: " +
            ", ".join(f"\u201eTag_{i}\u201c" for i in range(1, 11)) + " und 2 weitere; einen davon w\xe4hlen (--tag)\n",
            False))
    # Tag_12's one alarm on bit 12: message 13, whatever its ID (7011).
    r, head, declared = generated(many_tags, "--tag", "Tag_12", name="t12.awl")
    expect("twelve tags, Tag_12", (r.returncode, head, [l for l in declared if "//Text" in l]),
           (0, 'DATA_BLOCK "Tag_12"', ["   Stoer_0013 : BOOL ; //Text 12"]))

    # Saved as CSV with a plain "Text" column: still the bit's number, not the ID.
    id_bit = os.path.join(folder, "id_bit.csv")
    with open(id_bit, "w", encoding="utf-8", newline="") as f:
        f.write("ID;Text;Trigger tag;Trigger bit\r\n700;Eins;DB 5;0\r\n701;Zwei;DB 5;17\r\n")
    r, head, declared = generated(id_bit, name="id_bit.awl")
    expect("CSV with ID and trigger bit", (r.returncode, head, [l for l in declared if "//res " not in l]),
           (0, "DATA_BLOCK DB 5", ["   Stoer_0001 : BOOL ; //Eins", "   Stoer_0018 : BOOL ; //Zwei"]))

    with_ref = real_export("ref.xlsx", [("DB 13", 0, "Druck zu hoch"),
                                        ("DB 13", 1, 'Druck <field ref="0" /> bar zu hoch')])
    r = run("generate", "--texts", with_ref, os.path.join(folder, "ref.awl"))
    expect("field reference", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "ref.awl"))),
           (1, with_ref + ': Zeile 3: Text enth\xe4lt die Feldreferenz \u201e<field ref="0" />\u201c des Panels, die '
                          "ein AWL-Kommentar nicht tragen kann; bitte durch Text ersetzen\nNichts geschrieben.\n", False))

    kinds = real_export("kinds.xlsx", [("DB 13", 0, "Bit null"), ("DB 13", 1, "Analog eins"), ("DB 13", 2, "Bit zwei")],
                        analog=["Druck hoch", "Druck sehr hoch"], kind=["Discrete", "Analog", "Discrete"])
    block = os.path.join(folder, "kinds.awl")
    r = run("generate", "--texts", kinds, "--force", block)
    expect("other kinds: output", (r.returncode, r.stderr, r.stdout), (0, "",
           "Hinweis: Blatt \u201eAnalogAlarms\u201c: 2 Alarme anderer Art \xfcbersprungen, nur \u201eDiscreteAlarms\u201c "
           "gelesen\nHinweis: 1 Alarm anderer Art \xfcbersprungen (Spalte \u201eAlarm type\u201c), nur diskrete gelesen\n" +
           block + "  Datei wurde erzeugt\n"))
    with open(block, "rb") as f:
        got = [l for l in f.read().decode("cp1252").split("\r\n") if ": BOOL ;" in l and "//res " not in l]
    expect("other kinds: block", got, ["   Stoer_0001 : BOOL ; //Bit null", "   Stoer_0003 : BOOL ; //Bit zwei"])
    # A workbook of analog alarms alone gives no messages.
    t = openpyxl.Workbook()
    t.active.title = "AnalogAlarms"
    t.active.append(["ID", "Name", "Alarm text [de-DE], Alarm text", "Trigger tag"])
    t.active.append([1, "A", "Druck", "Druck"])
    only_analog = os.path.join(folder, "analog.xlsx")
    t.save(only_analog)
    r = run("generate", "--texts", only_analog, os.path.join(folder, "analog.awl"))
    expect("analog only", (r.returncode, r.stderr), (1, only_analog + ": Alarm-Arbeitsmappe ohne Blatt "
           "\u201eDiscreteAlarms\u201c, nur \u201eAnalogAlarms\u201c; Alarme anderer Art werden keine Meldungen\n"))

    # A trigger bit that is no bit number: refused with its line, never taken
    # as a truth value's 1 or reported as a message number.
    for value, reason in [(True, "Trigger bit ist ein Wahrheitswert, keine Bitnummer"),
                          (-1, "Trigger bit \u201e-1\u201c ist keine Bitnummer (eine ganze Zahl ab 0)"),
                          ("2,5", "Trigger bit \u201e2,5\u201c ist keine Bitnummer (eine ganze Zahl ab 0)")]:
        t = openpyxl.Workbook()
        t.active.title = "DiscreteAlarms"
        t.active.append(["ID", "Name", "Alarm text [de-DE], Alarm text", "Trigger tag", "Trigger bit"])
        t.active.append([1, "A", "Motor", "DB 13", 0])
        t.active.append([2, "B", "Pumpe", "DB 13", value])
        bits = os.path.join(folder, "bits.xlsx")
        t.save(bits)
        block = os.path.join(folder, "bits.awl")
        r = run("generate", "--texts", bits, "--force", block)
        expect(f"trigger bit {value!r}", (r.returncode, r.stderr, os.path.exists(block)),
               (1, bits + ": Zeile 3: " + reason + "\n", False))

sys.exit(checks.exit_code())
