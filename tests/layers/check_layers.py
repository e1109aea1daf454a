#!/usr/bin/env python3
"""KALVO's includes run one way: the program, the main window, the graphs
window, the report windows, the shared services, then the store, the UI-free
libraries and common/. Prints every include that runs the other way and exits
1 when there is one.

    check_layers.py SOURCE_TREE
"""
import pathlib
import re
import sys

# Each source folder and the include folders it must never reach. A folder's
# name matches its own files only, not those of its sub-folders.
WINDOWS = ["kalvo/app", "kalvo/mainwindow", "kalvo/graphs", "kalvo/reports"]
UI_FREE = ["common", "kalvo/store", "kalvo/graphs/drawing", "kalvo/reports/engine",
           "kalvo/reports/fill", "kalvo/tools", "survey"]
FORBIDDEN = {
    "kalvo/mainwindow": ["kalvo/app"],
    "kalvo/graphs": ["kalvo/app", "kalvo/mainwindow"],
    "kalvo/reports": ["kalvo/app", "kalvo/mainwindow", "kalvo/graphs"],
    "kalvo/services": WINDOWS,
}
for folder in UI_FREE:
    FORBIDDEN[folder] = WINDOWS + ["kalvo/services"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    return str(pathlib.PurePosixPath(path).parent)


def main():
    top = pathlib.Path(sys.argv[1])
    faults = []
    for source in sorted(top.rglob("*")):
        if source.suffix not in (".cpp", ".h") or source.relative_to(top).parts[0].startswith("build"):
            continue
        relative = source.relative_to(top).as_posix()
        own = folder_of(relative)
        # Sub-folders of survey/ and common/ count as theirs.
        for prefix in ("survey", "common"):
            if own.startswith(prefix + "/"):
                own = prefix
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target == "kalvo/app":
                faults.append(f"{relative}:{number}: includes {match.group(1)} (the program "
                              "itself is included by nothing)")
            elif target in FORBIDDEN.get(own, []):
                faults.append(f"{relative}:{number}: {own} includes {match.group(1)}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
