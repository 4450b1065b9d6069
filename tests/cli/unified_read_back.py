"""velmar-cli export --format unified-alarms and unified-tags, read back with
openpyxl, cell by cell.

Usage: unified_read_back.py VELMAR_CLI EXAMPLES
The headers and cell types of the Unified panels' own exports (copied by
hand into the tables below), one alarm and one BOOL tag per message, shared
strings as the real exports keep them, three languages from a message
list, templates of the user's own, names that would clash, and the alarm
workbook back through generate --texts, diff and export --texts.
"""
import os
import re
import sys
import tempfile
import zipfile

import openpyxl

from panel_books import Checks, add_custom_property, custom_properties, rows, types

cli, examples = sys.argv[1], sys.argv[2]
checks = Checks(cli)
expect, run = checks.expect, checks.run

NV, NVT = "<No value>", "<No Value>"


def alarm_header(languages):
    """The alarm export's header, each text once per language side by side."""
    def texts(prefix, behind):
        return [f"{prefix} [{code}], {behind}" for code in languages]
    h = ["ID", "Name"] + texts("Alarm text", "Alarm text 1") + [
        "FieldInfo [Alarm text 1]", "Class", "Trigger tag", "Trigger bit", "Trigger mode", "Acknowledgement tag",
        "Acknowledgement bit", "PLC acknowledgement tag", "PLC acknowledgement bit", "Priority"] + \
        texts("Info text", "Info text")
    for n in range(1, 10):
        h += texts(f"Additional text {n}", f"Alarm text {n + 1}") + [f"FieldInfo [Alarm text {n + 1}]"]
    return tuple(h + [f"Alarm parameter {n}" for n in range(1, 11)] + ["Area", "Origin"])


# The real alarm export of one language, header and an alarm's cell types
# (n number, s text, None empty), as typed off the real file.
REAL_ALARM_HEADER = (
    "ID", "Name", "Alarm text [en-US], Alarm text 1", "FieldInfo [Alarm text 1]", "Class", "Trigger tag",
    "Trigger bit", "Trigger mode", "Acknowledgement tag", "Acknowledgement bit", "PLC acknowledgement tag",
    "PLC acknowledgement bit", "Priority", "Info text [en-US], Info text", "Additional text 1 [en-US], Alarm text 2",
    "FieldInfo [Alarm text 2]", "Additional text 2 [en-US], Alarm text 3", "FieldInfo [Alarm text 3]",
    "Additional text 3 [en-US], Alarm text 4", "FieldInfo [Alarm text 4]", "Additional text 4 [en-US], Alarm text 5",
    "FieldInfo [Alarm text 5]", "Additional text 5 [en-US], Alarm text 6", "FieldInfo [Alarm text 6]",
    "Additional text 6 [en-US], Alarm text 7", "FieldInfo [Alarm text 7]", "Additional text 7 [en-US], Alarm text 8",
    "FieldInfo [Alarm text 8]", "Additional text 8 [en-US], Alarm text 9", "FieldInfo [Alarm text 9]",
    "Additional text 9 [en-US], Alarm text 10", "FieldInfo [Alarm text 10]", "Alarm parameter 1",
    "Alarm parameter 2", "Alarm parameter 3", "Alarm parameter 4", "Alarm parameter 5", "Alarm parameter 6",
    "Alarm parameter 7", "Alarm parameter 8", "Alarm parameter 9", "Alarm parameter 10", "Area", "Origin")
REAL_ALARM_TYPES = ("n", "s", "s", None, "s", "s", "n", "s", "s", "n", "s", "n", "n", "s") + ("s", None) * 9 + \
    ("s",) * 10 + ("s", None)
