"""velmar-cli export --format alarms-csv and tags-csv, read back with codecs.

Usage: panel_files_read_back.py VELMAR_CLI EXAMPLES
The files byte by byte and field by field (UTF-16 with byte-order mark,
CR LF, tabs, quotes, comment lines), generate --texts and diff reading the
alarm file back, a multilingual alarm file written here from the layout,
the several-tags refusal, field references, other alarm types and a
template of another column set. The trigger bit: panel_bit_rule.py.
"""
import codecs
import os
import sys
import tempfile

from panel_books import Checks
import panel_text_files

cli, examples = sys.argv[1], sys.argv[2]
checks = Checks(cli)
expect, run = checks.expect, checks.run


def lines_of(path):
    lines = panel_text_files.lines_of(path, expect)
    if lines is None:
        sys.exit(checks.exit_code())  # nothing after is readable as lines
    return lines


def values(line):
    return panel_text_files.values(line, expect)


def bare_values(line):
    return panel_text_files.bare_values(line, expect)


def write_utf16(path, lines):
    with open(path, "wb") as f:
        f.write(codecs.BOM_UTF16_LE + "".join(l + "\r\n" for l in lines).encode("utf-16-le"))


def quoted(*vals):
    return "\t".join('"' + v.replace('"', '""') + '"' if v != "" else "" for v in vals)


HEADER = ["//Alarm type", "Alarm number", "Alarm class", "Trigger tag", "Trigger bit number",
          "Acknowledgment HMI tag", "Acknowledgment HMI tag bit number", "Acknowledgment PLC tag",
          "Acknowledgment PLC tag bit number", "Alarm group", "Reported"]

SOURCE = (
    "DATA_BLOCK DB 13\r\n  STRUCT\r\n"
    "   Stoer_0009 : BOOL ; //\xd6ldruck \"zu\" niedrig\r\n"
    "   Stoer_0010 : BOOL ; //T\xfcr offen\r\n"
    "   Reserve_1 : BOOL ;\r\n"
    "   Stoer_0017 : BOOL ; //Not-Halt\r\n"
    "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n"
).encode("cp1252")

