#!/usr/bin/env python3
"""The includes of both programs run one way, down the layers below, and the
UI-free folders include no Qt Widgets (or Qt Charts) header. Prints every
include against that and every source folder missing from the layers, and
exits 1 when there is one.

    check_layers.py SOURCE_TREE [QT_INCLUDE_FOLDER]

A folder may include its own files and those of any folder in a lower row;
folders of one row are siblings and include nothing of each other. KALVO
includes nothing of Survey; Survey uses only KALVO's UI-free archive and
store. Programs and companions are included by nothing.
"""
import pathlib
import re
import sys

# Top to bottom. Each row is one layer; a folder's name matches its own files
# only, not those of its sub-folders.
LAYERS = [
    # the programs and their companions
    ["kalvo/app", "kalvo/storejson", "kalvo/archivetool",
     "survey/sonvar-sim", "survey/sonvar-convert", "survey/sonvar-download"],
    # windows
    ["kalvo/mainwindow", "survey/ui"],
    ["kalvo/graphs", "kalvo/archivewindow"],
    ["kalvo/reports"],
    # services
    ["kalvo/services", "survey/getdata"],
    ["common/ui"],
    # UI-free libraries
    ["kalvo/reportfill"],
    ["kalvo/reportengine"],
    ["kalvo/chartdrawing"],
    ["kalvo/settings", "survey/settings"],
    ["survey/link", "survey/dump"],
    ["survey/shared"],
    ["kalvo/archive"],
    ["kalvo/store"],
    ["common"],
]
PROGRAMS = set(LAYERS[0])
WIDGET_FOLDERS = {"kalvo/app", "kalvo/mainwindow", "kalvo/graphs", "kalvo/archivewindow",
                  "kalvo/reports", "kalvo/services", "common/ui", "survey/ui"}
# What Survey may use of KALVO's folders.
SHARED_WITH_SURVEY = {"kalvo/archive", "kalvo/store"}
SOURCE_ROOTS = ("kalvo", "survey", "common")

RANK = {folder: rank for rank, row in enumerate(LAYERS) for folder in row}
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
WIDGET_MODULES = ("QtWidgets", "QtCharts", "QtOpenGLWidgets", "QtPrintSupport")


def widget_headers(qt_include):
    """The class headers of Qt's widget modules (QComboBox, QChartView...)."""
    names = set()
    for module in WIDGET_MODULES:
        folder = pathlib.Path(qt_include) / module
        if folder.is_dir():
            names.update(p.name for p in folder.iterdir() if not p.suffix)
    # Without Qt's headers at hand, the usual suspects.
    return names or {"QWidget", "QApplication", "QDialog", "QMainWindow", "QComboBox",
                     "QLineEdit", "QPushButton", "QLabel", "QMessageBox", "QChartView"}


def folder_of(path):
    return str(pathlib.PurePosixPath(path).parent)


def program_of(folder):
    return folder.split("/")[0]


def check_include(own, target, included):
    """The fault of `own` including `included` (in folder `target`), or None."""
    if target == own or target not in RANK:
        return None
    if target in PROGRAMS:
        return f"includes {included} (programs are included by nothing)"
    if program_of(own) == "kalvo" and program_of(target) == "survey":
        return f"includes {included} (KALVO uses nothing of Survey)"
    if (program_of(own) == "survey" and program_of(target) == "kalvo"
            and target not in SHARED_WITH_SURVEY):
        return f"includes {included} (Survey uses only KALVO's archive and store)"
    if RANK[target] == RANK[own]:
        return f"includes {included} (sibling layers include nothing of each other)"
    if RANK[target] < RANK[own]:
        return f"includes {included}, a layer above it"
    return None


def main():
    top = pathlib.Path(sys.argv[1])
    qt_include = sys.argv[2] if len(sys.argv) > 2 else "/usr/include/x86_64-linux-gnu/qt6"
    widgets = widget_headers(qt_include)
    faults = []
    for source in sorted(top.rglob("*")):
        if source.suffix not in (".cpp", ".h"):
            continue
        relative = source.relative_to(top).as_posix()
        if relative.split("/")[0] not in SOURCE_ROOTS:
            continue
        own = folder_of(relative)
        if own not in RANK:
            faults.append(f"{relative}: its folder {own} has no place in the layers")
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            quoted = QUOTED.match(line)
            if quoted:
                fault = check_include(own, folder_of(quoted.group(1)), quoted.group(1))
                if fault:
                    faults.append(f"{relative}:{number}: {own} {fault}")
                continue
            angled = ANGLED.match(line)
            if angled and own not in WIDGET_FOLDERS:
                header = angled.group(1)
                name = header.split("/")[-1]
                if name in widgets or header.split("/")[0] in WIDGET_MODULES:
                    faults.append(f"{relative}:{number}: {own} is UI-free but includes "
                                  f"<{header}>")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
