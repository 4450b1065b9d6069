"""velmar-cli export --format hmi-tags, read back with openpyxl, cell by cell.

Usage: hmi_tags_read_back.py VELMAR_CLI EXAMPLES
The tag workbook as a real tag export has it: sheets "Hmi Tags" (33
columns) and "Multiplexing", the cell types, the custom property
TIA_Version; the trigger tag's array over the DB's length at its address;
a template of another column set; what it refuses.
"""
import os
import sys
import tempfile

import openpyxl

from panel_books import Checks, add_custom_property, custom_properties, rows, types

cli, examples = sys.argv[1], sys.argv[2]
checks = Checks(cli)
expect, run = checks.expect, checks.run


HEADER = ("Name", "Path", "Connection", "PLC tag", "DataType", "Length", "Coding", "Access Method", "Address",
          "Indirect addressing", "Index tag", "Start value", "ID tag", "Display name [de-DE]", "Comment [de-DE]",
          "Acquisition mode", "Acquisition cycle", "Limit Upper 2 Type", "Limit Upper 2", "Limit Upper 1 Type",
          "Limit Upper 1", "Limit Lower 1 Type", "Limit Lower 1", "Limit Lower 2 Type", "Limit Lower 2",
          "Linear scaling", "End value PLC", "Start value PLC", "End value HMI", "Start value HMI", "Gmp relevant",
          "Confirmation Type", "Mandatory Commenting")
NV = "<No Value>"


def tag_row(name, words, db, connection="HMI_Verbindung_1"):
    return (name, "Default tag table", connection, NV, f"Array [0..{words - 1}] of Word", 2 * words, "Binary",
            "Absolute access", f"%DB{db}.DBX0.0", "False", NV, NV, 0, None, None, "Cyclic in operation", "1 s",
            "None", NV, "None", NV, "None", NV, "None", NV, "False", 10, 0, 100, 0, "False", "None", "False")


def source(path, block, fields):
    with open(path, "wb") as f:
        f.write((f"DATA_BLOCK {block}\r\n  STRUCT\r\n" + "".join(f"   {x}\r\n" for x in fields) +
                 "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n").encode("cp1252"))
    return path


