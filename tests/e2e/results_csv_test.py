#!/usr/bin/env python3
"""The results file of a headless session as the tools people load it into
read it: Python's csv module finds one block per reduction under one header,
and every number equals what the results table printed for that test at its
three decimals; pandas with its default options reads every column but the
time as numbers (the measured ones as float64) with the same values.

Usage: results_csv_test.py KNIFEEDGE_BINARY
"""
import csv
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import pandas

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("KNIFEEDGE_BINARY", "")

COLUMNS = [
    "test", "time", "diameter_mm", "focal_length_mm", "conic_constant", "zone_count", "magnification", "zone",
    "outer_radius_mm", "mean_radius_mm", "zone_width_mm", "drt0_mm", "drt1_mm", "reading_mm",
    "observed_error_mm", "correction_mm", "corrected_error_mm", "kn", "slope", "dh", "height",
    "surface_lambda_n", "wavefront_lambda_n",
]
# The twelve columns of the results table, block by block, in their order.
TABLE_COLUMNS = [
    "outer_radius_mm", "mean_radius_mm", "zone_width_mm", "drt0_mm", "drt1_mm", "reading_mm",
    "observed_error_mm", "correction_mm", "corrected_error_mm", "kn", "slope", "dh",
]

# D = 66 mm, F = 396 mm, nine zones, paraboloid, typed radii and readings,
# Y = 10, the table; new readings (choice 3) with Y = 25, the table; the
# curve and Y = 4, the table; new readings with Y kept, the table; the end.
RADII = "8\n13.23\n17.74\n20.97\n23.62\n25.26\n29.34\n31.34\n33\n"
SESSION = (
    "x66\n396\n9\n-1\n" + RADII
    + "0\n0.0341\n0.0862\n0.1262\n0.1668\n0.1974\n0.2661\n0.3047\n0.3383\n10\n" + "1<shot> "
    + "30.0113\n0.0457\n0.0951\n0.1359\n0.1729\n0.2012\n0.2729\n0.3081\n0.3432\n25\n" + "1<shot> "
    + "2 4\n" + "1<shot> "
    + "30\n0.0337\n0.0852\n0.1281\n0.1672\n0.1975\n0.2661\n0.3043\n0.3381\n\n" + "1<shot> "
    + "5"
)
MAGNIFICATIONS = [10, 25, 4, 4]
ZONES = 9


def single(x):
    """x rounded to the nearest single-precision value."""
    return struct.unpack("f", struct.pack("f", x))[0]


def shown(value):
    """The table's figure: floor(value * 1000 + 0.5) / 1000, as a single."""
    return single(math.floor(value * 1000 + 0.5) / 1000)


def significant_digits(text):
    """The significant digits of a decimal text: "0.0341" has 3, "0.03410"
    4, "1200" 2."""
    mantissa = text.lstrip("-").lower().split("e")[0]
    digits = mantissa.replace(".", "").lstrip("0")
    if "." not in mantissa:
        digits = digits.rstrip("0")
    return max(len(digits), 1)


def shortest_for_its_single(text):
    """Whether no text of fewer significant digits reads back as the same
    single as `text` does."""
    target = single(float(text))
    return all(single(float("%.*g" % (p, target))) != target for p in range(1, significant_digits(text)))


def table_cells(dump_text):
    """{(zone, column name): the printed number} of one table screen."""
    rows = dump_text.split("\n")
    cells = {}
    for k, name in enumerate(TABLE_COLUMNS):
        block, c = divmod(k, 6)
        col = 11 * (c + 1) - 3
        for zone in range(1, ZONES + 1):
            row = zone + 3 if block == 0 else zone + 17
            cells[(zone, name)] = float(rows[row - 1][col - 1:col - 1 + 7])
    return cells


class ResultsCsv(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="knifeedge-csv-")
        keys = os.path.join(cls.dir.name, "keys.txt")
        with open(keys, "w", encoding="utf-8") as f:
            f.write(SESSION)
        cls.log = os.path.join(cls.dir.name, "mirror.csv")
        dump = os.path.join(cls.dir.name, "dump")
        run = subprocess.run([BINARY, "--headless", "--keys", keys, "--dump", dump, "--log", cls.log],
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 0, run.stderr
        cls.tables = []
        for n in range(1, len(MAGNIFICATIONS) + 1):
            with open(os.path.join(dump, "%04d.txt" % n), encoding="utf-8") as f:
                cls.tables.append(table_cells(f.read()))

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_a_standard_parser_finds_one_block_per_reduction_with_the_tables_values(self):
        with open(self.log, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], COLUMNS)
        body = [dict(zip(COLUMNS, r)) for r in rows[1:]]
        self.assertTrue(all(len(r) == len(COLUMNS) for r in rows))
        tests = sorted({int(r["test"]) for r in body})
        self.assertEqual(tests, [1, 2, 3, 4])
        for n, table in zip(tests, self.tables):
            block = [r for r in body if int(r["test"]) == n]
            self.assertEqual([int(r["zone"]) for r in block], list(range(1, ZONES + 1)), "test %d" % n)
            self.assertEqual(len({r["time"] for r in block}), 1)
            for r in block:
                self.assertEqual(float(r["magnification"]), MAGNIFICATIONS[n - 1])
                self.assertEqual(float(r["diameter_mm"]), 66)
                for name in TABLE_COLUMNS:
                    value = float(r[name])
                    # The text is the shortest that reads back as its single.
                    self.assertTrue(shortest_for_its_single(r[name]), "test %d zone %s %s: %s is not the shortest"
                                    % (n, r["zone"], name, r[name]))
                    self.assertEqual(shown(single(value)), single(table[(int(r["zone"]), name)]),
                                     "test %d zone %s %s: %s" % (n, r["zone"], name, r[name]))
                # The profile closes: both figures are given, the wavefront
                # one half of the surface one, cut to two decimals.
                surface, wavefront = float(r["surface_lambda_n"]), float(r["wavefront_lambda_n"])
                self.assertEqual(single(wavefront), single(math.floor(single(surface) * 100 / 2) / 100))
        # Zone 4 of the first test: 19.355^2 / 1584 lies just above 0.2365.
        self.assertEqual(self.tables[0][(4, "drt0_mm")], 0.237)

    def test_pandas_reads_numeric_columns_with_the_tables_values(self):
        frame = pandas.read_csv(self.log)
        self.assertEqual(list(frame.columns), COLUMNS)
        self.assertEqual(len(frame), ZONES * len(MAGNIFICATIONS))
        for name in COLUMNS:
            if name == "time":
                self.assertEqual(frame[name].dtype, object)
                continue
            self.assertTrue(pandas.api.types.is_numeric_dtype(frame[name]), "%s is %s" % (name, frame[name].dtype))
        # A column of whole numbers only (the test, the zone, a diameter of
        # 66) is read as int64; a column with fractions as float64.
        for name in COLUMNS[2:]:
            whole = all(float(v).is_integer() for v in frame[name])
            self.assertEqual(frame[name].dtype, "int64" if whole else "float64", name)
        for name in TABLE_COLUMNS[1:] + ["height"]:
            self.assertEqual(frame[name].dtype, "float64", name)
        for n, table in enumerate(self.tables, start=1):
            block = frame[frame["test"] == n]
            for _, r in block.iterrows():
                for name in TABLE_COLUMNS:
                    self.assertEqual(shown(r[name]), single(table[(int(r["zone"]), name)]),
                                     "test %d zone %d %s" % (n, r["zone"], name))


if __name__ == "__main__":
    unittest.main()
