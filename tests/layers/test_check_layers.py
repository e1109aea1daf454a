#!/usr/bin/env python3
"""The layer check on a small tree of its own: each kind of fault is named,
and includes that keep to the layers pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_layers.py")

# (file, its include line, the fault expected or None)
CASES = [
    ("kalvo/reports/form.cpp", '#include "kalvo/settings/dataowner.h"', None),
    ("kalvo/reports/list.cpp", "#include <QComboBox>", None),
    ("kalvo/store/data.cpp", '#include "kalvo/store/survey.h"', None),
    ("survey/getdata/add.cpp", '#include "kalvo/store/tmd.h"', None),
    ("kalvo/store/up.cpp", '#include "kalvo/reports/form.h"', "a layer above it"),
    ("kalvo/settings/widget.cpp", "#include <QComboBox>", "is UI-free but includes <QComboBox>"),
    ("kalvo/chartdrawing/chart.cpp", "#include <QtCharts/QChartView>", "is UI-free"),
    ("survey/link/crc.cpp", '#include "survey/dump/crc16.h"', "sibling layers"),
    ("survey/ui/dialog.cpp", '#include "kalvo/services/forms.h"', "Survey uses only"),
    ("kalvo/services/port.cpp", '#include "survey/link/serialport.h"', "KALVO uses nothing of Survey"),
    ("kalvo/graphs/json.cpp", '#include "kalvo/storejson/jsonwriter.h"', "included by nothing"),
    ("kalvo/unplaced/file.cpp", '#include "common/inifile.h"', "has no place in the layers"),
]


class CheckLayers(unittest.TestCase):
    def test_each_fault_named_and_the_rest_pass(self):
        with tempfile.TemporaryDirectory() as top:
            qt = pathlib.Path(top, "qt")
            for module, header in (("QtWidgets", "QComboBox"), ("QtCharts", "QChartView")):
                (qt / module).mkdir(parents=True)
                (qt / module / header).write_text("")
            tree = pathlib.Path(top, "tree")
            for path, line, _ in CASES:
                (tree / path).parent.mkdir(parents=True, exist_ok=True)
                (tree / path).write_text(line + "\n")
            run = subprocess.run([sys.executable, str(CHECK), str(tree), str(qt)],
                                 capture_output=True, text=True)
            expected = [case for case in CASES if case[2]]
            self.assertEqual(run.returncode, 1, run.stdout)
            for path, _, fault in CASES:
                lines = [line for line in run.stdout.splitlines() if line.startswith(path)]
                if fault:
                    self.assertEqual(len(lines), 1, f"{path}: {run.stdout}")
                    self.assertIn(fault, lines[0])
                else:
                    self.assertEqual(lines, [], path)
            self.assertIn(f"{len(expected)} include(s) against the layers", run.stdout)


if __name__ == "__main__":
    unittest.main()
