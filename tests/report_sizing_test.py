#!/usr/bin/env python3
"""planetruss-report --size: a determinate roof truss sized in one round to the sections a
brute-force search with EC3's formulas finds; an indeterminate one whose settled design passes
when checked as given and fails with any group one section lighter; --sized reproducing the
result through planetruss and --design; the units record; bad input.

Usage: report_sizing_test.py PLANETRUSS PLANETRUSS_REPORT CATALOGUES_DIR
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from truss_inputs import Scratch

PLANETRUSS = REPORT = CATALOGUES = None

# The roof of the README, in kN and m, under 200 kN at each upper node: 9 members on 6 nodes
# and 3 restraints, statically determinate.
NODES = "5\n0 0 0\n1 4 0\n2 8 0\n3 2 1\n4 4 2\n5 6 1\n"
MEMBERS = [(0, 1), (1, 2), (0, 3), (3, 4), (4, 5), (5, 2), (3, 1), (1, 4), (1, 5)]
LOADS = "3 1 -200\n4 1 -200\n5 1 -200\n-1\n"
SUPPORTS = "0 0\n0 1\n2 1\n-1\n"
GROUPS = "code EC3\nsize 0-1 bottom\nsize 2-5 top\nsize 6-8 web\n"
UNITS = ("--units", "kN,m")


def members_text(members, ea):
    return "%d\n" % (len(members) - 1) + "".join(
        "%d %d %d %.17g\n" % (i, a, b, e) for i, ((a, b), e) in enumerate(zip(members, ea)))


def catalogue():
    """The CHS catalogue's sections in kN and m, the lightest first, and its materials."""
    materials, sections = {}, []
    with open(os.path.join(CATALOGUES, "chs.txt")) as f:
        for line in f:
            words = line.split("#")[0].split()
            if not words or words[0] not in ("material", "section"):
                continue
            keys = dict(w.split("=") for w in words[2:])
            if words[0] == "material":
                materials[words[1]] = {k: float(v) for k, v in keys.items()}
            else:
                m = materials[keys["material"]]
                sections.append({"name": words[1], "A": float(keys["A"]) * 1e-6,
                                 "I": float(keys["I"]) * 1e-12, "E": m["E"] * 1e3,
                                 "fy": m["fy"] * 1e3})
    weight = [s["A"] for s in sections]  # one density: weight per length goes with A
    order = sorted(range(len(sections)), key=lambda i: (weight[i], i))
    return [sections[i] for i in order]


def ec3_utilisation(section, force, length):
    """|N| over EC3's resistance: A fy in tension, min(A fy, chi A fy) in compression, curve a
    (alpha 0.21), buckling length the member's length in both planes, gamma 1."""
    a, fy = section["A"], section["fy"]
    if force >= 0:
        return force / (a * fy)
    ncr = math.pi ** 2 * section["E"] * section["I"] / length ** 2
    lam = math.sqrt(a * fy / ncr)
    phi = 0.5 * (1 + 0.21 * (lam - 0.2) + lam * lam)
    chi = min(1.0, 1 / (phi + math.sqrt(phi * phi - lam * lam)))
    return -force / (chi * a * fy)


class Folder(Scratch):
    def __init__(self, members, ea, design):
        super().__init__("planetruss-sizing-test-")
        self.write("nodes.txt", NODES)
        self.write("loads.txt", LOADS)
        self.write("supports.txt", SUPPORTS)
        self.write("members.txt", members_text(members, ea))
        self.write("design.txt", design)

    def report(self, *args):
        return subprocess.run([REPORT, *UNITS, "--design", "design.txt", *args], cwd=self.path,
                              capture_output=True, text=True, timeout=60)

    def json(self, *args):
        run = self.report("--json", *args)
        self.assertion = (run.returncode, run.stderr)
        return run.returncode, json.loads(run.stdout) if run.stdout else None

    def size(self, *args):
        return self.json("--size", os.path.join(CATALOGUES, "chs.txt"), *args)


def lengths(doc):
    return [m["length"] for m in doc["members"]]


