#!/usr/bin/env python3
"""The man pages and the manual keep level with the program.

Every option that `velmar-cli --help` and `velmar-cli COMMAND --help` list
stands in that command's section of velmar-cli.1 and of docs/handbuch.md,
with the values of its choices; every export format has a section of its
own in both; both give the same exit codes; Velmar.1 has a section for each
window the manual describes; and man renders both pages without a warning.

Usage: man_pages_test.py VELMAR_CLI PACKAGING_DIR HANDBUCH
"""

import os
import re
import shutil
import subprocess
import sys

failures = []


def fail(text):
    failures.append(text)


def help_of(cli, *command):
    result = subprocess.run([cli, *command, "--help"], capture_output=True, text=True,
                            env={**os.environ, "LC_ALL": "C.UTF-8"})
    if result.returncode != 0:
        sys.exit(f"velmar-cli {' '.join(command)} --help: exit {result.returncode}")
    return result.stdout


OPTION_LINE = re.compile(r"^  ((?:-[A-Za-z0-9],)?--?[A-Za-z0-9][A-Za-z0-9-]*)(\S*)")
CHOICES = re.compile(r":\{([^}]*)\}")


def options_of(help_text):
    """{option: [choice values]} of the lines a --help lists its options on."""
    options = {}
    for line in help_text.splitlines():
        match = OPTION_LINE.match(line)
        if not match:
            continue
        choices = CHOICES.search(line)
        values = choices.group(1).split(",") if choices else []
        for name in match.group(1).split(","):
            options[name] = values
    return options


def commands_of(help_text):
    commands, listing = [], False
    for line in help_text.splitlines():
        if line.startswith("Befehle:"):
            listing = True
        elif listing and re.match(r"^  [a-z]", line):
            commands.append(line.split()[0])
        elif listing and line.strip() and not line.startswith("   "):
            listing = False
    return commands


def roff_text(line):
    """A line of roff source as it reads: fonts off, escaped signs plain."""
    line = re.sub(r"\\f(\[[^]]*\]|.)", "", line)
    line = line.replace("\\-", "-").replace("\\(dq", '"').replace("\\&", "").replace("\\ ", " ")
    return re.sub(r"^\.(B|I|BR|RB|BI|IB|IR|RI)\s+", "", line)


def sections(lines, starts, ends):
    """{heading: text} for each line matched by `starts`, up to the next of `ends`."""
    found, current = {}, None
    for line in lines:
        start = starts.match(line)
        if start:
            current = start.group(1).strip()
            found[current] = []
        elif ends.match(line):
            current = None
        elif current is not None:
            found[current].append(line)
    return {heading: "\n".join(body) for heading, body in found.items()}


def mentions(text, word):
    return re.search(r"(?<![A-Za-z0-9_-])" + re.escape(word) + r"(?![A-Za-z0-9_-])", text) is not None


def section_named(found, name):
    for heading, body in found.items():
        if heading == name:
            return body
    return None


def man_items(text):
    """{tag: body} of the .TP items of a man page section."""
    items, tag, body = {}, None, []
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line == ".TP":
            if tag is not None:
                items[tag] = "\n".join(body)
            tag, body = (lines[i + 1] if i + 1 < len(lines) else ""), []
        elif re.match(r"^\.(PP|P|LP|SS|SH)\b", line):
            if tag is not None:
                items[tag] = "\n".join(body)
            tag, body = None, []
        elif tag is not None and line != tag:
            body.append(line)
    if tag is not None:
        items[tag] = "\n".join(body)
    return items


def book_rows(text):
    """{first cell: the whole row} of the tables of a manual section."""
    rows = {}
    for line in text.splitlines():
        cells = line.split(" | ")
        if line.startswith("| ") and len(cells) > 1:
            rows[cells[0]] = line
    return rows


def documented(entries, option, values):
    """Whether an entry names `option` where it is defined and gives its values."""
    for tag, body in entries.items():
        if mentions(tag, option):
            return [value for value in values if not mentions(tag + "\n" + body, value)]
    return None


def render_warnings(page):
    env = {**os.environ, "LC_ALL": "C.UTF-8", "MANWIDTH": "80"}
    if shutil.which("man"):
        command = ["man", "--warnings", "-l", page]
    elif shutil.which("groff"):
        command = ["groff", "-man", "-t", "-Tutf8", "-K", "utf8", "-ww", "-z", page]
    else:
        sys.exit("neither man nor groff to render the man pages")
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    return result.stderr.strip() or (f"exit {result.returncode}" if result.returncode else "")


