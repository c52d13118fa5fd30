#!/usr/bin/env python3
"""planetruss-report's load cases, combinations, envelope, influence lines and train, checked
against planetruss run on the same loads, the method of sections and direct solves.

Usage: report_cases_test.py PLANETRUSS PLANETRUSS_REPORT EXAMPLES_DIR
"""
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from truss_inputs import SWAY, TRIANGLE

INPUTS = ("members.txt", "nodes.txt", "loads.txt", "supports.txt")
PLANETRUSS = REPORT = EXAMPLES = None
BRIDGE = "road-bridge"


def read(path):
    with open(path) as f:
        return f.read()


def bits(value):
    return struct.pack("<d", value)


class Folder:
    """A scratch copy of an example, with extra files."""

    def __init__(self, example, extra=None):
        """`example` is an example's name or the four files themselves."""
        self.path = tempfile.mkdtemp(prefix="planetruss-cases-test-")
        for name in INPUTS:
            if isinstance(example, dict):
                self.write(name, example[name])
            else:
                shutil.copy(os.path.join(EXAMPLES, example, name), self.path)
        for name, text in (extra or {}).items():
            self.write(name, text)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, text):
        with open(self.file(name), "w") as out:
            out.write(text)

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
    for load in doc["loads"]:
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


class Messages(unittest.TestCase):
    def test_errors(self):
        with Folder(BRIDGE, {"bad.txt": "4 1 -140\n5 1 6O\n-1\n", "ok.txt": "4 1 -1\n-1\n"}) as f:
            table = (
                (("--case", "v=bad.txt"), 1,
                 ['planetruss-report: bad.txt: load record 2: load value: "6O" is not a number']),
                (("--case", "v=gone.txt"), 1, ["planetruss-report: gone.txt: cannot be opened"]),
                (("--case", "v=ok.txt", "--combination", "U=1.35*v+1.5*snow"), 2,
                 ["no case is named \"snow\"", "  U=1.35*v+1.5*snow", "               ^^^^"]),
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
            for args, status, parts in table:
                with self.subTest(args=args):
                    run = f.report(*args)
                    self.assertEqual(run.returncode, status, run.stderr)
                    self.assertEqual(run.stdout, "")
                    for part in parts:
                        self.assertIn(part, run.stderr)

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


class Tables(unittest.TestCase):
    # (a table's heading, as words; its right-aligned and its left-aligned column headings)
    HEADINGS = (
        ("member end 0 end 1 length (m) EA (kN) force (kN) elongation (m)",
         ("length (m)", "EA (kN)", "force (kN)", "elongation (m)"), ()),
        ("node x (m) y (m) ux (m) uy (m) restrained", ("x (m)", "uy (m)"), ()),
        ("node direction force (kN)", ("force (kN)",), ()),
        ("member max by min by", ("max", "min"), ("by",)),
        ("node direction max by min by", ("max", "min"), ("by",)),
        ("node largest by", ("largest",), ("by",)),
        ("member max at node (along) min at node (along)", ("max", "node", "min"), ()),
        ("member largest tension where largest compression where",
         ("tension", "compression"), ("where",)),
    )

    def test_headings_stand_over_their_columns_at_any_digits(self):
        with Folder(BRIDGE, {name: read(os.path.join(EXAMPLES, BRIDGE, name))
                             for name in ("dead.txt", "vehicle.txt")}) as f:
            for digits in ("4", "17"):
                run = f.report("--units", "kN,m", "--digits", digits, "--case", "dead=dead.txt",
                               "--combination", "ULS=1.35*dead+1.35*loads",
                               "--influence", "0-8", "--train", "60@0,140@5")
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
            options = ("--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt",
                       "--combination", "ULS=1.35*dead+1.35*vehicle", "--influence", "0-8",
                       "--train", "60@0,140@5")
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
            self.assertEqual(drawn, ["10", "14", "16", "11", "9", "12"])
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
