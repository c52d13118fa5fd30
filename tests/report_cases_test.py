#!/usr/bin/env python3
"""planetruss-report's load cases, combinations, envelope, influence lines and train, checked
against planetruss run on the same loads, the method of sections and direct solves.

Usage: report_cases_test.py PLANETRUSS PLANETRUSS_REPORT EXAMPLES_DIR
"""
import json
import re
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
from fractions import Fraction

from truss_inputs import SWAY, TRIANGLE, Scratch

INPUTS = ("members.txt", "nodes.txt", "loads.txt", "supports.txt")
PLANETRUSS = REPORT = EXAMPLES = None
BRIDGE = "road-bridge"


def read(path):
    with open(path) as f:
        return f.read()


def bits(value):
    return struct.pack("<d", value)


class Folder(Scratch):
    """A scratch copy of an example, with extra files."""

    def __init__(self, example, extra=None):
        """`example` is an example's name or the four files themselves."""
        super().__init__("planetruss-cases-test-")
        for name in INPUTS:
            if isinstance(example, dict):
                self.write(name, example[name])
            else:
                shutil.copy(os.path.join(EXAMPLES, example, name), self.path)
        for name, text in (extra or {}).items():
            self.write(name, text)

    def report(self, *args):
        return subprocess.run([REPORT, *args], cwd=self.path, capture_output=True, text=True,
                              timeout=60)

    def json(self, *args):
        run = self.report("--json", *args)
        assert run.returncode == 0, (run.returncode, run.stderr)
        return json.loads(run.stdout)

    def alone(self, loads):
        """planetruss and the report's own run with `loads` as loads.txt, in a folder of their
        own: planetruss's MemberTensions.txt and the report's JSON document."""
        with Folder(BRIDGE) as other:
            for name in INPUTS:
                shutil.copy(self.file(name), other.path)
            other.write("loads.txt", loads)
            subprocess.run([PLANETRUSS], cwd=other.path, check=True, capture_output=True)
            with open(other.file("MemberTensions.txt")) as f:
                tensions = f.read()
            return tensions, other.json()