class Sizing(unittest.TestCase):
    def test_determinate_one_round_gives_the_brute_force_choice(self):
        with Folder(MEMBERS, [2e5] * 9, GROUPS) as f:
            status, doc = f.size()
            self.assertEqual(status, 0, f.assertion)
        sizing = doc["sizing"]
        self.assertEqual((sizing["rounds"], sizing["settled"]), (1, True))
        forces = [m["force"] for m in doc["members"]]  # a determinate truss's, whatever EA
        sections = catalogue()
        for group in sizing["groups"]:
            lightest = next(s for s in sections if all(
                ec3_utilisation(s, forces[m], lengths(doc)[m]) <= 1 for m in group["members"]))
            self.assertEqual(group["section"], lightest["name"], group)
            self.assertAlmostEqual(group["utilisation"], max(
                ec3_utilisation(lightest, forces[m], lengths(doc)[m]) for m in group["members"]),
                delta=1e-12)
        # the weight: density·A·L summed, density 7850 kg/m3 under standard gravity, in kN
        density = 7850 * 9.80665e-3
        names = {s["name"]: s for s in sections}
        total = sum(density * names[g["section"]]["A"] * sum(lengths(doc)[m] for m in g["members"])
                    for g in sizing["groups"])
        self.assertAlmostEqual(sizing["total_weight"] / total, 1, delta=1e-12)

    def test_indeterminate_settles_and_a_lighter_group_fails(self):
        members = MEMBERS + [(3, 5)]  # a tie across the roof: one redundant member
        design = GROUPS + "size 9 tie\n"
        sized = tempfile.mkdtemp(prefix="planetruss-sized-")
        try:
            with Folder(members, [2e5] * 10, design) as f:
                status, doc = f.size("--sized", sized)
                self.assertEqual(status, 0, f.assertion)
            self.assertTrue(doc["sizing"]["settled"])
            with open(os.path.join(sized, "members.txt")) as m:
                ea = [float(line.split()[3]) for line in m.read().splitlines()[1:]]
            with open(os.path.join(sized, "design.txt")) as d:
                given = d.read()
            sections = catalogue()
            names = [s["name"] for s in sections]
            # As given, through planetruss and --design: passes, with the same numbers.
            with Folder(members, ea, given) as f:
                subprocess.run([PLANETRUSS], cwd=f.path, check=True, capture_output=True)
                status, checked = f.json()
                self.assertEqual(status, 0, f.assertion)
                self.assertEqual(checked["design"]["members"], doc["design"]["members"])
            for group in doc["sizing"]["groups"]:
                lighter = sections[names.index(group["section"]) - 1]
                other = list(ea)
                text = given
                for m in group["members"]:
                    other[m] = lighter["E"] * lighter["A"]
                    text = text.replace("members %d %s\n" % (m, group["section"]),
                                        "members %d %s\n" % (m, lighter["name"]))
                if "section %s " % lighter["name"] not in given:
                    first = text.index("members ")
                    text = text[:first] + "section %s A=%.17g I=%.17g material=S355 curve=a\n" % (
                        lighter["name"], lighter["A"], lighter["I"]) + text[first:]
                with Folder(members, other, text) as f:
                    status, checked = f.json()
                    self.assertEqual(status, 4, (group, f.assertion))
                    self.assertTrue(checked["design"]["failing"])
        finally:
            shutil.rmtree(sized)

    def test_self_weight_is_that_of_the_settled_sections(self):
        members = MEMBERS + [(3, 5)]
        design = GROUPS + "size 9 tie\n"
        weigh = ("--self-weight", "--combination", "ULS=1.35*loads+1.35*self")
        sized = tempfile.mkdtemp(prefix="planetruss-sized-")
        try:
            with Folder(members, [2e5] * 10, design) as f:
                status, doc = f.size(*weigh, "--stability", "--sized", sized)
                self.assertEqual(status, 0, f.assertion)
                text = f.report("--size", os.path.join(CATALOGUES, "chs.txt"), *weigh,
                                "--stability").stdout
            self.assertIn("with the case self of their own weight", text)
            self.assertIn("K and the forces are those of the sized sections' EA", text)
            self.assertTrue(doc["sizing"]["settled"])
            with open(os.path.join(sized, "members.txt")) as m:
                ea = [float(line.split()[3]) for line in m.read().splitlines()[1:]]
            with open(os.path.join(sized, "design.txt")) as d:
                given = d.read()
            names = {s["name"]: s for s in catalogue()}
            density = 7850 * 9.80665e-3
            weight = sum(density * names[g["section"]]["A"] *
                         sum(lengths(doc)[m] for m in g["members"])
                         for g in doc["sizing"]["groups"])
            self.assertAlmostEqual(doc["sizing"]["total_weight"] / weight, 1, delta=1e-12)
            # Checked as written, with the weight of its own sections: the same numbers.
            with Folder(members, ea, given) as f:
                status, checked = f.json(*weigh, "--stability")
                self.assertEqual(status, 0, f.assertion)
            self.assertEqual(checked["design"]["members"], doc["design"]["members"])
            self.assertEqual(checked["stability"], doc["stability"])
            held = sum(r["force"] for r in checked["cases"]["self"]["reactions"]
                       if r["direction"] == "y")
            self.assertAlmostEqual(held / weight, 1, delta=1e-12)
        finally:
            shutil.rmtree(sized)

    def test_no_section_satisfies(self):
        # beyond the largest section, 508x40 of A fy = 20 MN; stiff enough to stay small
        heavy = LOADS.replace("-200", "-100000")
        with Folder(MEMBERS, [1e10] * 9, GROUPS) as f:
            f.write("loads.txt", heavy)
            status, doc = f.size()
        self.assertEqual(status, 4)
        unsatisfied = [g for g in doc["sizing"]["groups"] if not g["satisfied"]]
        self.assertTrue(unsatisfied)
        for g in unsatisfied:
            self.assertGreater(g["utilisation"], 1)


