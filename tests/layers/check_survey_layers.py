#!/usr/bin/env python3
"""Survey's includes run one way: the windows (survey/ui), get data, the
settings, then the link and the dump side by side, then survey/shared and
common/. Prints every include of a Survey folder that reaches a folder it may
not use and exits 1 when there is one.

    check_survey_layers.py SOURCE_TREE
"""
import pathlib
import re
import sys

# Each Survey folder and the folders its files may include.
ALLOWED = {
    "survey/shared": {"survey/shared"},
    "survey/dump": {"survey/dump", "survey/shared", "common"},
    "survey/link": {"survey/link", "survey/shared", "common"},
    "survey/settings": {"survey/settings", "survey/link", "survey/shared", "common"},
    "survey/getdata": {"survey/getdata", "survey/settings", "survey/link", "survey/dump",
                       "survey/shared", "common"},
    "survey/ui": {"survey/ui", "survey/getdata", "survey/settings", "survey/link",
                  "survey/dump", "survey/shared", "common", "common/ui"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    top = pathlib.Path(sys.argv[1])
    faults = []
    for folder, allowed in sorted(ALLOWED.items()):
        for source in sorted((top / folder).glob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            relative = source.relative_to(top).as_posix()
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = str(pathlib.PurePosixPath(match.group(1)).parent)
                if target not in allowed:
                    faults.append(f"{relative}:{number}: {folder} includes {match.group(1)}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against Survey's layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