def loads_text(vector):
    """A loads.txt holding every non-zero load of a vector by degree of freedom, to 17 digits."""
    return "".join("%d %d %.17g\n" % (dof // 2, dof % 2, value)
                   for dof, value in enumerate(vector) if value != 0) + "-1\n"


def load_vector(doc):
    vector = [0.0] * (2 * len(doc["nodes"]))
    for load in doc["loads"] + doc["support_loads"]:
        vector[2 * load["node"] + (load["direction"] == "y")] = load["force"]
    return vector


class Identity(unittest.TestCase):
    """Every number of a case, a combination or an influence ordinate is planetruss's for
    those loads, bit for bit: compared with the report's own run on them, whose arithmetic
    is planetruss's stages, and with the tensions planetruss writes."""

    def same(self, block, doc, tensions):
        for key, fields in (("members", ("force", "elongation")), ("nodes", ("ux", "uy")),
                            ("reactions", ("force",))):
            self.assertEqual(len(block[key]), len(doc[key]))
            for mine, theirs in zip(block[key], doc[key]):
                for field in fields:
                    self.assertEqual(bits(mine[field]), bits(theirs[field]), (key, mine, theirs))
        self.assertEqual("".join("%d  %g\n" % (m["member"], m["force"])
                                 for m in block["members"]), tensions)

    def random_loads(self, seed, nodes):
        rng = random.Random(seed)
        records = ["%d %d %.6g\n" % (rng.randrange(nodes), rng.randrange(2),
                                      rng.uniform(-1, 1) * 10 ** rng.randrange(-4, -1))
                   for _ in range(30)]
        return "".join(records) + "0 1 7.5\n-1\n"  # one on the pin: the support takes it

    def test_cases_and_combinations_on_the_largest_truss(self):
        extra = {"a.txt": self.random_loads(1, 100), "b.txt": self.random_loads(2, 100),
                 "c.txt": self.random_loads(3, 100)}
        with Folder("pratt-100-nodes", extra) as f:
            doc = f.json("--case", "a=a.txt", "--case", "b=b.txt", "--case", "c=c.txt",
                         "--combination", "U=1.35*loads+1.5*a-0.7*b",
                         "--combination", "V=c - a + 0.1*b",
                         "--combination", "W=-2.5e-3*c")
            self.assertEqual(list(doc["cases"]), ["loads", "a", "b", "c"])
            for name, block in doc["cases"].items():
                with self.subTest(case=name):
                    tensions, alone = f.alone(read(f.file(name + ".txt")))
                    self.same(block, alone, tensions)
            for name, block in doc["combinations"].items():
                with self.subTest(combination=name):
                    vector = [0.0] * 200
                    for case, factor in block["factors"].items():
                        case_loads = load_vector(f.alone(read(f.file(case + ".txt")))[1])
                        vector = [v + factor * c for v, c in zip(vector, case_loads)]
                    tensions, alone = f.alone(loads_text(vector))
                    self.same(block, alone, tensions)
            self.assertEqual(doc["combinations"]["U"]["factors"],
                             {"loads": 1.35, "a": 1.5, "b": -0.7})

    def test_influence_ordinates_are_single_unit_loads(self):
        with Folder(BRIDGE) as f:
            for direction, load in (("-y", "-1"), ("x", "1")):
                with self.subTest(direction=direction):
                    doc = f.json("--influence", "0,1,2,3-5,6-8", "--influence-direction",
                                 direction)
                    lines = doc["influence"]
                    self.assertEqual(lines["path"], list(range(9)))
                    self.assertEqual((lines["direction"], lines["load"]),
                                     (direction[-1], float(load)))
                    for i, node in enumerate(lines["path"]):
                        tensions, alone = f.alone("%d %d %s\n-1\n" % (
                            node, direction[-1] == "y", load))
                        for m, theirs in zip(lines["members"], alone["members"]):
                            self.assertEqual(bits(m["ordinates"][i]), bits(theirs["force"]))


class Sections(unittest.TestCase):
    """The road bridge is a determinate Pratt truss of eight 5 m panels, 5 m deep: by
    sections, a chord's force under a unit load is the panel-point moment over the depth, and
    a diagonal's the panel shear over its sine; each line is a triangle."""

    SPAN, DEPTH = 40.0, 5.0

    def lines(self):
        with Folder(BRIDGE) as f:
            return f.json("--influence", "0-8")["influence"]

    def test_chords_and_diagonals_by_sections(self):
        lines = self.lines()
        a = lines["positions"]
        self.assertEqual(a, [5.0 * i for i in range(9)])

        def moment(x, load_at):  # moment at x of a unit downward load at load_at
            left = 1 - load_at / self.SPAN
            return left * x - max(0.0, x - load_at)

        def shear(x0, x1, load_at):  # panel x0..x1, upward on the left part
            left = 1 - load_at / self.SPAN
            if load_at <= x0:
                return left - 1
            if load_at >= x1:
                return left
            return left - (x1 - load_at) / (x1 - x0)  # the stringer's share at x0

        expected = {
            3: lambda p: moment(15, p) / self.DEPTH,     # bottom chord 15..20, about node 11
            10: lambda p: -moment(20, p) / self.DEPTH,   # top chord 15..20, about node 4
            25: lambda p: math.sqrt(2) * shear(15, 20, p),  # diagonal 11-4
            23: lambda p: math.sqrt(2) * shear(5, 10, p),   # diagonal 9-2
        }
        peaks = {3: (1.875, 15), 10: (-2.0, 20), 25: (0.5 * math.sqrt(2), 20)}
        for member, line in expected.items():
            with self.subTest(member=member):
                got = lines["members"][member]
                for p, value in zip(a, got["ordinates"]):
                    self.assertAlmostEqual(value, line(p), delta=1e-9)
        for member, (peak, where) in peaks.items():
            got = lines["members"][member]
            key = "max" if peak > 0 else "min"
            self.assertAlmostEqual(got[key], peak, delta=1e-9)
            self.assertEqual(got[key + "_at"], where)

    def test_train_worst_chord_force_against_direct_solves(self):
        axles = ((60.0, 0.0), (140.0, 5.0))
        with Folder(BRIDGE) as f:
            doc = f.json("--influence", "0-8", "--train", "60@0,140@5")
            self.assertEqual(doc["train"]["axles"],
                             [{"load": 60, "offset": 0}, {"load": 140, "offset": 5}])
            for member, key in ((10, "min"), (3, "max"), (25, "max"), (25, "min")):
                with self.subTest(member=member, extreme=key):
                    got = doc["train"]["members"][member]
                    at = got[key + "_at"]
                    sense = 1 if at["direction"] == "forward" else -1
                    loads = {}
                    for load, offset in axles:
                        x = at["position"] - sense * offset
                        if 0 <= x <= self.SPAN:
                            node, t = min(int(x // 5), 7), (x - 5 * min(int(x // 5), 7)) / 5
                            loads[node] = loads.get(node, 0) - load * (1 - t)
                            loads[node + 1] = loads.get(node + 1, 0) - load * t
                    text = "".join("%d 1 %.17g\n" % (n, v) for n, v in loads.items() if v) + "-1\n"
                    direct = f.alone(text)[1]["members"][member]["force"]
                    self.assertAlmostEqual(got[key], direct, delta=1e-9 * abs(direct))
                    # No other position is worse: every axle on every node, both ways, solved
                    # directly by the influence line of sections.
                    line = doc["influence"]["members"][member]["ordinates"]
                    worst = 0.0
                    for first in [5.0 * i + o for i in range(9) for _, o in axles] + \
                                 [5.0 * i - o for i in range(9) for _, o in axles]:
                        for s in (1, -1):
                            total = 0.0
                            for load, offset in axles:
                                x = first - s * offset
                                if 0 <= x <= self.SPAN:
                                    i = min(int(x // 5), 7)
                                    t = (x - 5 * i) / 5
                                    total += load * ((1 - t) * line[i] + t * line[i + 1])
                            worst = max(worst, total) if key == "max" else min(worst, total)
                    self.assertAlmostEqual(got[key], worst, delta=1e-9 * abs(worst))
            self.assertAlmostEqual(doc["train"]["members"][10]["min"], -370, delta=1e-9)


class Envelope(unittest.TestCase):
    def test_envelope_over_combinations_then_cases(self):
        extra = {name: read(os.path.join(EXAMPLES, BRIDGE, name))
                 for name in ("dead.txt", "vehicle.txt")}
        with Folder(BRIDGE, extra) as f:
            cases = ("--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt")
            over_cases = f.json(*cases)
            self.assertEqual(over_cases["envelope"]["over"], "cases")
            over_combinations = f.json(*cases, "--combination", "ULS=1.35*dead+1.35*vehicle",
                                       "--combination", "up=-1*vehicle")
            for doc in (over_cases, over_combinations):
                e = doc["envelope"]
                names = doc["combinations"] if e["over"] == "combinations" else doc["cases"]
                for i, m in enumerate(e["members"]):
                    forces = {n: b["members"][i]["force"] for n, b in names.items()}
                    self.assertEqual((m["max"], m["min"]),
                                     (max(forces.values()), min(forces.values())))
                    self.assertEqual(forces[m["max_by"]], m["max"])
                    self.assertEqual(forces[m["min_by"]], m["min"])
                for i, r in enumerate(e["reactions"]):
                    forces = [b["reactions"][i]["force"] for b in names.values()]
                    self.assertEqual((r["max"], r["min"]), (max(forces), min(forces)))
                for i, n in enumerate(e["nodes"]):
                    moved = {k: math.sqrt(b["nodes"][i]["ux"] ** 2 + b["nodes"][i]["uy"] ** 2)
                             for k, b in names.items()}
                    self.assertEqual(n["largest_displacement"], moved[n["by"]])
                    self.assertEqual(n["largest_displacement"], max(moved.values()))
            self.assertEqual(over_combinations["envelope"]["members"][10]["max_by"], "up")
            for name in ("loads", "dead", "vehicle", "ULS", "up", "envelope"):
                self.assertTrue(os.path.exists(f.file(name + ".svg")), name)

    def test_train_enters_the_envelope(self):
        with Folder(BRIDGE) as f:
            doc = f.json("--influence", "0-8", "--train", "60@0,140@5")
            self.assertEqual(list(doc["cases"]), ["loads"])
            hanger = doc["envelope"]["members"][16]  # node 1's vertical: 140 under the rear axle
            self.assertEqual(hanger["max_by"], "train")
            self.assertAlmostEqual(hanger["max"], 140, delta=1e-9)

    def test_without_the_options_the_document_is_unchanged(self):
        with Folder(BRIDGE) as f:
            doc = f.json()
            for key in ("cases", "combinations", "envelope", "influence", "train"):
                self.assertNotIn(key, doc)
            self.assertEqual(list(f.json("--influence", "0-8"))[-3:],
                             ["magnification_chosen", "influence", "non_finite_numbers_as_null"])


# A roof of four 2 m panels, 2 m high at the apex, on a pin at eave node 0 and a roller at eave
# node 4; snow puts 4 kN on each eave, which is a support, and 10, 20 and 10 kN on the others.
ROOF = {
    "members.txt": "12\n0 0 1 2e5\n1 1 2 2e5\n2 2 3 2e5\n3 3 4 2e5\n4 0 5 2e5\n5 5 6 2e5\n"
                   "6 6 7 2e5\n7 7 4 2e5\n8 5 1 2e5\n9 6 2 2e5\n10 7 3 2e5\n11 5 2 2e5\n"
                   "12 7 2 2e5\n",
    "nodes.txt": "7\n0 0 0\n1 2 0\n2 4 0\n3 6 0\n4 8 0\n5 2 1\n6 4 2\n7 6 1\n",
    "loads.txt": "5 1 -10\n6 1 -10\n7 1 -10\n-1\n",
    "supports.txt": "0 0\n0 1\n4 1\n-1\n",
}
SNOW = "0 1 -4\n5 1 -10\n6 1 -20\n7 1 -10\n4 1 -4\n-1\n"


class Supports(unittest.TestCase):
    """A load on a support goes straight into it: by statics each bearing of the roof carries
    half of the 48 kN of snow, 24 kN, of which 4 kN never reaches the members."""

    def test_eave_loads_reach_the_bearings(self):
        with Folder(ROOF, {"snow.txt": SNOW}) as f:
            run = f.report("--json", "--case", "snow=snow.txt", "--combination",
                           "ULS=1.35*loads+1.5*snow")
            self.assertEqual(run.returncode, 0, run.stderr)
            doc = json.loads(run.stdout)
            snow, uls = doc["cases"]["snow"], doc["combinations"]["ULS"]

            def reactions(block):
                return {(r["node"], r["direction"]): r["force"] for r in block["reactions"]}
            # statics: each bearing takes half of 48 (snow), of 30 (loads.txt)
            expected = {"snow": (24, 24), "ULS": (1.35 * 15 + 1.5 * 24,) * 2}
            for name, block in (("snow", snow), ("ULS", uls)):
                got = reactions(block)
                self.assertAlmostEqual(got[(0, "x")], 0, delta=1e-12)
                self.assertAlmostEqual(got[(0, "y")], expected[name][0], delta=1e-9)
                self.assertAlmostEqual(got[(4, "y")], expected[name][1], delta=1e-9)
            # the members see only the 40 kN between the eaves: the same forces as that load
            tensions, alone = f.alone("5 1 -10\n6 1 -20\n7 1 -10\n-1\n")
            self.assertEqual([m["force"] for m in snow["members"]],
                             [m["force"] for m in alone["members"]])
            self.assertAlmostEqual(reactions(alone)[(0, "y")], 20, delta=1e-9)
            text = f.report("--case", "snow=snow.txt", "--combination",
                            "ULS=1.35*loads+1.5*snow").stdout
            uls_section = text[text.index("Combination ULS"):]
            self.assertIn("case snow: snow.txt: load record 1: the load -4 on node 0 in y falls "
                          "on a support", uls_section)
            self.assertIn("case snow: snow.txt: load record 5: the load -4 on node 4 in y",
                          uls_section)
            main = f.json()
            self.assertEqual(main["support_loads"], [])
            f.write("loads.txt", SNOW)
            main = f.json()
            self.assertEqual(main["support_loads"],
                             [{"node": 0, "direction": "y", "force": -4},
                              {"node": 4, "direction": "y", "force": -4}])
            self.assertEqual(reactions(main), reactions(snow))
            self.assertIn("(node 0 in y takes the load -4 on its support", f.report().stdout)
            e = main["equilibrium"]
            self.assertAlmostEqual(e["sum_y"], 0, delta=1e-12)
            self.assertEqual(e["largest_load"], 20)


# A cantilever of three 2.5 m panels from a wall at x = 0, 2.5 deep: the path runs along the
# top chord, nodes 0 to 3, to the free tip at 7.5 m.
CANTILEVER = {
    "nodes.txt": "6\n0 0 2.5\n1 2.5 2.5\n2 5 2.5\n3 7.5 2.5\n4 0 0\n5 2.5 0\n6 5 0\n",
    "members.txt": "10\n0 0 1 1e6\n1 1 2 1e6\n2 2 3 1e6\n3 4 5 1e6\n4 5 6 1e6\n5 1 5 1e6\n"
                   "6 2 6 1e6\n7 0 5 1e6\n8 1 6 1e6\n9 6 3 1e6\n10 0 4 1e6\n",
    "loads.txt": "3 1 -1\n-1\n",
    "supports.txt": "0 0\n0 1\n4 0\n-1\n",
}


def line_at(positions, line, at):
    """An influence line, straight between path nodes, at `at` along the path; 0 off it."""
    if at < positions[0] or at > positions[-1]:
        return 0
    for i in range(len(positions) - 1):
        if positions[i] <= at <= positions[i + 1]:
            t = (at - positions[i]) / (positions[i + 1] - positions[i])
            return (1 - t) * line[i] + t * line[i + 1]


class Moving(unittest.TestCase):
    """Trains and lanes against brute force and direct solves, and combinations that hold
    them against the sum of their parts."""

    def test_train_extremes_against_brute_force_placement(self):
        """In exact arithmetic, the extreme of a train over every position where an axle
        stands on a path node, and over a fine sweep, for many random spacings: the report
        finds it, also with an axle exactly on the free tip and the lead axle beyond it."""
        rng = random.Random(80)
        trains = [(60, 7.62, 40, 9.42)] + [
            (rng.choice((60, -30, 90)), round(rng.uniform(0.1, 9), 2), rng.choice((40, 140)),
             0) for _ in range(40)]
        with Folder(CANTILEVER) as f:
            for load0, gap, load1, gap2 in trains:
                axles = [(Fraction(load0), Fraction(0)), (Fraction(140), Fraction(str(gap)))]
                train = "60@0,140@%s" % gap if load0 == 60 else "%d@0,140@%s" % (load0, gap)
                if gap2:
                    axles.append((Fraction(load1), Fraction(str(gap2))))
                    train += ",%d@%s" % (load1, gap2)
                else:
                    axles.append((Fraction(load1), Fraction(str(gap)) * 2))
                    train += ",%d@%r" % (load1, gap * 2)
                doc = f.json("--influence", "0-3", "--train", "lorry=" + train)
                positions = [Fraction(p) for p in doc["influence"]["positions"]]
                for member in doc["moving"]["lorry"]["members"]:
                    line = [Fraction(v) for v in
                            doc["influence"]["members"][member["member"]]["ordinates"]]
                    values = []
                    for sign in (1, -1):
                        for node in positions:
                            for _, anchor in axles:
                                lead = node + sign * anchor
                                values.append(sum(p * line_at(positions, line, lead - sign * o)
                                                  for p, o in axles))
                    for key, worst in (("max", max(values)), ("min", min(values))):
                        self.assertAlmostEqual(member[key], float(worst),
                                               delta=1e-9 * max(1, abs(worst)),
                                               msg=(train, member))
                    sweep = [sum(float(p) * float(line_at(positions, line, lead / 50 - float(o)))
                                 for p, o in axles) for lead in range(0, 1200)]
                    self.assertGreaterEqual(member["max"], max(sweep) - 1e-9)
                    self.assertLessEqual(member["min"], min(sweep) + 1e-9)
            # by hand: 140 on the tip, 40 at 1.8 m behind it, 60 beyond the tip
            doc = f.json("--influence", "0-3", "--train", "lorry=60@0,140@7.62,40@9.42")
            lines = doc["influence"]["members"]
            for m, member in enumerate(doc["moving"]["lorry"]["members"]):
                by_hand = 140 * lines[m]["ordinates"][3] + 40 * line_at(
                    [0, 2.5, 5, 7.5], lines[m]["ordinates"], 5.7)
                self.assertLessEqual(member["min"], by_hand + 1e-9)
                self.assertGreaterEqual(member["max"], by_hand - 1e-9)

    def lane_pattern(self, positions, line, w, positive):
        """A loads file of the lane on the parts of `line` of one sign, each part's load shared
        by the two nodes of its panel by the lever rule; the load is w along -y."""
        nodal = [0.0] * len(positions)
        for i in range(len(positions) - 1):
            a, b, h = line[i], line[i + 1], positions[i + 1] - positions[i]
            start, end = positions[i], positions[i + 1]
            if (a > 0) != (b > 0) and a != 0 and b != 0:
                zero = start + a / (a - b) * h
                start, end = (start, zero) if (a > 0) == positive else (zero, end)
            elif (a + b > 0) != positive:
                continue
            length, centre = end - start, (start + end) / 2
            nodal[i] += w * length * (positions[i + 1] - centre) / h
            nodal[i + 1] += w * length * (centre - positions[i]) / h
        return "".join("%d 1 %.17g\n" % (i, -p) for i, p in enumerate(nodal) if p) + "-1\n"

    def test_lane_against_a_direct_solve_of_its_load_pattern(self):
        with Folder(BRIDGE) as f:
            doc = f.json("--influence", "0-8", "--lane", "deck=9")
            lane = doc["moving"]["deck"]
            positions = doc["influence"]["positions"]
            for m in (3, 10, 17, 25):  # 17 and 25 change sign between nodes 2 and 3, 3 and 4
                line = doc["influence"]["members"][m]["ordinates"]
                for key, positive in (("max", True), ("min", False)):
                    f.write("pattern.txt", self.lane_pattern(positions, line, 9, positive))
                    solved = f.json("--case", "p=pattern.txt")["cases"]["p"]
                    self.assertAlmostEqual(lane["members"][m][key],
                                           solved["members"][m]["force"], delta=1e-9 * 400)
                    self.assertEqual(lane["members"][m][key + "_at"],
                                     "positive" if positive else "negative")
            f.write("full.txt", self.lane_pattern(positions, [1] * 9, 9, True))
            full = f.json("--case", "p=full.txt")["cases"]["p"]
            for r, got in zip(full["reactions"], lane["reactions"]):
                self.assertAlmostEqual(got["max"], r["force"], delta=1e-9)
            self.assertAlmostEqual(lane["reactions"][1]["max"], 180, delta=1e-9)  # 9 × 40 / 2
            self.assertAlmostEqual(lane["nodes"][4]["uy_min"], full["nodes"][4]["uy"],
                                   delta=1e-12)
            self.assertEqual(lane["nodes"][4]["uy_max"], 0)

    def test_combination_ranges_are_the_sum_of_their_parts(self):
        extra = {"dead.txt": read(os.path.join(EXAMPLES, BRIDGE, "dead.txt")),
                 "placed.txt": "1 1 -140\n2 1 -60\n-1\n"}
        with Folder(BRIDGE, extra) as f:
            doc = f.json("--case", "dead=dead.txt", "--case", "placed=placed.txt",
                         "--influence", "0-8", "--train", "lorry=60@0,140@5", "--lane", "deck=9",
                         "--combination", "ULS=1.35*dead+1.35*lorry+1.35*deck",
                         "--combination", "UP=dead-1.5*lorry", "--combination", "F=1.35*dead",
                         "--combination", "G=dead",
                         "--combination", "HAND=1.35*dead+1.35*placed")
            c, moving = doc["combinations"], doc["moving"]
            self.assertTrue(c["ULS"]["moving"])
            self.assertEqual(c["ULS"]["factors"], {"dead": 1.35, "lorry": 1.35, "deck": 1.35})
            for name, fixed, terms in (("ULS", "F", (("lorry", 1.35), ("deck", 1.35))),
                                       ("UP", "G", (("lorry", -1.5),))):
                for key, items, value in (("members", "members", "force"),
                                          ("reactions", "reactions", "force")):
                    for i, got in enumerate(c[name][key]):
                        for end, same, other in (("max", "max", "min"), ("min", "min", "max")):
                            want = c[fixed][items][i][value]
                            for case, factor in terms:
                                part = moving[case][key][i]
                                want += factor * part[same if factor > 0 else other]
                            self.assertAlmostEqual(got[end], want, delta=1e-9 * 2000,
                                                   msg=(name, key, i, end))
                for i, got in enumerate(c[name]["nodes"]):
                    for axis in ("ux", "uy"):
                        want = c[fixed]["nodes"][i][axis]
                        for case, factor in terms:
                            part = moving[case]["nodes"][i]
                            want += factor * part[axis + ("_max" if factor > 0 else "_min")]
                        self.assertAlmostEqual(got[axis + "_max"], want, delta=1e-12)
            hanger = c["ULS"]["members"][16]
            lorry_only = f.json("--case", "dead=dead.txt", "--influence", "0-8", "--train",
                                "lorry=60@0,140@5", "--combination",
                                "U=1.35*dead+1.35*lorry")["combinations"]["U"]["members"][16]
            # the heavy axle on node 1, the light one on node 2: placed by hand, solved directly
            self.assertAlmostEqual(lorry_only["max"], 256.5, delta=1e-9)
            self.assertEqual(lorry_only["max_at"],
                             {"lorry": {"position": 10, "direction": "forward"}})
            self.assertAlmostEqual(c["HAND"]["members"][16]["force"], 256.5, delta=1e-9)
            self.assertGreater(hanger["max"], lorry_only["max"])
            self.assertEqual(set(hanger["max_at"]), {"lorry", "deck"})

    def test_two_moving_loads_are_said_once_to_be_conservative(self):
        extra = {"dead.txt": read(os.path.join(EXAMPLES, BRIDGE, "dead.txt"))}
        with Folder(BRIDGE, extra) as f:
            common = ("--case", "dead=dead.txt", "--influence", "0-8", "--train",
                      "lorry=60@0,140@5", "--lane", "deck=9")
            both = f.report(*common, "--combination", "A=1.35*dead+1.35*lorry+1.35*deck",
                            "--combination", "B=dead+lorry+deck").stdout
            self.assertEqual(both.count("conservative"), 1)
            one = f.report(*common, "--combination", "A=1.35*dead+1.35*lorry").stdout
            self.assertNotIn("conservative", one)
            self.assertIn("lorry 10 forward", one)


class Envelopes(unittest.TestCase):
    def test_default_and_named_envelopes(self):
        extra = {"dead.txt": read(os.path.join(EXAMPLES, BRIDGE, "dead.txt"))}
        with Folder(BRIDGE, extra) as f:
            moving = ("--case", "dead=dead.txt", "--influence", "0-8", "--train",
                      "lorry=60@0,140@5")
            alone = f.json(*moving)
            self.assertEqual(alone["envelope"]["over"], "cases")
            self.assertEqual(alone["envelopes"]["envelope"]["over"], ["loads", "dead", "lorry"])
            self.assertEqual(alone["envelope"]["members"][16]["max_by"], "lorry")
            combined = f.json(*moving, "--combination", "ULS=1.35*dead+1.35*lorry",
                              "--combination", "SLS=dead+lorry")
            self.assertEqual(combined["envelopes"]["envelope"]["over"], ["ULS", "SLS"])
            hanger = combined["envelope"]["members"][16]
            self.assertAlmostEqual(hanger["max"], 256.5, delta=1e-9)
            self.assertEqual(hanger["max_by"], "ULS")
            os.remove(f.file("envelope.svg"))
            named = f.json(*moving, "--combination", "ULS=1.35*dead+1.35*lorry",
                           "--combination", "SLS=dead+lorry", "--envelope", "uls=ULS",
                           "--envelope", "sls=SLS,dead")
            self.assertNotIn("envelope", named)
            self.assertEqual(list(named["envelopes"]), ["uls", "sls"])
            self.assertEqual(named["envelopes"]["sls"]["over"], ["SLS", "dead"])
            self.assertAlmostEqual(named["envelopes"]["sls"]["members"][16]["max"], 190,
                                   delta=1e-9)
            self.assertAlmostEqual(named["envelopes"]["uls"]["members"][16]["max"], 256.5,
                                   delta=1e-9)
            for name in ("uls", "sls"):
                self.assertTrue(os.path.exists(f.file(name + ".svg")), name)
            self.assertFalse(os.path.exists(f.file("envelope.svg")))
            text = f.report(*moving, "--combination", "ULS=1.35*dead+1.35*lorry").stdout
            table = text[text.index("Envelope over the combinations"):]
            rows = {int(r.split()[0]): r.split() for r in table.split("\n")[2:31]}
            self.assertEqual(rows[8][1:3], ["none", "-"])  # a top chord is never in tension
            self.assertEqual(rows[16][1:4], ["256.5", "T", "ULS"])

    def test_a_bearing_that_must_hold_down_gets_a_note(self):
        with Folder(TRIANGLE, {"wind.txt": "2 0 10\n-1\n"}) as f:
            doc = f.json("--case", "wind=wind.txt")
            # moments about node 1: the pin at node 0 pulls down 10 × 3 / 4
            self.assertEqual(len(doc["notes"]), 1, doc["notes"])
            self.assertIn("node 0 in y must hold the truss down: its reaction is -7.5, downward,"
                          " under wind", doc["notes"][0])
            self.assertIn("node 0 in y must hold", f.report("--case", "wind=wind.txt").stdout)
            self.assertEqual(f.json("--case", "wind=wind.txt", "--combination",
                                    "U=loads+0.5*wind")["notes"][:1], doc["notes"][:1])
            f.write("wind.txt", "2 1 -1\n-1\n")  # a weight: no bearing lifts
            self.assertEqual(f.json("--case", "wind=wind.txt")["notes"], [])


class Messages(unittest.TestCase):
    def test_errors(self):
        with Folder(BRIDGE, {"bad.txt": "4 1 -140\n5 1 6O\n-1\n", "ok.txt": "4 1 -1\n-1\n",
                             "ok.svg": "4 1 -1\n-1\n"}) as f:
            table = (
                (("--case", "v=bad.txt"), 1,
                 ['planetruss-report: bad.txt: load record 2: load value: "6O" is not a number']),
                (("--case", "v=gone.txt"), 1, ["planetruss-report: gone.txt: cannot be opened"]),
                (("--case", "v=ok.txt", "--combination", "U=1.35*v+1.5*snow"), 2,
                 ["no case or moving load is named \"snow\"", "  U=1.35*v+1.5*snow",
                  "               ^^^^"]),
                (("--influence", "0-8", "--train", "lorry=60@0", "--combination", "U=lorri"), 2,
                 ["no case or moving load is named \"lorri\"", "  U=lorri", "    ^^^^^"]),
                (("--lane", "w=9"), 2, ["the lane needs a path"]),
                (("--influence", "0-8", "--lane", "w=nan"), 2,
                 ["--lane: the load per unit length is not a finite number", "  w=nan",
                  "    ^^^"]),
                (("--influence", "0-8", "--lane", "w=1e999"), 2, ["not a finite number"]),
                (("--influence", "0-8", "--lane", "w"), 2, ["not NAME=W"]),
                (("--envelope", "E=loads,nothing"), 2,
                 ["no case, combination or moving load is named \"nothing\"",
                  "  E=loads,nothing", "          ^^^^^^^"]),
                (("--envelope", "E="), 2, ["a name expected"]),
                (("--envelope", "E=loads,loads"), 2, ["\"loads\" is named twice"]),
                (("--influence", "0-8", "--train", "60@0", "--train", "140@0"), 2,
                 ["the name \"train\" is given twice"]),
                (("--influence", "0-999999999"), 2,
                 ["999999999 is above 99, the last path node a truss can have"]),
                (("--influence", "0-8", "--influence-members", "0-999999999"), 2,
                 ["999999999 is above 199, the last member a truss can have"]),
                (("--influence", "0-99,0-99,0-99"), 2, ["lists more path nodes than a truss has"]),
                (("--output", "report.png"), 2, ["the picture is an SVG file"]),
                (("--case", "v=ok.svg", "--output", "ok.svg"), 2,
                 ["is the file of case v, which the report reads"]),
                (("--case", "ok=ok.svg"), 2,
                 ["the picture of \"ok\", ok.svg, is the file of case ok, which the report reads"]),
                (("--combination", "U=1.35*loads+"), 2,
                 ["a case name expected", "  U=1.35*loads+", "               ^"]),
                (("--combination", "U=1.35 loads"), 2, ["* expected after the factor"]),
                (("--case", "v=ok.txt", "--case", "v=bad.txt"), 2,
                 ["the name \"v\" is given twice", "  v=bad.txt", "  ^"]),
                (("--combination", "U=loads-loads"), 2, ["\"loads\" is named twice"]),
                (("--combination", "=loads"), 2, ["a name is letters, digits and _"]),
                (("--case", "loads=ok.txt"), 2, ["\"loads\" is loads.txt's case"]),
                (("--influence", "0-8,16"), 2,
                 ['--influence: node 16 of the path "0-8,16" is not in nodes.txt (nodes 0..15)']),
                (("--influence", ""), 2, ["--influence: the list of path nodes is empty"]),
                (("--influence", "3"), 2, ["is one node"]),
                (("--influence", "0-8", "--influence-members", "29"), 2,
                 ["member 29 is not in members.txt"]),
                (("--train", "60@0"), 2, ["the train needs a path"]),
                (("--influence-direction", "x"), 2, ["the unit load needs a path"]),
                (("--influence", "0-8", "--train", "60@2,140@5"), 2,
                 ["the first axle stands at 0"]),
            )
            before = sorted(os.listdir(f.path))
            for args, status, parts in table:
                with self.subTest(args=args):
                    run = f.report(*args)
                    self.assertEqual(run.returncode, status, run.stderr)
                    self.assertEqual(run.stdout, "")
                    for part in parts:
                        self.assertIn(part, run.stderr)
                    if status == 2:  # nothing is written when the options are refused
                        self.assertEqual(sorted(os.listdir(f.path)), before)
            self.assertEqual(read(f.file("ok.svg")), "4 1 -1\n-1\n")

    def test_of_two_pictures_that_cannot_be_written_the_first_ends_the_run(self):
        """The pictures are written one after the other, in the order of the cases: the same
        one is reported every time, and the report is not printed."""
        with Folder(BRIDGE, {"a.txt": "4 1 -1\n-1\n", "b.txt": "5 1 -1\n-1\n"}) as f:
            os.mkdir(f.file("a.svg"))
            os.mkdir(f.file("b.svg"))
            for _ in range(5):
                run = f.report("--case", "a=a.txt", "--case", "b=b.txt")
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, "")
                self.assertEqual(run.stderr,
                                 "planetruss-report: a.svg: cannot be created: Is a directory\n")

    def test_work_is_bounded_by_the_truss(self):
        """A path whose length overflows is refused, a train spaced far beyond the path costs
        no more than one on it, and a loads file of one endless token fails at once."""
        far = dict(TRIANGLE, **{"nodes.txt": "2\n0 0 0\n1 2e154 0\n2 2 3\n"})
        with Folder(far) as f:
            run = f.report("--influence", "0,1", "--train", "1@0")
            self.assertEqual(run.returncode, 2)
            self.assertIn('--influence: the path "0,1" is too long for double arithmetic',
                          run.stderr)
        with Folder(BRIDGE) as f:
            for spacing in ("5", "1e9", "1e300"):
                doc = f.json("--influence", "0-8", "--train", "t=60@0,140@" + spacing)
                self.assertEqual(len(doc["moving"]["t"]["members"]), 29)
            self.assertAlmostEqual(doc["moving"]["t"]["members"][16]["max"], 140, delta=1e-9)
            # The axles beyond the path carry nothing and cost nothing: a hundred spaced far
            # apart give what the first alone gives; a hundred and one are refused.
            far = ",".join(["60@0"] + ["1@%g" % (1e7 * k) for k in range(1, 100)])
            alone = f.json("--influence", "0-8", "--train", "t=60@0")["moving"]["t"]
            many = f.json("--influence", "0-8", "--train", "t=" + far)["moving"]["t"]
            self.assertEqual(many["members"], alone["members"])
            run = f.report("--influence", "0-8", "--train", far + ",1@1e9")
            self.assertEqual(run.returncode, 2)
            self.assertIn("--train: a train has at most 100 axles, as many as a path can have "
                          "nodes", run.stderr)
            # Axles typed out of the order of their offsets are the same train.
            shuffled = f.json("--influence", "8-0", "--train", "t=60@0,40@9,140@5,20@9")
            ordered = f.json("--influence", "8-0", "--train", "t=60@0,140@5,40@9,20@9")
            for a, b in zip(shuffled["moving"]["t"]["members"],
                            ordered["moving"]["t"]["members"]):
                self.assertAlmostEqual(a["max"], b["max"], delta=1e-9)
                self.assertAlmostEqual(a["min"], b["min"], delta=1e-9)
            os.remove(f.file("loads.txt"))
            os.symlink("/dev/zero", f.file("loads.txt"))
            run = f.report()
            self.assertEqual(run.returncode, 1)
            self.assertIn("(a token of more than 1024 characters) is not a whole number",
                          run.stderr)

    def test_a_load_given_twice_is_warned_and_the_later_used(self):
        with Folder(BRIDGE, {"twice.txt": "4 1 -1\n4 0 2\n4 1 -3\n-1\n"}) as f:
            run = f.report("--json", "--case", "t=twice.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            said = ("twice.txt: load record 3: the load -3 on node 4 in y replaces the load -1 "
                    "of load record 1 on the same node and direction")
            self.assertIn("planetruss-report: warning: " + said, run.stderr)
            case = json.loads(run.stdout)["cases"]["t"]
            self.assertEqual(case["warnings"], [said])
            self.assertAlmostEqual(case["reactions"][1]["force"] + case["reactions"][2]["force"],
                                   3, delta=1e-9)
            f.write("loads.txt", "4 1 -1\n4 1 -3\n-1\n")
            run = f.report()
            self.assertIn("planetruss-report: warning: loads.txt: load record 2: the load -3 on "
                          "node 4 in y replaces the load -1 of load record 1", run.stderr)

    def test_case_warnings_name_the_file(self):
        with Folder(BRIDGE, {"w.txt": "4 1 -1\n0 1 5\n-1\n3\n"}) as f:
            run = f.report("--json", "--case", "w=w.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            case = json.loads(run.stdout)["cases"]["w"]["warnings"]
            self.assertEqual(len(case), 2, case)
            self.assertTrue(case[0].startswith("w.txt: tokens follow the terminating"), case)
            self.assertTrue(case[1].startswith("w.txt: load record 2: the load 5 on node 0"), case)
            self.assertEqual(json.loads(run.stdout)["cases"]["loads"]["warnings"], [])
            for w in case:
                self.assertIn("planetruss-report: warning: " + w, run.stderr)

    def test_a_combination_that_cannot_be_trusted_is_exit_3(self):
        # On bars stiff enough to take loads of 1e300 in small displacements, 1e9 × 1e300
        # overflows: that combination's numbers are not finite; the truss's own loads and the
        # halved combination's are.
        stiff = dict(TRIANGLE, **{"members.txt": TRIANGLE["members.txt"].replace("1000", "1e305")})
        for factor, status in (("0.5", 0), ("1e9", 3)):
            with self.subTest(factor=factor), Folder(stiff, {"w.txt": "2 1 -1e300\n-1\n"}) as f:
                run = f.report("--json", "--case", "w=w.txt", "--combination", "c=%s*w" % factor)
                self.assertEqual(run.returncode, status, run.stderr)
                doc = json.loads(run.stdout)
                self.assertEqual(doc["warnings"], [])
                self.assertEqual(bool(doc["combinations"]["c"]["warnings"]), status == 3)
                # The text names it apart from loads.txt's own "Warnings: none".
                text = f.report("--case", "w=w.txt", "--combination", "c=%s*w" % factor).stdout
                self.assertIn("Warnings: none", text)
                self.assertEqual("The results of combination c cannot be trusted: see the "
                                 "warnings in its section." in text, status == 3)

    def test_a_mechanism_case_says_not_defined(self):
        with Folder(SWAY, {"w.txt": "2 1 -1\n-1\n"}) as f:
            run = f.report("--case", "w=w.txt")
            self.assertEqual(run.returncode, 3, run.stderr)
            case = run.stdout.split("Case w")[1]
            self.assertIn("the structure is a mechanism", case)
            self.assertNotIn("nan", case)
            self.assertIn("not defined", case)
            # Each load's checks find the same mechanism; standard error says it once.
            self.assertEqual(run.stderr.count("the structure is a mechanism"), 1, run.stderr)

    def test_path_gap_warns_and_a_joined_path_does_not(self):
        with Folder(BRIDGE) as f:
            for path, warned in (("0-8", False), ("0,2-8", True), ("0-8,15", False)):
                with self.subTest(path=path):
                    run = f.report("--json", "--influence", path)
                    doc = json.loads(run.stdout)
                    gap = [w for w in doc["warnings"] if w.startswith("influence path")]
                    self.assertEqual(bool(gap), warned, doc["warnings"])
                    self.assertEqual("influence path" in run.stderr, warned)
            self.assertIn("no member joins nodes 0 and 2", gap[0] if gap else
                          json.loads(f.report("--json", "--influence", "0,2-8").stdout)
                          ["warnings"][0])


class Files(unittest.TestCase):
    """No two files of a run are one, for any study: every picture and every page of one has a
    path of its own, listed in the report, and none replaces a file the report reads. Names
    that would make two alike are refused, with status 2 and nothing written."""

    def listed(self, text):
        files = []
        for line in text.splitlines():
            for head in ("Picture: ", "Pictures: ", "Design picture: "):
                if line.startswith(head):
                    files += re.findall(r"[\w./-]+\.svg", line[len(head):])
        return [os.path.basename(f) for f in files]

    def test_every_file_of_a_study_is_its_own(self):
        design = "".join(line for line in open(os.path.join(EXAMPLES, BRIDGE, "design.txt"))
                         if not line.startswith("deflection"))
        # (example, options, status, pages the report must list among its files)
        table = (
            (BRIDGE, ("--case", "report=dead.txt"), 2),
            (BRIDGE, ("--case", "dead=dead.txt", "--combination", "influence=1*dead"), 2),
            (BRIDGE, ("--case", "design=dead.txt", "--design", "design.txt"), 2),
            (BRIDGE, ("--case", "dead=dead.txt", "--envelope", "report=dead,loads"), 2),
            (BRIDGE, ("--case", "stability=dead.txt", "--stability"), 0,
             ("stability.svg", "stability-loads.svg", "stability-stability.svg")),
            (BRIDGE, ("--case", "x=dead.txt", "--output", "x.svg", "--influence", "0-8",
                      "--influence-members", "0-27"), 0,
             ("x.svg", "x-x.svg", "x-influence.svg", "x-influence-2.svg")),
            (BRIDGE, ("--case", "dead=dead.txt", "--output", "dead.svg"), 0,
             ("dead.svg", "dead-dead.svg")),
            (BRIDGE, ("--design", "design.svg"), 2),
            ("pratt-100-nodes", ("--case", "a=loads.txt", "--case", "a_2=loads.txt"), 0,
             ("report-2.svg", "a.svg", "a-2.svg", "a_2.svg", "a_2-2.svg")),
            ("pratt-100-nodes", ("--case", "a=report-2.svg"), 2),
            ("pratt-100-nodes", ("--case", "a=loads.txt", "--case", "b=a-2.svg"), 2),
            ("pratt-100-nodes", ("--case", "a=loads.txt", "--output", "a.svg"), 0,
             ("a.svg", "a-2.svg", "a-a.svg", "a-a-2.svg")),
        )
        for example, args, status, *pages in table:
            with self.subTest(example=example, args=args), Folder(example) as f:
                f.write("dead.txt", read(os.path.join(EXAMPLES, BRIDGE, "dead.txt")))
                f.write("design.svg", design)
                f.write("report-2.svg", read(f.file("loads.txt")))
                f.write("a-2.svg", read(f.file("loads.txt")))
                before = {name: read(f.file(name)) for name in os.listdir(f.path)}
                run = f.report(*args)
                self.assertEqual(run.returncode, status, run.stderr)
                after = {name: read(f.file(name)) for name in os.listdir(f.path)}
                if status == 2:
                    self.assertEqual(after, before)
                    self.assertEqual(run.stdout, "")
                    continue
                files = self.listed(run.stdout)
                self.assertEqual(len(files), len(set(files)), files)
                self.assertEqual(sorted(set(after) - set(before)),
                                 sorted(set(files) - set(before)))
                for name in set(before) - {"report-2.svg", "a-2.svg"} - set(files):
                    self.assertEqual(after[name], before[name], name)
                for page in pages[0]:
                    self.assertIn(page, files)


class Tables(unittest.TestCase):
    # (a table's heading, as words; its right-aligned and its left-aligned column headings)
    HEADINGS = (
        ("member end 0 end 1 length (m) EA (kN) force (kN) elongation (m)",
         ("length (m)", "EA (kN)", "force (kN)", "elongation (m)"), ()),
        ("node x (m) y (m) ux (m) uy (m) restrained", ("x (m)", "uy (m)"), ()),
        ("node direction force (kN)", ("force (kN)",), ()),
        ("member largest tension by largest compression by", ("tension", "compression"),
         ("by",)),
        ("node direction max by min by", ("max", "min"), ("by",)),
        ("node largest by", ("largest",), ("by",)),
        ("member max at node (along) min at node (along)", ("max", "node", "min"), ()),
        ("member largest tension where largest compression where",
         ("tension", "compression"), ("where",)),
        ("node direction max reaction (kN) where min where", ("(kN)", "min"), ("where",)),
        ("node ux max (m) ux min uy max uy min", ("(m)", "ux min", "uy max", "uy min"), ()),
        ("member max (kN) where min where", ("(kN)", "min"), ("where",)),
    )

    def test_headings_stand_over_their_columns_at_any_digits(self):
        with Folder(BRIDGE, {name: read(os.path.join(EXAMPLES, BRIDGE, name))
                             for name in ("dead.txt", "vehicle.txt")}) as f:
            for digits in ("4", "17"):
                run = f.report("--units", "kN,m", "--digits", digits, "--case", "dead=dead.txt",
                               "--combination", "ULS=1.35*dead+1.35*loads",
                               "--combination", "ULS2=1.35*dead+1.35*train+1.35*lane",
                               "--influence", "0-8", "--train", "60@0,140@5", "--lane", "lane=9")
                self.assertEqual(run.returncode, 0, run.stderr)
                lines = run.stdout.split("\n")
                for words, right, left in self.HEADINGS:
                    found = [i for i, line in enumerate(lines) if " ".join(line.split()) == words]
                    self.assertTrue(found, words)
                    for i in found:
                        heading, rows = lines[i], []
                        while lines[i + 1 + len(rows)].strip():
                            rows.append(lines[i + 1 + len(rows)])
                        for label, row in [(l, r) for l in right + left for r in rows]:
                            start = heading.index(label)
                            end = start + len(label)
                            where = (digits, words, label, row)
                            if label in right:  # its last character over the value's last
                                self.assertNotEqual(row[end - 1:end], " ", where)
                                self.assertIn(row[end:end + 1], ("", " "), where)
                            else:  # its first over the first
                                self.assertEqual(row[start - 2:start], "  ", where)
                                self.assertNotEqual(row[start], " ", where)
                # The vertical at mid-span carries nothing wherever the load stands: its
                # peaks are 0, at no node.
                peaks = lines[lines.index(next(l for l in lines if l.split()[:3] == ["member",
                                                                                   "max", "at"]))
                              + 1 + 19]
                self.assertEqual(peaks.split(), ["19", "0", "-", "0", "-"])
                # Quantities in the sentences carry their units.
                self.assertIn("the path 0-8, 40 m long;", run.stdout)
                self.assertIn("axles 60 kN at 0 m, 140 kN at 5 m ", run.stdout)


class Pictures(unittest.TestCase):
    def test_envelope_picture_carries_both_values(self):
        """A reversing member's label gives its tension and its compression with what governs
        each, as the text envelope does; it is dashed; 0 only where both are 0."""
        with Folder(BRIDGE, {name: read(os.path.join(EXAMPLES, BRIDGE, name))
                             for name in ("dead.txt", "vehicle.txt")}) as f:
            # Without combinations the envelope is over the cases and the train, which
            # reverses the diagonals and verticals that the dead load stretches.
            options = ("--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt",
                       "--influence", "0-8", "--train", "60@0,140@5")
            doc = f.json(*options)
            svg = ET.parse(f.file("envelope.svg")).getroot()
            ns = {"s": "http://www.w3.org/2000/svg"}
            labels = {int(t.get("data-member")): t for t in
                      svg.iterfind(".//s:text[@class='force']", ns)}
            dashed = {int(l.get("data-member")) for l in
                      svg.iterfind(".//s:line[@class='reverses']", ns)}
            largest = max(max(m["max"], -m["min"]) for m in doc["envelope"]["members"])
            reversing = 0
            for m in doc["envelope"]["members"]:
                t = labels[m["member"]]
                parts, by = [], []
                for value, name, mark in ((m["max"], m["max_by"], "T"),  # tension first
                                          (-m["min"], m["min_by"], "C")):
                    if value > 1e-9 * largest:
                        parts.append("%s %s %s" % (("%.4g" % value), mark, name))
                        by.append(name)
                self.assertEqual(t.text, " / ".join(parts) or "0", m)
                self.assertEqual(t.get("data-by"), " / ".join(by))
                self.assertEqual(m["member"] in dashed, len(parts) == 2)
                reversing += len(parts) == 2
            self.assertGreaterEqual(reversing, 4)  # the diagonals and verticals the train reverses
            self.assertIn("reverses", "".join(svg.itertext()))

    def test_influence_picture(self):
        with Folder(BRIDGE) as f:
            self.assertEqual(f.report("--influence", "0-8").returncode, 0)
            svg = ET.parse(f.file("influence.svg")).getroot()
            ns = {"s": "http://www.w3.org/2000/svg"}
            drawn = [g.get("data-member") for g in svg.iterfind(".//s:g[@class='influence']", ns)]
            # The largest chord, diagonal (the end post) and vertical, then the largest others.
            # Chords 3, 4, 9 and 12 all peak at 1.875: the lower numbers go first, whatever
            # the rounding of their sections' EA.
            self.assertEqual(drawn, ["10", "14", "16", "11", "3", "4"])
            self.assertLessEqual(float(svg.get("height")[:-2]), 257)
            path = [str(n) for n in range(9)]
            doc = f.json("--influence", "0-8")
            ordinates = {m["member"]: m["ordinates"] for m in doc["influence"]["members"]}
            for g in svg.iterfind(".//s:g[@class='influence']", ns):
                member = int(g.get("data-member"))
                texts = [t for t in g.iterfind("s:text[@class='ordinate']", ns)]
                # an ordinate at every path node, as the text report gives it to 4 digits
                self.assertEqual([t.get("data-node") for t in texts], path)
                for t, v in zip(texts, ordinates[member]):
                    self.assertAlmostEqual(float(t.text), v, delta=abs(v) * 1e-3 + 1e-12)
                self.assertEqual(len(g.findall("s:g[@class='key']", ns)), 1)
                self.assertEqual(len(g.findall("s:g[@class='ordinate-axis']", ns)), 1)
            self.assertTrue(svg.get("width").endswith("mm"))
            self.assertEqual(f.report("--influence", "0-8", "--influence-members",
                                      "17,25").returncode, 0)
            svg = ET.parse(f.file("influence.svg")).getroot()
            strips = list(svg.iterfind(".//s:g[@class='influence']", ns))
            self.assertEqual([g.get("data-member") for g in strips], ["17", "25"])
            for g in strips:  # both lines change sign: both areas are there, and a crossing
                self.assertEqual(len(g.findall("s:polygon[@class='positive']", ns)), 1)
                negative = g.findall("s:polygon[@class='negative']", ns)
                self.assertEqual(len(negative), 1)
                self.assertEqual(negative[0].get("fill"), "url(#hatch)")  # greyscale tells
                self.assertGreaterEqual(len(g.findall("s:circle[@class='zero-crossing']", ns)),
                                        1)
                self.assertTrue(any(t.text.startswith("member ")
                                    for t in g.iterfind("s:text", ns)))
            # the smallest text at the print size is at least 5 pt
            width_mm = float(svg.get("width")[:-2])
            scale = width_mm / float(svg.get("viewBox").split()[2])
            for t in svg.iterfind(".//s:text", ns):
                self.assertGreaterEqual(float(t.get("font-size")) * scale / 0.3528, 5)
            if shutil.which("rsvg-convert"):
                subprocess.run(["rsvg-convert", "-w", "800", f.file("influence.svg"), "-o",
                                f.file("influence.png")], check=True)


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    PLANETRUSS, REPORT, EXAMPLES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=1)
