"""What the tests of the panels' UTF-16 text files (alarms-csv, tags-csv)
share: the file's lines after its form is checked, and a line's values
(quoted in the alarm file, bare in the tag file)."""
import codecs


def lines_of(path, expect):
    """The file's lines, after checking its form: byte-order mark, UTF-16 LE,
    CR LF after every line including the last; None where the form is wrong."""
    with open(path, "rb") as f:
        raw = f.read()
    text = raw[2:].decode("utf-16-le", errors="replace")
    form = [(f"{path}: BOM", raw[:2], codecs.BOM_UTF16_LE),
            (f"{path}: ends with CR LF", text.endswith("\r\n"), True),
            (f"{path}: no LF without CR", text.count("\n"), text.count("\r\n")),
            (f"{path}: no CR without LF", text.count("\r"), text.count("\r\n"))]
    for what, got, wanted in form:
        expect(what, got, wanted)
    if any(got != wanted for _, got, wanted in form):
        return None
    return text.split("\r\n")[:-1]


def bare_values(line, expect):
    """A value line of the tag file: values as they stand, no quote anywhere."""
    expect(f"values bare as the layout has them: {line!r}", '"' in line, False)
    return line.split("\t")


def values(line, expect):
    """A value line: every value in quotes with doubled quotes inside, an empty one bare."""
    out = []
    for field in line.split("\t"):
        if field == "":
            out.append("")
            continue
        quoted = len(field) >= 2 and field[0] == '"' and field[-1] == '"' and '"' not in field[1:-1].replace('""', "")
        expect(f"value quoted as the layout has it: {field!r}", quoted, True)
        out.append(field[1:-1].replace('""', '"'))
    return out