def main():
    cli, packaging, handbuch_path = sys.argv[1:4]
    cli_page = os.path.join(packaging, "velmar-cli.1")
    window_page = os.path.join(packaging, "Velmar.1")
    with open(cli_page, encoding="utf-8") as f:
        man_lines = [roff_text(line) for line in f.read().splitlines()]
    with open(window_page, encoding="utf-8") as f:
        window_lines = f.read().splitlines()
    with open(handbuch_path, encoding="utf-8") as f:
        book_lines = f.read().splitlines()

    for page in (cli_page, window_page):
        warnings = render_warnings(page)
        if warnings:
            fail(f"{os.path.basename(page)}: man warns: {warnings}")

    man_top = sections(man_lines, re.compile(r"^\.SH\s+(.*)"), re.compile(r"^\.SH\s"))
    man_sub = sections(man_lines, re.compile(r"^\.SS\s+(.*)"), re.compile(r"^\.S[HS]\s"))
    book_top = sections(book_lines, re.compile(r"^## (.*)"), re.compile(r"^## "))
    book_sub = sections(book_lines, re.compile(r"^### (.*)"), re.compile(r"^##+ "))

    top_help = help_of(cli)
    general = options_of(top_help)
    man_general = section_named(man_top, "ALLGEMEINE OPTIONEN") or ""
    book_general = next((body for heading, body in book_top.items() if heading.startswith("velmar-cli:")), "")
    book_items = {line: line for line in book_general.splitlines() if line.startswith("- ")}
    for option in general:
        if documented(man_items(man_general), option, []) is None:
            fail(f"velmar-cli.1, ALLGEMEINE OPTIONEN: no entry for {option}")
        if documented(book_items, option, []) is None:
            fail(f"handbuch.md, velmar-cli: Aufruf: no entry for {option}")

    commands = commands_of(top_help)
    if not commands:
        fail("velmar-cli --help lists no command")
    for command in commands:
        man_text = section_named(man_sub, command)
        book_text = section_named(book_top, command)
        if man_text is None:
            fail(f"velmar-cli.1: no section .SS {command}")
        if book_text is None:
            fail(f"handbuch.md: no section ## {command}")
        items = man_items(man_text) if man_text is not None else {}
        rows = book_rows(book_text) if book_text is not None else {}
        for option, values in options_of(help_of(cli, command)).items():
            if option in general:
                continue
            for name, entries in (("velmar-cli.1", items), ("handbuch.md", rows)):
                missing = documented(entries, option, values)
                if missing is None:
                    fail(f"{name}, {command}: no entry for {option}")
                elif missing:
                    fail(f"{name}, {command}: {option} without {', '.join(missing)}")

    # Each format the export writes has a section of its own.
    formats = options_of(help_of(cli, "export")).get("--format", [])
    if not formats:
        fail("velmar-cli export --help lists no format")
    for name in formats:
        if not any(mentions(heading.lower(), name) for heading in man_sub):
            fail(f"velmar-cli.1: no section for the format {name}")
        if not any(mentions(heading.lower(), name) for heading in book_top):
            fail(f"handbuch.md: no section for the format {name}")

    # The same exit codes: the tags of the man page's list, the first column of the manual's table.
    code_lines = (section_named(man_top, "RÜCKGABEWERT") or "").splitlines()
    man_codes = sorted(code_lines[i + 1].replace(" ", "") for i, line in enumerate(code_lines[:-1])
                       if line == ".TP")
    returns = section_named(book_sub, "Rückgabewerte") or ""
    book_codes = sorted(re.findall(r"^\| (\d[^ |]*) \|", returns, re.M))
    if not book_codes or book_codes != man_codes:
        fail(f"exit codes: handbuch.md {book_codes}, velmar-cli.1 {man_codes}")

    # A section of Velmar.1 for each window of the manual.
    window_sections = sections(window_lines, re.compile(r"^\.SS\s+(.*)"), re.compile(r"^\.S[HS]\s"))
    window_book = section_named(book_top, "Das Fenster")
    if window_book is None:
        fail("handbuch.md: no section ## Das Fenster")
    else:
        for heading in re.findall(r"^### (.*)", window_book, re.M):
            if heading not in window_sections:
                fail(f"Velmar.1: no section .SS {heading}")

    for text in failures:
        print(text, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