class Units(unittest.TestCase):
    def test_a_file_in_n_and_mm_is_the_same_design_in_kn_and_m(self):
        in_si = "code EC3\nmaterial S E=2.1e8 fy=355e3 density=78.5\n" \
                "section P A=4.03e-3 I=1.297e-5 material=S curve=a\nmembers 0-8 P Lout=2\n"
        in_mm = "units N,mm\ncode EC3\nmaterial S E=210000 fy=355 density=7.85e-5\n" \
                "section P A=4030 I=1.297e7 material=S curve=a\nmembers 0-8 P Lout=2000\n"
        results = []
        for design in (in_si, in_mm):
            with Folder(MEMBERS, [2.1e8 * 4.03e-3] * 9, design) as f:
                status, doc = f.json()
                self.assertEqual(status, 0, f.assertion)
                results.append(doc["design"]["members"])
        for a, b in zip(*results):
            self.assertAlmostEqual(a["utilisation"] / b["utilisation"], 1, delta=1e-12)
            self.assertAlmostEqual(a["resistance"] / b["resistance"], 1, delta=1e-12)

    def test_bad_units(self):
        body = "code EC3\nmaterial S E=210000 fy=355\nsection P A=4000 I=1e7 material=S " \
               "curve=a\nmembers 0-8 P\n"
        for design, args, status, said in (
                ("units N,mm\n" + body, ("--units", "kN,m"), 0, ""),
                ("units N,mm\n" + body, (), 2, "give them with --units"),
                ("units N,furlong\n" + body, ("--units", "kN,m"), 2, "unknown length unit"),
                ("units slug,mm\n" + body, ("--units", "kN,m"), 2, "unknown force unit"),
                ("units N,mm\n" + body, ("--units", "t,m"), 2, "unknown force unit \"t\""),
                (body + "units N,mm\n", ("--units", "kN,m"), 1, "must be the first record")):
            with Folder(MEMBERS, [8.4e5] * 9, design) as f:
                run = subprocess.run([REPORT, *args, "--design", "design.txt"], cwd=f.path,
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, status, (design, run.stderr))
                self.assertIn(said, run.stderr)


class BadInput(unittest.TestCase):
    def test_each_writes_nothing(self):
        chs = os.path.join(CATALOGUES, "chs.txt")
        for design, args, status, said in (
                (GROUPS, ("--size", "bad.txt"), 1, "bad.txt: line 2: section: A is missing"),
                (GROUPS + "size 9-12 more\n", ("--size", chs), 1, "member 9 is not in the truss"),
                (GROUPS, ("--size", chs, "--sized", "."), 2, "is the input folder"),
                # Refused only once the pictures are named, after the sizing: --sized writes
                # nothing either.
                (GROUPS, ("--size", chs, "--sized", "out", "--case", "snow=snow.svg"), 2,
                 "which the report reads"),
                (GROUPS, (), 2, "size records need a catalogue"),
                (GROUPS, ("--size", chs, "--influence", "0-2", "--train", "10@0"), 2,
                 "--size: the moving loads' ranges are not solved again")):
            with Folder(MEMBERS, [2e5] * 9, design) as f:
                f.write("bad.txt", "units N,mm\nsection X D=100 t=5 I=1 material=S355\n")
                f.write("snow.svg", "-1\n")
                before = sorted(os.listdir(f.path))
                run = f.report(*args)
                self.assertEqual(run.returncode, status, (args, run.stderr))
                self.assertIn(said, run.stderr)
                self.assertEqual(sorted(os.listdir(f.path)), before)
        run = subprocess.run([REPORT, "--size", chs], capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("--size: sizing needs a design file", run.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    PLANETRUSS, REPORT, CATALOGUES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=1)