with tempfile.TemporaryDirectory() as folder:
    src = os.path.join(folder, "DB13.AWL")
    with open(src, "wb") as f:
        f.write(SOURCE)

    # The alarm file beside the source, field by field.
    r = run("export", "--format", "alarms-csv", src)
    expect("alarms-csv: run", (r.returncode, r.stdout, r.stderr), (0, "Export beendet, 3 Alarme geschrieben.\n", ""))
    alarms = os.path.join(folder, "DB13.alarms.csv")
    lines = lines_of(alarms)
    expect("alarms-csv: writer", lines[0].startswith("// Velmar "), True)
    expect("alarms-csv: comments", lines[1], "// Automatically generated alarm export file.")
    expect("alarms-csv: date", len(lines[2]) == 22 and lines[2][:5] == "// 20" and lines[2][16] == ":", True)
    expect("alarms-csv: version", lines[3], "// @V1.0.0")
    expect("alarms-csv: empty lines", (lines[4], lines[6]), ("", ""))
    expect("alarms-csv: header", lines[5].split("\t"),
           HEADER + ["Text[de-DE]", "Field info[01]", "Field info[02]", "Infotext[de-DE]"])
    expect("alarms-csv: alarms", [values(l) for l in lines[7:]], [
        ["D", "9", "Errors", "DB 13", "8", "", "0", "", "0", "", "0", "de-DE=\xd6ldruck \"zu\" niedrig", "", "",
         "de-DE="],
        ["D", "10", "Errors", "DB 13", "9", "", "0", "", "0", "", "0", "de-DE=T\xfcr offen", "", "", "de-DE="],
        ["D", "17", "Errors", "DB 13", "11", "", "0", "", "0", "", "0", "de-DE=Not-Halt", "", "", "de-DE="],
    ])
    # The tag file: the trigger tag over the DB's one word.
    r = run("export", "--format", "tags-csv", "--connection", "PLC_1", src)
    expect("tags-csv: run", (r.returncode, r.stdout, r.stderr), (0, "Export beendet, 1 Variable geschrieben.\n", ""))
    lines = lines_of(os.path.join(folder, "DB13.tags.csv"))
    expect("tags-csv: comments", [lines[1], lines[3], lines[4], lines[5]],
           ["# Automatically generated tag export file.", "# @V1.0.0", "", "#Column A: tag name (mandatory - without apostrophe)"])
    columns = [l for l in lines if l.startswith("#Column ")]
    expect("tags-csv: columns A to T", [c.split(":")[0] for c in columns],
           ["#Column " + chr(ord("A") + i) for i in range(20)])
    expect("tags-csv: empty line, then one tag line after the comments", [l.startswith("#") for l in lines[-2:]] + [lines[-2]],
           [False, False, ""])
    tag = bare_values(lines[-1])
    expect("tags-csv: tag", tag, ["DB 13", "PLC_1", "DB 13 DBW 0", "Word", "", "1", "2", "1 s", "", "", "", "",
                                  "0", "10", "0", "100", "0", "", "0", ""])
    # The example: a symbolic name needs --db for the address.
    db13 = os.path.join(examples, "DB13.AWL")
    r = run("export", "--format", "tags-csv", db13, "-o", os.path.join(folder, "p3.csv"))
    expect("tags-csv without DB number", (r.returncode, os.path.exists(os.path.join(folder, "p3.csv"))), (1, False))
    r = run("export", "--format", "tags-csv", "--db", "13", db13, "-o", os.path.join(folder, "p3.csv"))
    expect("tags-csv of the example", bare_values(lines_of(os.path.join(folder, "p3.csv"))[-1])[:6],
           ["Stoermeldungen_P3", "HMI_Verbindung_1", "DB 13 DBW 0", "Word", "", "4"])

    # Back: trigger bit + 1 the number, the de-DE text the comment.
    def generated(table, *options, name="neu.awl"):
        block = os.path.join(folder, name)
        r = run("generate", "--texts", table, *options, "--force", block)
        if r.returncode != 0:
            return r, None, []
        with open(block, "rb") as f:
            got = f.read().decode("cp1252").split("\r\n")
        return r, got[0], sorted(l.strip() for l in got if ": BOOL ;" in l and "//res " not in l)

    r, head, declared = generated(alarms)
    expect("generate --texts: run", (r.returncode, r.stderr), (1, alarms + ": Zeile 8: Text enth\xe4lt ein doppeltes "
           "Anf\xfchrungszeichen, das die Importdatei nicht tragen kann\nNichts geschrieben.\n"))
    with open(src, "wb") as f:
        f.write(SOURCE.replace(b'"zu" ', b""))
    run("export", "--format", "alarms-csv", src)
    r, head, declared = generated(alarms)
    expect("generate --texts: block", (r.returncode, r.stderr, head, declared),
           (0, "", "DATA_BLOCK DB 13", ["Stoer_0009 : BOOL ; //\xd6ldruck niedrig", "Stoer_0010 : BOOL ; //T\xfcr offen",
                                        "Stoer_0012 : BOOL ; //Not-Halt"]))
    # Stoer_0017 sits on bit 11: read back, the file holds message 12.
    r = run("diff", alarms, src)
    expect("diff alarm file against its source", (r.returncode, r.stdout),
           (1, '- 0012 "Not-Halt"\n+ 0017 "Not-Halt"\n1 hinzugef\xfcgt, 1 entfernt, 0 ge\xe4ndert, 2 gleich\n'))
    r = run("export", "--format", "alarms-csv", db13, "-o", os.path.join(folder, "p3.alarms.csv"))
    r = run("diff", os.path.join(folder, "p3.alarms.csv"), db13)
    expect("diff of the example", (r.returncode, r.stdout), (0, "Keine Unterschiede, 64 Meldungen gleich\n"))

    # A real alarm file of several languages, written from the layout: an
    # analog alarm among them, texts with their culture, --language choosing.
    multi = os.path.join(folder, "mehrsprachig.csv")
    write_utf16(multi, [
        "// The panel software V1.3", "// Automatically generated alarm export file.", "// 16.12.2026 10:00:00",
        "// @V1.0.0", "",
        "\t".join(HEADER + ["Text[de-DE]", "Text[en-US]", "Text[pl-PL]", "Field info[01]", "Field info[02]",
                            "Infotext[de-DE]", "Infotext[en-US]", "Infotext[pl-PL]"]),
        "",
        quoted("D", "1001", "Errors", "Presse", "0", "", "0", "Quitt", "3", "", "1", "de-DE=Not-Aus bet\xe4tigt",
               "en-US=Emergency stop", "pl-PL=Wy\u0142\u0105cznik awaryjny", "", "", "de-DE=", "en-US=", "pl-PL="),
        quoted("A", "1", "Warnings", "Analog", "", "", "0", "", "0", "", "0", "de-DE=Temperatur", "en-US=Temp",
               "pl-PL=", "", "", "de-DE=", "en-US=", "pl-PL="),
        quoted("D", "1002", "Warnings", "Presse", "9", "", "0", "", "0", "", "0", "de-DE=T\xfcr offen", "en-US=",
               "pl-PL=Drzwi", "", "", "de-DE=", "en-US=", "pl-PL="),
    ])
    r, head, declared = generated(multi)
    expect("multilingual, de-DE", (r.returncode, r.stderr, r.stdout.splitlines()[:1], head, declared),
           (0, "", ["Hinweis: 1 Alarm anderer Art \xfcbersprungen (Spalte \u201e//Alarm type\u201c), nur diskrete "
                    "gelesen"],
            'DATA_BLOCK "Presse"', ["Stoer_0001 : BOOL ; //Not-Aus bet\xe4tigt", "Stoer_0010 : BOOL ; //T\xfcr offen"]))
    r, head, declared = generated(multi, "--language", "en-US")
    expect("multilingual, en-US", (r.returncode, declared),
           (0, ["Stoer_0001 : BOOL ; //Emergency stop", "Stoer_0010 : BOOL ; //"]))
    r, head, declared = generated(multi, "--language", "pl-PL")
    expect("multilingual, pl-PL: not in code page 1252", (r.returncode, r.stderr.splitlines()),
           (1, [multi + ": Zeile 8: Zeichen \u201e\u0142\u201c (U+0142) gibt es in Codepage 1252 nicht",
                "Nichts geschrieben."]))
    r = run("generate", "--texts", multi, "--language", "fr-FR", os.path.join(folder, "fr.awl"))
    expect("multilingual, fr-FR", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "fr.awl"))),
           (1, multi + ": Zeile 6: keine Spalte Text[fr-FR], nur [de-DE], [en-US], [pl-PL]; die Sprache "
                       "w\xe4hlen (--language)\n", False))

    # Alarms on many trigger tags: one must be chosen; the first 10 named.
    many = os.path.join(folder, "viele.csv")
    write_utf16(many, ["// @V1.0.0", "", "\t".join(HEADER + ["Text[de-DE]"]), ""] +
                [quoted("D", str(i + 1), "Errors", f"Tag_{i:02d}", str(i), "", "0", "", "0", "", "0", f"de-DE=Text {i}")
                 for i in range(12)])
    r = run("generate", "--texts", many, os.path.join(folder, "viele.awl"))
    expect("twelve tags", (r.returncode, r.stderr, os.path.exists(os.path.join(folder, "viele.awl"))),
           (1, many + ": 12 Triggervariablen in der Tabelle: " +
            ", ".join(f"\u201eTag_{i:02d}\u201c" for i in range(10)) + " und 2 weitere; einen davon "
            "w\xe4hlen (--tag)\n", False))
    r, head, declared = generated(many, "--tag", "Tag_11")
    expect("twelve tags, Tag_11", (r.returncode, head, declared),
           (0, 'DATA_BLOCK "Tag_11"', ["Stoer_0012 : BOOL ; //Text 11"]))

    # A field reference: refused by its name, not only for its quotes.
    ref = os.path.join(folder, "feld.csv")
    write_utf16(ref, ["\t".join(HEADER + ["Text[de-DE]"]),
                      quoted("D", "1", "Errors", "DB 13", "0", "", "0", "", "0", "", "0",
                             'de-DE=Druck <field ref="0" /> bar')])
    r = run("generate", "--texts", ref, os.path.join(folder, "feld.awl"))
    expect("field reference", (r.returncode, r.stderr),
           (1, ref + ": Zeile 2: Text enth\xe4lt die Feldreferenz \u201e<field ref=\"0\" />\u201c des Panels, die ein "
                     "AWL-Kommentar nicht tragen kann; bitte durch Text ersetzen\nNichts geschrieben.\n"))

    # One of the user's own files as template: fewer languages, a column of
    # its own, its class and acknowledgement kept.
    r = run("export", "--format", "alarms-csv", "--template", multi, "--tag", "Presse", "--first-id", "1001", src,
            "-o", os.path.join(folder, "vorlage.csv"))
    expect("template: run", (r.returncode, r.stdout), (0, "".join(
           f"Hinweis: Die Vorlage hat die Sprache {c}, die Meldungsliste nicht; ihre Spalten bleiben leer\n"
           for c in ("en-US", "pl-PL")) + "Export beendet, 3 Alarme geschrieben.\n"))
    lines = lines_of(os.path.join(folder, "vorlage.csv"))
    expect("template: header", lines[5], lines_of(multi)[5])
    expect("template: first alarm", values(lines[7]),
           ["D", "1009", "Errors", "Presse", "8", "", "0", "Quitt", "11", "", "1", "de-DE=\xd6ldruck niedrig",
            "en-US=", "pl-PL=", "", "", "de-DE=", "en-US=", "pl-PL="])
    small = os.path.join(folder, "klein.csv")
    write_utf16(small, ["//Alarm type\tTrigger bit number\tAlarm number\tText[en-US]\tTrigger tag\tBemerkung", "",
                        quoted("D", "0", "1", "en-US=x", "T", "meine")])
    run("export", "--format", "alarms-csv", "--template", small, "--language", "en-US", src, "-o",
        os.path.join(folder, "klein.out.csv"))
    expect("template of another order", [values(l) for l in lines_of(os.path.join(folder, "klein.out.csv"))[7:]], [
        ["D", "8", "9", "en-US=\xd6ldruck niedrig", "DB 13", "meine"],
        ["D", "9", "10", "en-US=T\xfcr offen", "DB 13", "meine"],
        ["D", "11", "17", "en-US=Not-Halt", "DB 13", "meine"]])

    # An alarm line behind a byte-order mark (files joined one after the
    # other): an alarm like any other, not one of another kind.
    joined = os.path.join(folder, "joined.csv")
    write_utf16(joined, ["//Alarm type\tTrigger bit number\tAlarm number\tText[de-DE]\tTrigger tag", "",
                         quoted("D", "0", "1", "de-DE=Motor", "DB 13"),
                         "\ufeff" + quoted("D", "1", "2", "de-DE=Pumpe", "DB 13")])
    r, head, declared = generated(joined, name="joined.awl")
    expect("line behind a byte-order mark", (r.returncode, r.stdout.count("anderer Art"), declared),
           (0, 0, ["Stoer_0001 : BOOL ; //Motor", "Stoer_0002 : BOOL ; //Pumpe"]))

sys.exit(checks.exit_code())
