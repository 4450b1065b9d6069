"""What the panel workbooks' tests share: cell types and custom document
properties as a real reader sees them, and templates that carry such a
property (openpyxl 3.0 writes none, so it is put into the zip here)."""
import os
import re
import subprocess
import zipfile


class Checks:
    """The script's checks: velmar-cli run, results compared, failures
    printed at the end."""

    def __init__(self, cli):
        self.cli = cli
        self.failures = []

    def expect(self, what, got, wanted):
        if got != wanted:
            self.failures.append(f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")

    def run(self, *args):
        return subprocess.run([self.cli, *args], capture_output=True, text=True)

    def exit_code(self):
        for f in self.failures:
            print("FAIL:", f)
        return 1 if self.failures else 0


def rows(ws):
    return [tuple(r) for r in ws.iter_rows(values_only=True)]


def types(ws):
    """Each cell's type as openpyxl reads it: n number, s text, None empty."""
    return [tuple(c.data_type if c.value is not None else None for c in r) for r in ws.iter_rows()]


def custom_properties(book):
    """docProps/custom.xml's properties: name to (value type, text)."""
    with zipfile.ZipFile(book) as z:
        if "docProps/custom.xml" not in z.namelist():
            return {}
        xml = z.read("docProps/custom.xml").decode("utf-8")
    return {m.group(1): (m.group(2), m.group(3))
            for m in re.finditer(r'<property [^>]*name="([^"]*)"[^>]*><vt:(\w+)>([^<]*)</vt:\w+></property>', xml)}


def add_custom_property(book, name, value):
    """Gives the workbook `book` the text property `name` = `value`."""
    custom = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" '
              'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
              f'<property fmtid="{{D5CDD505-2E9C-101B-9397-08002B2CF9AE}}" pid="2" name="{name}">'
              f'<vt:lpwstr>{value}</vt:lpwstr></property></Properties>')
    with zipfile.ZipFile(book) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    parts["docProps/custom.xml"] = custom.encode("utf-8")
    parts["_rels/.rels"] = parts["_rels/.rels"].replace(
        b"</Relationships>",
        b'<Relationship Id="rIdCustom" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        b'custom-properties" Target="docProps/custom.xml"/></Relationships>')
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        b"</Types>",
        b'<Override PartName="/docProps/custom.xml" '
        b'ContentType="application/vnd.openxmlformats-officedocument.custom-properties+xml"/></Types>')
    os.remove(book)
    with zipfile.ZipFile(book, "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in parts.items():
            z.writestr(n, data)