REAL_TAG_HEADER = (
    "Name", "Path", "Connection", "PLC tag", "DataType", "HMI DataType", "Length", "Access Method", "Address",
    "Start value", "Persistency", "Substitute value", "ID tag", "Comment [en-US]", "Acquisition mode",
    "Acquisition cycle", "Limit Upper 2 Type", "Limit Upper 2", "Limit Lower 2 Type", "Limit Lower 2",
    "Linear scaling", "End value PLC", "Start value PLC", "End value HMI", "Start value HMI", "Gmp relevant",
    "Confirmation Type", "RequiredFunctionRights", "Mandatory Commenting", "Scope")
REAL_TAG_TYPES = ("s", "s", "s", "s", "s", "s", "n", "s", "s", "s", "s", "s", "n", "s", "s", "s", "s", "s", "s", "s",
                  "s", "n", "n", "n", "n", "s", "s", "s", "s", "s")


def alarm_row(id_, name, texts, tag, cls="Alarm"):
    """An alarm as the export writes it, `texts` one per language."""
    n = len(texts)
    return ((id_, name) + tuple(texts) + (None, cls, tag, 0, "On rising edge", NV, 0, NV, 0, 0) + (NV,) * n +
            ((NV,) * n + (None,)) * 9 + (NV,) * 10 + ("HMI_RT_1::Alarming", None))


def tag_row(name, plc, access, address, comments, connection="HMI_Connection_1"):
    return ((name, "Default tag table", connection, plc, "Bool", "Bool", 1, access, address, NVT, "False", NVT, 0) +
            tuple(comments) + ("Cyclic in operation", "T1s", "None", NVT, "None", NVT, "False", 10, 0, 100, 0,
                               "False", "None", NVT, "False", "System-wide"))


def source(path, block, fields):
    with open(path, "wb") as f:
        f.write((f"DATA_BLOCK {block}\r\n  STRUCT\r\n" + "".join(f"   {x}\r\n" for x in fields) +
                 "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n").encode("cp1252"))
    return path


def cell_kinds(book, part):
    """The t attributes of a sheet part's cells, counted."""
    with zipfile.ZipFile(book) as z:
        xml = z.read(part).decode("utf-8")
        names = z.namelist()
    kinds = {}
    for t in re.findall(r'<c r="[A-Z]+\d+"(?: s="\d+")?(?: t="(\w+)")?', xml):
        kinds[t or "n"] = kinds.get(t or "n", 0) + 1
    return kinds, "xl/sharedStrings.xml" in names


