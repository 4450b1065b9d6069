"""The trigger-bit rule across the panel formats, from one table of blocks.

Usage: panel_bit_rule.py VELMAR_CLI EXAMPLES
Each block of CASES is exported in each format of FORMATS and read back: the
alarm on the bit of its BOOL's address ((byte xor 1) * 8 + bit over the DB's
words), the trigger tag's array over the DB's length, and generate --texts
putting each text back on field trigger bit + 1. A format is added as a
reader beside the others; a block as a row of CASES.
"""
import os
import re
import sys
import tempfile

import openpyxl

from panel_books import Checks
from panel_text_files import bare_values, lines_of, values

cli, examples = sys.argv[1], sys.argv[2]
checks = Checks(cli)
expect, run = checks.expect, checks.run


class Refused(Exception):
    pass


def block(name, fields):
    return (f"DATA_BLOCK {name}\r\n  STRUCT\r\n" + "".join(f"   {f}\r\n" for f in fields) +
            "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n").encode("cp1252")


# name; the source (a file of examples/ or its bytes); --db where the block's
# name has none; the alarms as (number, trigger bit), the array's words, or
# the refusal every format gives.
CASES = [
    ("DB13.AWL: generator order, number - 1", "DB13.AWL", 13,
     [(n, n - 1) for n in range(1, 65)], 4, None),
    ("DB14.AWL: fields without numbers", "DB14.AWL", 14, None, None, "Meldung ohne Stoer_-Nummer"),
    ("BYTE and WORD between BOOLs",
     block("DB 21", ["Stoer_0009 : BOOL ; //a", "Stoer_0010 : BOOL ; //b", "Zahl : BYTE ;", "Stoer_0011 : BOOL ; //c",
                     "Wort : WORD ;", "Stoer_0012 : BOOL ; //d", "Stoer_0013 : BOOL ; //e"]), None,
     [(9, 8), (10, 9), (11, 24), (12, 56), (13, 57)], 4, None),
    ("named out of order by hand",
     block("DB 22", ["Stoer_0001 : BOOL ; //a", "Stoer_0002 : BOOL ; //b", "Stoer_0009 : BOOL ; //c"]), None,
     [(1, 8), (2, 9), (9, 10)], 1, None),
    ("65 to 80 in the DB's two bytes",
     block("DB 65", [f"Stoer_{n:04d} : BOOL ; //T{n}" for n in range(65, 81)]), None,
     [(n, (n - 65) ^ 8) for n in range(65, 81)], 1, None),
]


def exported(fmt, src, db, out):
    tags = fmt in ("hmi-tags", "tags-csv")
    args = ["export", "--format", fmt, src, "-o", out] + (["--db", str(db)] if db and tags else [])
    r = run(*args)
    if r.returncode != 0:
        raise Refused(r.stderr)
    return out


def generated_back(table, folder):
    """generate --texts: (field number, text) of the fields with a text."""
    awl = os.path.join(folder, "back.awl")
    r = run("generate", "--texts", table, "--force", awl)
    if r.returncode != 0:
        return r.stderr
    with open(awl, "rb") as f:
        text = f.read().decode("cp1252")
    return sorted((int(m.group(1)), m.group(2)) for m in re.finditer(r"Stoer_(\d{4}) : BOOL ; //(.*)\r\n", text)
            if not m.group(2).startswith("res "))


def hmi_alarms(src, db, folder):
    book = exported("hmi-alarms", src, db, os.path.join(folder, "alarms.xlsx"))
    ws = openpyxl.load_workbook(book)["DiscreteAlarms"]
    header = [c.value for c in ws[1]]
    name, bit, text = header.index("Name"), header.index("Trigger bit"), header.index("Alarm text [de-DE], Alarm text")
    data = [r for r in ws.iter_rows(min_row=2, values_only=True)]
    alarms = [(int(r[name].rsplit("_", 1)[1]), r[bit]) for r in data]
    back = generated_back(book, folder)
    wanted_back = sorted((r[bit] + 1, r[text]) for r in data if r[text])
    return {"alarms": alarms, "back": (back, wanted_back)}


def hmi_tags(src, db, folder):
    book = exported("hmi-tags", src, db, os.path.join(folder, "tags.xlsx"))
    ws = openpyxl.load_workbook(book)["Hmi Tags"]
    header = [c.value for c in ws[1]]
    row = [c.value for c in ws[2]]
    m = re.fullmatch(r"Array \[0\.\.(\d+)\] of Word", row[header.index("DataType")])
    words = int(m.group(1)) + 1 if m else None
    expect("hmi-tags: Length is 2 per word", row[header.index("Length")], 2 * words if words else None)
    return {"words": words}


def alarms_csv(src, db, folder):
    path = exported("alarms-csv", src, db, os.path.join(folder, "alarms.csv"))
    lines = lines_of(path, expect) or [""] * 6
    header, data = lines[5].split("\t"), [values(line, expect) for line in lines[7:]]
    number, bit, text = header.index("Alarm number"), header.index("Trigger bit number"), header.index("Text[de-DE]")
    alarms = [(int(r[number]), int(r[bit])) for r in data]
    texts = [r[text].split("=", 1)[1] for r in data]
    back = generated_back(path, folder)
    wanted_back = sorted((int(r[bit]) + 1, t) for r, t in zip(data, texts) if t)
    return {"alarms": alarms, "back": (back, wanted_back)}


def tags_csv(src, db, folder):
    lines = lines_of(exported("tags-csv", src, db, os.path.join(folder, "tags.csv")), expect) or []
    tag = bare_values(lines[-1], expect) if lines else []
    expect("tags-csv: Word at DBW 0", bool(tag) and re.fullmatch(r"DB \d+ DBW 0", tag[2]) is not None and tag[3],
           "Word")
    return {"words": int(tag[5]) if tag else None}


# Each format: a reader giving what it shows of the rule.
FORMATS = {"hmi-alarms": hmi_alarms, "hmi-tags": hmi_tags, "alarms-csv": alarms_csv, "tags-csv": tags_csv}

with tempfile.TemporaryDirectory() as folder:
    for i, (name, source, db, alarms, words, refusal) in enumerate(CASES):
        if isinstance(source, bytes):
            src = os.path.join(folder, f"case{i}.awl")
            with open(src, "wb") as f:
                f.write(source)
        else:
            src = os.path.join(examples, source)
        for fmt, read in FORMATS.items():
            what = f"{name} [{fmt}]"
            try:
                got = read(src, db, folder)
            except Refused as e:
                expect(what + ": refused", refusal is not None and refusal in str(e), True)
                continue
            expect(what + ": not refused", refusal, None)
            if "alarms" in got:
                expect(what + ": alarms", got["alarms"], alarms)
            if "words" in got:
                expect(what + ": words", got["words"], words)
            if "back" in got:
                expect(what + ": generate --texts, text on trigger bit + 1", *got["back"])

sys.exit(checks.exit_code())
