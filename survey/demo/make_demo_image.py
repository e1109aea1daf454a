#!/usr/bin/env python3
"""Writes DEMO.bin, the demonstration memory image that ships in the program
folder: three surveys of two tanks, as a SONVAR instrument would deliver them,
for trying Survey with the simulated instrument (sonvar-sim) or sonvar-convert
without an instrument. Run by hand from this folder; the output is committed."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "dump"))
from sonvarimage import crc16, padded, survey_record  # noqa: E402

SERIALS = (41207, 1893, 5530)  # switch box, instrument, board


def levels(count, red_base, black_base, leak_from=None):
    """Alternating red and black levels in tenths of dBuV: a quiet tank drifts
    around its base; a leak lifts the red sensor from `leak_from` on."""
    values = []
    for i in range(count):
        red = red_base + round(8 * math.sin(i / 3.0)) + (i * 7) % 5
        if leak_from is not None and i >= leak_from:
            red += 60 + (i - leak_from) * 4
        black = black_base + round(6 * math.cos(i / 4.0)) - (i * 3) % 4
        values += [("R", red), ("B", black)]
    return values


records = (
    survey_record(1773398400, SERIALS, 150, 42, 55, "TANK 1", levels(40, 50, 40)) +
    survey_record(1773402000, SERIALS, 300, 45, 58, "TANK 1", levels(60, 52, 43)) +
    survey_record(1773486000, SERIALS, 150, 38, 61, "PIPE 2", levels(50, 60, 36, leak_from=25)))

with open("DEMO.bin", "wb") as out:
    out.write(padded(records))
print("DEMO.bin: valid length %X, CRC %04X" % (len(records), crc16(records)))