with tempfile.TemporaryDirectory() as folder:
    src = source(os.path.join(folder, "DB13.AWL"), "DB 13",
                 ["Stoer_0009 : BOOL ; //\xd6ldruck", "Stoer_0010 : BOOL ; //T\xfcr offen", "Reserve_1 : BOOL ;",
                  "Stoer_0017 : BOOL ; //Not-Halt"])

    # Beside the source, not over its alarm workbook.
    r = run("export", "--format", "hmi-tags", src)
    book = os.path.join(folder, "DB13_Tags.xlsx")
    expect("default: output", (r.returncode, r.stderr, r.stdout), (0, "", "Export beendet, 1 Variable geschrieben.\n"))
    wb = openpyxl.load_workbook(book)
    expect("default: sheets", wb.sheetnames, ["Hmi Tags", "Multiplexing"])
    expect("default: tags", rows(wb["Hmi Tags"]), [HEADER, tag_row("DB 13", 1, 13)])
    expect("default: 33 columns", len(HEADER), 33)
    # Length, ID tag and the scaling's ends numbers; the rest text.
    wanted_types = tuple(None if v is None else ("n" if isinstance(v, int) else "s") for v in tag_row("DB 13", 1, 13))
    expect("default: cell types", types(wb["Hmi Tags"])[1], wanted_types)
    expect("default: multiplexing", rows(wb["Multiplexing"]), [("HMI Tag name", "Multiplex Tag", "Index")])
    expect("default: TIA_Version", custom_properties(book), {"TIA_Version": ("lpwstr", "1.4")})

    # The example: its symbolic name gives no DB number; --db does. 64
    # messages fill four words.
    db13 = os.path.join(examples, "DB13.AWL")
    p3 = os.path.join(folder, "p3.xlsx")
    r = run("export", "--format", "hmi-tags", db13, "-o", p3)
    expect("DB13 without --db", (r.returncode, r.stderr, os.path.exists(p3)),
           (1, "Keine Variable geschrieben: der Baustein \u201eStoermeldungen_P3\u201c nennt keine DB-Nummer, sie ist "
               "anzugeben (--db)\n", False))
    r = run("export", "--format", "hmi-tags", "--db", "13", "--connection", "PLC_Presse", db13, "-o", p3)
    expect("DB13 --db 13", (r.returncode, r.stderr), (0, ""))
    expect("DB13 --db 13: tag", rows(openpyxl.load_workbook(p3)["Hmi Tags"])[1:],
           [tag_row("Stoermeldungen_P3", 4, 13, "PLC_Presse")])
    # The display name and comment in the source language's culture.
    r = run("export", "--format", "hmi-tags", "--language", "en-US", src, "-o", os.path.join(folder, "en.xlsx"))
    expect("en-US: header", (r.returncode, rows(openpyxl.load_workbook(os.path.join(folder, "en.xlsx"))["Hmi Tags"])[0]),
           (0, HEADER[:13] + ("Display name [en-US]", "Comment [en-US]") + HEADER[15:]))

    # Numbered 65 to 80 in two bytes: an array over the DB's one word.
    src65 = source(os.path.join(folder, "DB65.AWL"), "DB 65", [f"Stoer_{n:04d} : BOOL ; //T{n}" for n in range(65, 81)])
    # Two sources, one row each; one without a DB number is named, the other
    # still written.
    sym = source(os.path.join(folder, "sym.awl"), '"Meldungen"', ["Stoer_0001 : BOOL ; //x"])
    both = os.path.join(folder, "both.xlsx")
    r = run("export", "--format", "hmi-tags", src65, sym, src, "-o", both)
    expect("three sources: output", (r.returncode, r.stderr, r.stdout), (0, "",
           "Hinweis: Nicht alle Triggervariablen geschrieben: der Baustein \u201eMeldungen\u201c nennt keine DB-Nummer, "
           "sie ist anzugeben (--db)\nExport beendet, 2 Variablen geschrieben.\n"))
    expect("three sources: tags", rows(openpyxl.load_workbook(both)["Hmi Tags"])[1:],
           [tag_row("DB 65", 1, 65), tag_row("DB 13", 1, 13)])

    # A template of another column set, in another order, with a column of
    # its own, another language and its own version; a symbolic tag's PLC
    # tag and access would contradict the absolute address and are not kept.
    tmpl = os.path.join(folder, "tags_v16.xlsx")
    t = openpyxl.Workbook()
    ws = t.active
    ws.title = "Hmi Tags"
    ws.append(["Address", "Name", "Connection", "PLC tag", "HMI DataType", "Length", "Access Method",
               "Acquisition cycle", "Comment [en-US]", "Gmp relevant", "Eigene Spalte", "Limit Upper 1"])
    ws.append(["", "Alt_Tag", "PLC_1", "Meldungen.Stoer", "Array [0..0] of Bool", 1, "Symbolic access", "100 ms",
               "old comment", "True", "behalten", 5])
    ws.append(["%MW2", "Alt_Tag2", "PLC_2", "", "Int", 2, "Absolute access", "1 s", "", "False", "nicht", 6])
    m = t.create_sheet("Multiplexing")
    m.append(["HMI Tag name", "Multiplex Tag", "Index", "Remark"])
    t.save(tmpl)
    add_custom_property(tmpl, "TIA_Version", "1.6")
    out = os.path.join(folder, "tmpl.xlsx")
    r = run("export", "--format", "hmi-tags", "--template", tmpl, "--tag", "Stoer_P3", src, "-o", out)
    expect("template: output", (r.returncode, r.stderr, r.stdout), (0, "", "Export beendet, 1 Variable geschrieben.\n"))
    wb = openpyxl.load_workbook(out)
    expect("template: sheets", wb.sheetnames, ["Hmi Tags", "Multiplexing"])
    expect("template: tags", rows(wb["Hmi Tags"]), [
        tuple(c.value for c in ws[1]),
        ("%DB13.DBX0.0", "Stoer_P3", "PLC_1", NV, "Array [0..0] of Word", 2, "Absolute access", "100 ms", None,
         "True", "behalten", 5),
    ])
    expect("template: multiplexing", rows(wb["Multiplexing"]), [("HMI Tag name", "Multiplex Tag", "Index", "Remark")])
    expect("template: TIA_Version", custom_properties(out), {"TIA_Version": ("lpwstr", "1.6")})
    # A template of the newer panels: its own second sheet, not Multiplexing,
    # kept with its header; the tag sheet filled in.
    unified = os.path.join(folder, "unified.xlsx")
    t = openpyxl.Workbook()
    t.active.title = "Hmi Tags"
    t.active.append(["Name", "Path", "Connection", "Address", "Persistency", "Scope"])
    t.active.append(["Alt", "Default tag table", "PLC_1", "%DB1.DBX0.0", "False", "Local"])
    v = t.create_sheet("Substitute Value Usage")
    v.append(["HMI Tag name", "Substitute Value Usage"])
    t.save(unified)
    out = os.path.join(folder, "unified_out.xlsx")
    r = run("export", "--format", "hmi-tags", "--template", unified, src, "-o", out)
    expect("unified template: output", (r.returncode, r.stderr), (0, ""))
    wb = openpyxl.load_workbook(out)
    expect("unified template: sheets", wb.sheetnames, ["Hmi Tags", "Substitute Value Usage"])
    expect("unified template: tags", rows(wb["Hmi Tags"]), [
        ("Name", "Path", "Connection", "Address", "Persistency", "Scope"),
        ("DB 13", "Default tag table", "PLC_1", "%DB13.DBX0.0", "False", "Local"),
    ])
    expect("unified template: second sheet", rows(wb["Substitute Value Usage"]),
           [("HMI Tag name", "Substitute Value Usage")])
    # A template of the tag sheet alone: nothing added.
    t.remove(v)
    t.save(unified)
    r = run("export", "--format", "hmi-tags", "--template", unified, src, "-o", out)
    expect("tag sheet alone: sheets", (r.returncode, openpyxl.load_workbook(out).sheetnames), (0, ["Hmi Tags"]))

    # A template without the columns a tag needs.
    bad = os.path.join(folder, "bad.xlsx")
    t = openpyxl.Workbook()
    t.active.title = "Hmi Tags"
    t.active.append(["Name", "Connection"])
    t.save(bad)
    r = run("export", "--format", "hmi-tags", "--template", bad, src, "-o", os.path.join(folder, "bad_out.xlsx"))
    expect("template without Address", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "bad_out.xlsx"))),
           (1, "Die Vorlage hat im Blatt Hmi Tags keine Spalte Name oder Address\n", False))

    # Two sources on one DB would share the tag's bits.
    again = source(os.path.join(folder, "again.awl"), "DB 13", ["Stoer_0001 : BOOL ; //x"])
    r = run("export", "--format", "hmi-tags", src, again, "-o", os.path.join(folder, "twice.xlsx"))
    expect("same DB", (r.returncode, r.stderr), (1, src + " und " + again + ": dieselbe Triggervariable \u201eDB 13\u201c, "
           "ihre Alarme l\xe4gen auf denselben Bits; die Quellen einzeln exportieren\n"))

sys.exit(checks.exit_code())
