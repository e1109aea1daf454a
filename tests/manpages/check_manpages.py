#!/usr/bin/env python3
"""Checks the manual pages against the commands they describe.

    check_manpages.py SOURCE_DIR MAN_DIR COMMAND=EXECUTABLE...

For each command: its page renders without a warning (man --warnings), has
the sections every page needs, and its OPTIONS name exactly the options that
`EXECUTABLE --help` prints, no more and no fewer. The pages of kalvo and
vek-survey also say where their files live, name their environment
(including every vek.* logging category of their program) and show examples.
The options come from --help itself, so a new option of a command fails here
until its page describes it, and describing it is all that is needed.
"""
import os
import pathlib
import re
import subprocess
import sys

SECTIONS = ["NAME", "SYNOPSIS", "OPTIONS", "EXIT STATUS"]
WINDOW_SECTIONS = SECTIONS + ["ENVIRONMENT", "FILES", "EXAMPLES"]
# The window programs' pages and the program folders whose logging
# categories they name.
WINDOW_PROGRAMS = {"kalvo": ["kalvo", "common"], "vek-survey": ["survey", "common"]}
WINDOW_VARIABLES = ["VEK_PROGRAM_MODE", "QT_LOGGING_RULES", "KALVO_ARCHIVE"]

OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")
CATEGORY = re.compile(r'Q_LOGGING_CATEGORY\(\s*\w+\s*,\s*"(vek\.[\w.]+)"')


def help_options(executable):
    """The options in the first column of the Options list of --help."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    text = subprocess.run([executable, "--help"], capture_output=True, text=True,
                          env=environment, timeout=60, check=True).stdout
    options, listing = set(), False
    for line in text.splitlines():
        if line == "Options:":
            listing = True
        elif listing and not line.startswith("  "):
            listing = False
        elif listing and line.lstrip().startswith("-"):
            # The option column ends at the gap before its description.
            options.update(OPTION.findall(re.split(r"\s{2,}", line.strip())[0]))
    return options


def sections(page):
    """Section name -> its roff lines."""
    found, current = {}, None
    for line in page.splitlines():
        heading = re.match(r'\.SH\s+"?([^"]+)"?', line)
        if heading:
            current = heading.group(1).strip()
            found[current] = []
        elif current:
            found[current].append(line)
    return found


def plain(roff):
    """Roff text without font changes and with \\- as a hyphen."""
    return re.sub(r"\\f[BIRP]|\\f\(\w\w|\\&", "", roff).replace("\\-", "-")


def page_options(option_lines):
    """The options named by the tags of the OPTIONS section's .TP paragraphs."""
    options = set()
    for before, tag in zip(option_lines, option_lines[1:]):
        if before.startswith(".TP"):
            options.update(OPTION.findall(plain(tag)))
    return options


def warnings_of(path):
    result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", str(path)],
                            capture_output=True, text=True,
                            env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING=""),
                            timeout=60)
    return result.stderr.strip() or (f"man exited {result.returncode}" if result.returncode else "")


def categories_of(source, folders):
    found = set()
    for folder in folders:
        for file in (source / folder).rglob("*.cpp"):
            found.update(CATEGORY.findall(file.read_text(errors="replace")))
    return found


def check(source, man_dir, command, executable):
    faults = []
    path = man_dir / f"{command}.1"
    if not path.is_file():
        return [f"{command}: no page {path}"]
    page = path.read_text()
    found = sections(page)
    needed = WINDOW_SECTIONS if command in WINDOW_PROGRAMS else SECTIONS
    faults += [f"{command}.1: no section {name}" for name in needed if name not in found]
    name_line = " ".join(found.get("NAME", []))
    if not name_line.startswith(f"{command.replace('-', chr(92) + '-')} \\- "):
        faults.append(f"{command}.1: NAME is not \"{command} \\- what it is\"")
    warnings = warnings_of(path)
    if warnings:
        faults.append(f"{command}.1: man --warnings says: {warnings}")
    documented = page_options(found.get("OPTIONS", []))
    printed = help_options(executable)
    for option in sorted(printed - documented):
        faults.append(f"{command}.1: --help prints {option}, the page does not describe it")
    for option in sorted(documented - printed):
        faults.append(f"{command}.1: describes {option}, which --help does not print")
    if command in WINDOW_PROGRAMS:
        environment = plain("\n".join(found.get("ENVIRONMENT", [])))
        for name in WINDOW_VARIABLES + sorted(categories_of(source, WINDOW_PROGRAMS[command])):
            if name not in environment:
                faults.append(f"{command}.1: ENVIRONMENT does not name {name}")
    return faults


def main():
    source, man_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    faults = []
    for pair in sys.argv[3:]:
        command, executable = pair.split("=", 1)
        faults += check(source, man_dir, command, executable)
    for fault in faults:
        print(fault)
    print(f"{len(sys.argv) - 3} page(s), {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