with tempfile.TemporaryDirectory() as folder:
    FIELDS = ["Stoer_0009 : BOOL ; //\xd6ldruck", "Stoer_0010 : BOOL ; //T\xfcr offen", "Reserve_1 : BOOL ;",
              "Stoer_0017 : BOOL ; //Not-Halt"]
    src = source(os.path.join(folder, "DB13.AWL"), "DB 13", FIELDS)

    # Beside the source, under names of their own.
    r = run("export", "--format", "unified-alarms", src)
    expect("alarms: output", (r.returncode, r.stderr, r.stdout), (0, "", "Export beendet, 3 Alarme geschrieben.\n"))
    alarms = os.path.join(folder, "DB13_Unified_Alarme.xlsx")
    r = run("export", "--format", "unified-tags", src)
    expect("tags: output", (r.returncode, r.stderr, r.stdout), (0, "", "Export beendet, 3 Variablen geschrieben.\n"))
    tags = os.path.join(folder, "DB13_Unified_Variablen.xlsx")

    wb = openpyxl.load_workbook(alarms)
    expect("alarms: sheets", wb.sheetnames, ["DiscreteAlarms"])
    expect("alarms: TIA_Version", custom_properties(alarms), {"TIA_Version": ("lpwstr", "1.1")})
    got = rows(wb["DiscreteAlarms"])
    expect("alarms: the real header in another language",
           got[0], tuple(h.replace("[en-US]", "[de-DE]") for h in REAL_ALARM_HEADER))
    expect("alarms: rows", got[1:], [
        alarm_row(9, "DB_13_0009", ["\xd6ldruck"], "DB_13_Stoer_0009"),
        alarm_row(10, "DB_13_0010", ["T\xfcr offen"], "DB_13_Stoer_0010"),
        alarm_row(17, "DB_13_0017", ["Not-Halt"], "DB_13_Stoer_0017"),
    ])
    expect("alarms: cell types", types(wb["DiscreteAlarms"])[1], REAL_ALARM_TYPES)
    kinds, shared = cell_kinds(alarms, "xl/worksheets/sheet1.xml")
    expect("alarms: shared strings, no inline ones", (shared, sorted(kinds)), (True, ["n", "s"]))

    wb = openpyxl.load_workbook(tags)
    expect("tags: sheets", wb.sheetnames, ["Hmi Tags", "Substitute Value Usage"])
    expect("tags: TIA_Version", custom_properties(tags), {"TIA_Version": ("lpwstr", "1.7")})
    got = rows(wb["Hmi Tags"])
    expect("tags: the real header in another language",
           got[0], tuple(h.replace("[en-US]", "[de-DE]") for h in REAL_TAG_HEADER))
    # Stoer_0009 is the first BOOL: DBX0.0; 0010 DBX0.1; 0017 behind the reserve, DBX0.3.
    expect("tags: rows", got[1:], [
        tag_row("DB_13_Stoer_0009", NVT, "Absolute access", "%DB13.DBX0.0", ["\xd6ldruck"]),
        tag_row("DB_13_Stoer_0010", NVT, "Absolute access", "%DB13.DBX0.1", ["T\xfcr offen"]),
        tag_row("DB_13_Stoer_0017", NVT, "Absolute access", "%DB13.DBX0.3", ["Not-Halt"]),
    ])
    expect("tags: cell types", types(wb["Hmi Tags"])[1], REAL_TAG_TYPES)
    expect("tags: substitute values", rows(wb["Substitute Value Usage"]), [("HMI Tag name", "Substitute Value Usage")])

    # The example: a symbolic block, reached by its fields' names.
    db13 = os.path.join(examples, "DB13.AWL")
    p3 = os.path.join(folder, "p3_tags.xlsx")
    r = run("export", "--format", "unified-tags", "--connection", "PLC_1", db13, "-o", p3)
    expect("DB13 tags", (r.returncode, r.stderr, r.stdout), (0, "", "Export beendet, 64 Variablen geschrieben.\n"))
    expect("DB13 tags: first", rows(openpyxl.load_workbook(p3)["Hmi Tags"])[1],
           tag_row("Stoermeldungen_P3_Stoer_0001", '"Stoermeldungen_P3".Stoer_0001', "Symbolic access", NVT,
                   ["Not-Aus bet\xe4tigt"], connection="PLC_1"))
    p3a = os.path.join(folder, "p3_alarms.xlsx")
    r = run("export", "--format", "unified-alarms", "--class", "Warning", "--first-id", "1000", db13, "-o", p3a)
    expect("DB13 alarms", (r.returncode, r.stderr), (0, ""))
    expect("DB13 alarms: first", rows(openpyxl.load_workbook(p3a)["DiscreteAlarms"])[1],
           alarm_row(1000, "Stoermeldungen_P3_0001", ["Not-Aus bet\xe4tigt"], "Stoermeldungen_P3_Stoer_0001",
                     cls="Warning"))

    # Three languages from a message list, each text's columns side by side,
    # the source language first; the list's class wins over --class.
    listing = os.path.join(folder, "liste.csv")
    with open(listing, "w", encoding="utf-8", newline="") as f:
        f.write("Nummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL];Klasse;Zu pr\xfcfen\r\n"
                "0009;\xd6ldruck;5;DB 13;Oil pressure;Ci\u015bnienie;Warning;\r\n"
                "0010;T\xfcr offen;6;DB 13;Door open;;;\r\n")
    three = os.path.join(folder, "drei.xlsx")
    r = run("export", "--format", "unified-alarms", "--texts", listing, "--class", "Fault", src, "-o", three)
    expect("three languages: exit", (r.returncode, r.stderr), (0, ""))
    got = rows(openpyxl.load_workbook(three)["DiscreteAlarms"])
    expect("three languages: header", got[0], alarm_header(["de-DE", "en-US", "pl-PL"]))
    expect("three languages: rows", got[1:], [
        alarm_row(9, "DB_13_0009", ["\xd6ldruck", "Oil pressure", "Ci\u015bnienie"], "DB_13_Stoer_0009", cls="Warning"),
        alarm_row(10, "DB_13_0010", ["T\xfcr offen", "Door open", NV], "DB_13_Stoer_0010", cls="Fault"),
        alarm_row(17, "DB_13_0017", ["Not-Halt", NV, NV], "DB_13_Stoer_0017", cls="Fault"),
    ])
    three_tags = os.path.join(folder, "drei_tags.xlsx")
    r = run("export", "--format", "unified-tags", "--texts", listing, src, "-o", three_tags)
    got = rows(openpyxl.load_workbook(three_tags)["Hmi Tags"])
    expect("three languages, tags: comments", [row[13:16] for row in got], [
        ("Comment [de-DE]", "Comment [en-US]", "Comment [pl-PL]"), ("\xd6ldruck", "Oil pressure", "Ci\u015bnienie"),
        ("T\xfcr offen", "Door open", NVT), ("Not-Halt", NVT, NVT)])

    # A template of the user's own alarm export: its one text column is
    # [en-US] and gets the English texts, not the German ones; its first
    # alarm's priority, area and origin stay, its texts do not.
    tmpl = os.path.join(folder, "vorlage.xlsx")
    t = openpyxl.Workbook()
    ws = t.active
    ws.title = "DiscreteAlarms"
    ws.append(list(REAL_ALARM_HEADER))
    ws.append([5, "Old", "Old text", None, "Warning", "Old_Tag", 4, "On falling edge", NV, 0, NV, 0, 3, "Old info"] +
              [NV, None] * 9 + [NV] * 10 + ["HMI_RT_2::Alarming", "Press"])
    t.save(tmpl)
    add_custom_property(tmpl, "TIA_Version", "1.2")
    from_tmpl = os.path.join(folder, "aus_vorlage.xlsx")
    r = run("export", "--format", "unified-alarms", "--template", tmpl, "--texts", listing, "--languages", "en-US",
            src, "-o", from_tmpl)
    expect("template: output", (r.returncode, r.stderr, r.stdout),
           (0, "", "Hinweis: Die Vorlage hat keine Spalte f\xfcr die Sprache de-DE, sie fehlt in der Mappe\n"
                   "Export beendet, 3 Alarme geschrieben.\n"))
    expect("template: TIA_Version", custom_properties(from_tmpl), {"TIA_Version": ("lpwstr", "1.2")})
    got = rows(openpyxl.load_workbook(from_tmpl)["DiscreteAlarms"])
    expect("template: header", got[0], REAL_ALARM_HEADER)
    kept = lambda row: row[:12] + (3,) + row[13:-2] + ("HMI_RT_2::Alarming", "Press")
    expect("template: rows", got[1:], [
        kept(alarm_row(9, "DB_13_0009", ["Oil pressure"], "DB_13_Stoer_0009", cls="Warning")),
        kept(alarm_row(10, "DB_13_0010", ["Door open"], "DB_13_Stoer_0010", cls="Warning")),
        kept(alarm_row(17, "DB_13_0017", [NV], "DB_13_Stoer_0017", cls="Warning")),
    ])

    # A tag template keeps its sheets, in unified-tags as in hmi-tags.
    tmpl_t = os.path.join(folder, "vorlage_tags.xlsx")
    t = openpyxl.Workbook()
    ws = t.active
    ws.title = "Hmi Tags"
    ws.append(list(REAL_TAG_HEADER))
    ws.append(["Old", "Alarm_tag", "HMI_Connection_7", "DB_Old.Word", "Word", "Word", 2, "Symbolic access", NVT, NVT,
               "False", NVT, 0, NVT, "Cyclic on use", "T500ms", "None", NVT, "None", NVT, "False", 10, 0, 100, 0,
               "False", "None", NVT, "False", "Local"])
    sv = t.create_sheet("Substitute Value Usage")
    sv.append(["HMI Tag name", "Substitute Value Usage"])
    sv.append(["Old", "True"])
    t.save(tmpl_t)
    tags_t = os.path.join(folder, "aus_vorlage_tags.xlsx")
    r = run("export", "--format", "unified-tags", "--template", tmpl_t, src, "-o", tags_t)
    expect("tag template: output", (r.returncode, r.stderr, r.stdout),
           (0, "", "Hinweis: Die Vorlage hat die Sprache en-US, die Meldungsliste nicht; ihre Spalten bleiben leer\n"
                   "Hinweis: Die Vorlage hat keine Spalte f\xfcr die Sprache de-DE, sie fehlt in der Mappe\n"
                   "Export beendet, 3 Variablen geschrieben.\n"))
    wb = openpyxl.load_workbook(tags_t)
    expect("tag template: sheets", wb.sheetnames, ["Hmi Tags", "Substitute Value Usage"])
    expect("tag template: substitute values", rows(wb["Substitute Value Usage"]),
           [("HMI Tag name", "Substitute Value Usage")])
    expect("tag template: first tag", rows(wb["Hmi Tags"])[1],
           ("DB_13_Stoer_0009", "Alarm_tag", "HMI_Connection_7", NVT, "Bool", "Bool", 1, "Absolute access",
            "%DB13.DBX0.0", NVT, "False", NVT, 0, NVT, "Cyclic on use", "T500ms", "None", NVT, "None", NVT, "False",
            10, 0, 100, 0, "False", "None", NVT, "False", "Local"))
    r = run("export", "--format", "hmi-tags", "--template", tmpl_t, src, "-o", os.path.join(folder, "comfort.xlsx"))
    expect("hmi-tags with the Unified template", (r.returncode, r.stderr, r.stdout.splitlines()[0]),
           (0, "", "Hinweis: Die Vorlage ist ein Variablen-Export der Unified-Panels; deren Variablen, eine je "
                   "Meldung, schreibt das Format unified-tags"))
    expect("hmi-tags with the Unified template: sheets",
           openpyxl.load_workbook(os.path.join(folder, "comfort.xlsx")).sheetnames, ["Hmi Tags", "Substitute Value Usage"])

    # Two sources of one block: every alarm and tag name twice, refused with
    # both lines (the alarm's name first), nothing written.
    twin = source(os.path.join(folder, "Kopie.AWL"), "DB 13", FIELDS)
    for fmt in ["unified-alarms", "unified-tags"]:
        out = os.path.join(folder, f"zwei_{fmt}.xlsx")
        r = run("export", "--format", fmt, src, twin, "-o", out)
        expect(f"{fmt}: clash", (r.returncode, r.stderr, os.path.exists(out)),
               (1, f"{src}: Zeile 3 und {twin}: Zeile 3: beide Meldungen hie\xdfen \u201eDB_13_0009\u201c "
                   "(Namen der Panels tragen nur Buchstaben, Ziffern und _); die Namen unterscheidbar machen oder "
                   "die Quellen einzeln exportieren\n", False))
    # Options of the other format.
    r = run("export", "--format", "unified-alarms", "--connection", "X", src, "-o", os.path.join(folder, "x.xlsx"))
    expect("unified-alarms --connection", (r.returncode, r.stderr.splitlines()[0]),
           (2, "velmar-cli: --connection: gilt nur mit --format hmi-alarms, hmi-tags, tags-csv oder unified-tags"))

    # Back: generate --texts numbers the alarms by their IDs, with the first
    # ID; the block comes from the alarms' names.
    def generated(book, *options, name="neu.awl"):
        block = os.path.join(folder, name)
        r = run("generate", "--texts", book, *options, "--force", block)
        if r.returncode != 0:
            return r, None, []
        with open(block, "rb") as f:
            lines = f.read().decode("cp1252").split("\r\n")
        return r, lines[0], [l for l in lines if ": BOOL ;" in l and "//res " not in l]

    r, head, declared = generated(three)
    expect("back", (r.returncode, r.stderr, head, declared), (0, "", "DATA_BLOCK DB 13", [
        "   Stoer_0009 : BOOL ; //\xd6ldruck", "   Stoer_0010 : BOOL ; //T\xfcr offen",
        "   Stoer_0017 : BOOL ; //Not-Halt"]))
    r, head, declared = generated(three, "--language", "en-US")
    expect("back, en-US", (r.returncode, declared),
           (0, ["   Stoer_0009 : BOOL ; //Oil pressure", "   Stoer_0010 : BOOL ; //Door open",
                "   Stoer_0017 : BOOL ; //"]))
    r, head, declared = generated(p3a, "--first-id", "1000")
    expect("back, first ID 1000", (r.returncode, head, len(declared),
                                    "   Stoer_0001 : BOOL ; //Not-Aus bet\xe4tigt" in declared),
           (0, 'DATA_BLOCK "Stoermeldungen_P3"', 64, True))
    r, head, declared = generated(p3a)  # the IDs taken as numbers
    expect("back, first ID not given", (r.returncode, "   Stoer_1000 : BOOL ; //Not-Aus bet\xe4tigt" in declared),
           (0, True))

    # diff and export --texts match the alarms by their names, whatever the IDs.
    for book in [three, p3a]:
        against = src if book == three else db13
        r = run("diff", against, book)
        expect(f"diff {os.path.basename(book)}", (r.returncode, r.stderr),
               (0, ""))
    r = run("diff", src, alarms)
    expect("diff, one message changed: exit", r.returncode, 0)
    changed = source(os.path.join(folder, "Neu.AWL"), "DB 13",
                     [FIELDS[0], "Stoer_0010 : BOOL ; //T\xfcr zu", FIELDS[2], FIELDS[3]])
    r = run("diff", three, changed)
    expect("diff, one message changed", (r.returncode, r.stdout.count("T\xfcr zu")), (1, 1))
    again = os.path.join(folder, "wieder.csv")
    r = run("export", "--texts", three, src, "-o", again)
    expect("export --texts: exit", (r.returncode, r.stderr), (0, ""))
    with open(again, encoding="utf-8-sig") as f:
        got = f.read().splitlines()
    expect("export --texts: the translations by name", got, [
        "Nummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL];Klasse;Zu pr\xfcfen",
        "0009;\xd6ldruck;3;DB 13;Oil pressure;Ci\u015bnienie;Warning;",
        "0010;T\xfcr offen;4;DB 13;Door open;;Fault;",
        "0017;Not-Halt;6;DB 13;;;Fault;"])

    # Another kind of alarm on its own sheet is skipped and counted.
    wb = openpyxl.load_workbook(three)
    analog = wb.create_sheet("AnalogAlarms")
    analog.append(["ID", "Name", "Alarm text [de-DE], Alarm text 1", "Trigger tag"])
    analog.append([1, "Druck", "Druck hoch", "Druck"])
    kinds_book = os.path.join(folder, "arten.xlsx")
    wb.save(kinds_book)
    r, head, declared = generated(kinds_book)
    expect("other kinds", (r.returncode, r.stdout.splitlines()[0], len(declared)),
           (0, "Hinweis: Blatt \u201eAnalogAlarms\u201c: 1 Alarm anderer Art \xfcbersprungen, nur "
               "\u201eDiscreteAlarms\u201c gelesen", 3))

sys.exit(checks.exit_code())
