#!/usr/bin/env python3
"""planetruss-report's member design: the resistances against the two codes' column formulas
worked out here, a member that just passes and its twin that just fails, the self-weight
against planetruss run on the loads it stands for, the deflection limit, the stiffness warning,
the picture, and every fault of the design file as exit 1 with nothing written.

Usage: report_design_test.py PLANETRUSS PLANETRUSS_REPORT EXAMPLES_DIR
"""
import json
import math
import os
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

from truss_inputs import INPUTS, SWAY, TRIANGLE, Scratch

# The triangle (kN, m): bottom chord 0 of 4 in tension (10/3), rafters 1 and 2 of √13 in
# compression (√13·5/3). The chord is a section T of E·A = 1000, the rafters a section C of
# E·A = 1000 too, with twice its area and half its modulus; fy = 1e4 everywhere.
TRIANGLE_DESIGN = """code {code}
gamma_M0 {gamma}
material M E=1e6 fy=1e4 density=50
material H E=5e5 fy=1e4 density=50
section T A=1e-3 I=1e-7 material=M curve=a
section C A=2e-3 I=2e-5 Iout=3e-5 material=H curve=c
members 0 T
members 1-2 C k=0.8 Lout=2
"""

SVG = "{http://www.w3.org/2000/svg}"


class Folder(Scratch):
    """A scratch folder with the four inputs and any other files."""

    def __init__(self, inputs, extra=None):
        super().__init__("planetruss-design-test-")
        for name, text in dict(inputs, **(extra or {})).items():
            self.write(name, text)

    def report(self, *args):
        return subprocess.run([REPORT, *args], cwd=self.path, capture_output=True, text=True,
                              timeout=60)

    def json(self, *args, status=0):
        run = self.report("--json", *args)
        assert run.returncode == status, (run.returncode, run.stderr)
        return json.loads(run.stdout)


def example(name, *extra):
    folder = os.path.join(EXAMPLES, name)
    files = {}
    for f in INPUTS + extra:
        with open(os.path.join(folder, f)) as text:
            files[f] = text.read()
    return files


def chi(lam, alpha):
    phi = 0.5 * (1 + alpha * (lam - 0.2) + lam * lam)
    return min(1.0, 1 / (phi + math.sqrt(phi * phi - lam * lam)))


def fcr(E, fy, slenderness):
    fe = math.pi ** 2 * E / slenderness ** 2
    if slenderness <= 4.71 * math.sqrt(E / fy):
        return 0.658 ** (fy / fe) * fy
    return 0.877 * fe


class Resistances(unittest.TestCase):
    def test_the_rafters_against_the_column_formulas(self):
        L = math.sqrt(13)
        A, E, fy = 2e-3, 5e5, 1e4
        for code in ("EC3", "AISC"):
            with self.subTest(code=code), Folder(TRIANGLE, {
                    "d.txt": TRIANGLE_DESIGN.format(code=code, gamma=1.1)}) as f:
                doc = f.json("--design", "d.txt")
                self.assertEqual(list(doc["design"])[:2], ["code", "sections"])
                self.assertEqual(doc["design"]["code"], code)
                rafter = doc["design"]["members"][1]
                self.assertEqual(list(rafter), ["member", "section", "force", "by", "mode",
                                                "resistance", "utilisation", "slenderness",
                                                "ok"])
                if code == "EC3":
                    # in plane 0.8·L about I = 2e-5, out of it 2 about Iout = 3e-5; curve c
                    lam = [math.sqrt(A * fy / (math.pi ** 2 * E * I / Lcr ** 2))
                           for I, Lcr in ((2e-5, 0.8 * L), (3e-5, 2.0))]
                    resist = [chi(l, 0.49) * A * fy / 1.0 for l in lam]  # gamma_M1 1
                    squash = A * fy / 1.1
                    expected = min(resist + [squash])
                else:
                    ratio = [Lcr / math.sqrt(I / A) for I, Lcr in ((2e-5, 0.8 * L), (3e-5, 2.0))]
                    resist = [0.9 * fcr(E, fy, s) * A for s in ratio]
                    expected = min(resist)
                mode = ["buckling in plane", "buckling out of plane"][resist.index(min(resist))]
                if code == "EC3" and squash <= min(resist):
                    mode = "compression"
                self.assertAlmostEqual(rafter["resistance"] / expected, 1, places=12)
                self.assertEqual(rafter["mode"], mode)
                self.assertAlmostEqual(rafter["force"], -5 * L / 3, places=9)
                self.assertAlmostEqual(rafter["utilisation"],
                                       -rafter["force"] / rafter["resistance"], places=14)
                chord = doc["design"]["members"][0]
                tension = 1e-3 * fy / 1.1 if code == "EC3" else 0.9 * fy * 1e-3
                self.assertAlmostEqual(chord["resistance"] / tension, 1, places=12)
                self.assertEqual(chord["mode"], "tension")

    def test_a_member_that_just_passes_and_its_twin_that_just_fails(self):
        # The chord's utilisation is 10/3 / (1e-3·1e4/gamma_M0): exactly 0.999 and 1.001 by
        # the choice of gamma_M0; the rafters stay far below 1.
        for target, status in ((0.999, 0), (1.001, 4)):
            gamma = target * 10 / (10 / 3)
            with self.subTest(target=target), Folder(TRIANGLE, {
                    "d.txt": TRIANGLE_DESIGN.format(code="EC3", gamma=repr(gamma))}) as f:
                doc = f.json("--design", "d.txt", status=status)["design"]
                self.assertAlmostEqual(doc["members"][0]["utilisation"], target, places=12)
                self.assertEqual(doc["members"][0]["ok"], status == 0)
                self.assertEqual(doc["failing"], [] if status == 0 else [0])
                self.assertEqual(doc["largest_utilisation"]["member"], 0)
                text = f.report("--design", "d.txt")
                self.assertEqual(text.returncode, status)
                self.assertIn("Failing members: " + ("none" if status == 0 else "1 (0)"),
                              text.stdout)

    def test_exit_3_takes_precedence_over_4(self):
        # The swaying frame is a mechanism: its results cannot be trusted, and its checks
        # cannot pass.
        design = ("material M E=1e6 fy=1 \nsection S A=1e-3 I=1e-7 material=M curve=a\n"
                  "members 0-3 S\n")
        with Folder(SWAY, {"d.txt": design}) as f:
            run = f.report("--design", "d.txt")
            self.assertEqual(run.returncode, 3)
            section = run.stdout.split("\nDesign (EC3)")[1]
            self.assertNotIn("nan", section)
            self.assertIn("not defined", section)
            self.assertEqual(f.json("--design", "d.txt", status=3)["design"]["members"][0]["ok"],
                             False)


class SelfWeight(unittest.TestCase):
    def test_self_is_planetruss_on_half_of_each_weight_at_each_end(self):
        design = TRIANGLE_DESIGN.format(code="EC3", gamma=1)
        lengths = [4, math.sqrt(13), math.sqrt(13)]
        areas = [1e-3, 2e-3, 2e-3]
        ends = [(0, 1), (1, 2), (2, 0)]
        load = [0.0] * 3
        for m, (a, b) in enumerate(ends):
            half = 0.5 * (50 * areas[m] * lengths[m])
            load[a] -= half
            load[b] -= half
        with Folder(TRIANGLE, {"d.txt": design}) as f:
            doc = f.json("--design", "d.txt", "--self-weight", "--combination",
                         "ULS=1.35*self+loads")
            self_case = doc["cases"]["self"]
            # Node 2 is free; nodes 0 and 1 are held in y, whose supports take their share.
            # The same loads in a loads.txt give the same forces to the bit.
            with Folder(dict(TRIANGLE, **{"loads.txt": "2 1 %.17g\n-1\n" % load[2]})) as g:
                by_hand = g.json()["members"]
            for m in range(3):
                self.assertEqual(self_case["members"][m]["force"], by_hand[m]["force"])
            uls = doc["combinations"]["ULS"]
            for m in range(3):
                self.assertAlmostEqual(
                    uls["members"][m]["force"],
                    1.35 * self_case["members"][m]["force"] +
                    doc["cases"]["loads"]["members"][m]["force"], places=12)
            self.assertEqual(doc["design"]["over"], ["ULS"])

    def test_self_weight_needs_a_design_with_densities(self):
        without = TRIANGLE_DESIGN.format(code="EC3", gamma=1).replace(" density=50", "")
        with Folder(TRIANGLE, {"d.txt": without}) as f:
            for args, words in ((("--self-weight",), "needs a design file"),
                                (("--self-weight", "--design", "d.txt"), "has no density")):
                run = f.report(*args)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(words, run.stderr)
            self.assertEqual(sorted(os.listdir(f.path)), sorted(INPUTS + ("d.txt",)))


class Deflection(unittest.TestCase):
    def test_the_limit_and_its_twin(self):
        with Folder(TRIANGLE, {"d.txt": TRIANGLE_DESIGN.format(code="AISC", gamma=1)}) as f:
            uy = f.json()["nodes"][2]["uy"]
        # The span is 4, between the two supports; the apex moves down by |uy|.
        for divisor, status in ((4 / abs(uy) * 0.999, 0), (4 / abs(uy) * 1.001, 4)):
            design = TRIANGLE_DESIGN.format(code="AISC", gamma=1) + \
                "deflection loads span/%r\n" % divisor
            with self.subTest(divisor=divisor), Folder(TRIANGLE, {"d.txt": design}) as f:
                d = f.json("--design", "d.txt", status=status)["design"]["deflection"]
                self.assertEqual(len(d), 1)
                self.assertEqual(d[0]["node"], 2)
                self.assertEqual(d[0]["displacement"], uy)
                self.assertAlmostEqual(d[0]["limit"], 4 / divisor, places=15)
                self.assertEqual(d[0]["ok"], status == 0)


class Stiffness(unittest.TestCase):
    def test_the_warning_and_its_twin(self):
        for area, warns in (("1.0009e-3", False), ("1.0011e-3", True)):
            design = TRIANGLE_DESIGN.format(code="EC3", gamma=1).replace(
                "section T A=1e-3", "section T A=" + area)
            with self.subTest(area=area), Folder(TRIANGLE, {"d.txt": design}) as f:
                run = f.report("--design", "d.txt")
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual("warning: d.txt: member 0: E·A of section T is 1001.1, but "
                                 "members.txt gives EA 1000" in run.stderr, warns, run.stderr)
                self.assertEqual("member 1" in run.stderr, False)


class Picture(unittest.TestCase):
    def test_each_member_carries_its_utilisation_and_failing_ones_stand_out(self):
        # gamma_M0 3.2: the chord fails at 1.067, the rafters hold their squash load 20/3.2
        design = TRIANGLE_DESIGN.format(code="EC3", gamma=3.2)
        with Folder(TRIANGLE, {"d.txt": design}) as f:
            doc = f.json("--design", "d.txt", status=4)["design"]
            self.assertEqual(os.path.basename(doc["picture"]), "design.svg")
            svg = ET.parse(f.file("design.svg")).getroot()
            bars = [e for e in svg.iter() if "utilisation" in e.get("class", "").split()]
            self.assertEqual(len(bars), 3)
            for bar in bars:
                m = doc["members"][int(bar.get("data-member"))]
                self.assertEqual(float(bar.get("data-utilisation")), m["utilisation"])
                self.assertEqual("fails" in bar.get("class").split(), not m["ok"])
            labels = [t.text for t in svg.iter(SVG + "text")]
            self.assertIn("%.2f" % doc["members"][0]["utilisation"], labels)
            legend = " ".join(t for t in labels if t)
            self.assertIn("EN 1993-1-1", legend)
            self.assertIn("Checked under: loads", legend)
            if shutil.which("rsvg-convert"):
                subprocess.run(["rsvg-convert", "-w", "800", f.file("design.svg"), "-o",
                                f.file("design.png")], check=True)


# Each fault of the design file or of its names, and what the message says after the file.
FAULTS = (
    ("steel S355\n", "line 1: unknown record \"steel\""),
    ("code EC2\n", "line 1: unknown code \"EC2\" (EC3 or AISC)"),
    ("material M E=1e6 fy=1e4 nu=0.3\n", "line 1: material: unknown key \"nu\""),
    ("material M E=1e6 fy=1e4\nsection T A=1e-3 I=1 material=X curve=a\n",
     "line 2: unknown material \"X\""),
    ("material M E=1e6 fy=1e4\nsection T A=1e-3 I=1 material=M curve=f\n",
     "line 2: unknown curve \"f\" (a0, a, b, c or d)"),
    ("material M E=1e6 fy=-1\n", "line 1: fy: \"-1\" is not a positive finite number"),
    ("material M E=nan fy=1\n", "line 1: E: \"nan\" is not a positive finite number"),
    ("material M E=1e6 fy=1e4\nsection T A=1e-3 I=1 material=M curve=a\nmembers 0-3 T\n",
     "line 3: member 3 is not in the truss (members 0 to 2)"),
    ("material M E=1e6 fy=1e4\nsection T A=1e-3 I=1 material=M curve=a\nmembers 0-1 T\n",
     "member 2 has no section"),
    ("material M E=1e6 fy=1e4\nsection T A=1e-3 I=1 material=M curve=a\nmembers 0-2 T\n"
     "members 2 T\n", "line 4: member 2 is given a section twice (line 3 and this one)"),
    ("material M E=1e6 fy=1e4\nsection T A=1e-3 I=1 material=M curve=a\nmembers 0-2 T\n"
     "deflection SLS 0.01\n", "line 4: deflection: \"SLS\" is no case, combination or moving load"),
)


class BadInput(unittest.TestCase):
    def test_each_fault_is_exit_1_naming_the_file_and_line_and_nothing_is_written(self):
        for text, message in FAULTS:
            with self.subTest(message=message), Folder(TRIANGLE, {"d.txt": text}) as f:
                run = f.report("--design", "d.txt", "--case", "c=loads.txt")
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr, "planetruss-report: d.txt: " + message + "\n")
                self.assertEqual(run.stdout, "")
                self.assertEqual(sorted(os.listdir(f.path)), sorted(INPUTS + ("d.txt",)))

    def test_usage(self):
        with Folder(TRIANGLE, {"d.txt": TRIANGLE_DESIGN.format(code="EC3", gamma=1)}) as f:
            for args, words in ((("--design", "d.txt", "--design-over", "ULS"),
                                 "--design-over: \"ULS\" is no case, combination or moving load"),
                                (("--design-over", "loads"), "needs a design file"),
                                (("--design", "d.txt", "--case", "self=loads.txt",
                                  "--self-weight"), "\"self\" is the case of --self-weight"),
                                (("--design", "missing.txt"), "missing.txt: cannot be opened")):
                run = f.report(*args)
                self.assertIn(words, run.stderr)
                self.assertEqual(run.returncode, 1 if "opened" in words else 2, run.stderr)


class Examples(unittest.TestCase):
    """The examples' design files read and pass as their READMEs say."""

    def test_road_bridge(self):
        files = example("road-bridge", "dead.txt", "vehicle.txt", "design.txt", "design-aisc.txt")
        with Folder(files) as f:
            for design in ("design.txt", "design-aisc.txt"):
                run = f.report("--units", "kN,m", "--case", "dead=dead.txt", "--case",
                               "vehicle=vehicle.txt", "--self-weight", "--combination",
                               "ULS=1.35*dead+1.35*self+1.35*vehicle", "--combination",
                               "SLS=dead+self+vehicle", "--design", design, "--design-over", "ULS")
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, "")
                self.assertIn("Failing members: none", run.stdout)

    def test_a_combination_with_a_moving_load_is_checked_over_its_range(self):
        """Hanger 16 of the road bridge carries the whole 140 kN axle on node 1: under
        ULS=1.35*dead+1.35*lorry it is designed for 1.35 x (50 + 140) = 256.5 kN, not for the
        dead load alone."""
        files = example("road-bridge", "dead.txt", "design.txt")
        with Folder(files) as f:
            doc = f.json("--units", "kN,m", "--case", "dead=dead.txt", "--influence", "0-8",
                         "--train", "lorry=60@0,140@5", "--combination",
                         "ULS=1.35*dead+1.35*lorry", "--combination", "SLS=dead+lorry",
                         "--design", "design.txt", "--design-over", "ULS")
            hanger = doc["design"]["members"][16]
            self.assertAlmostEqual(hanger["force"], 256.5, delta=1e-9)
            self.assertEqual(hanger["by"], "ULS")

    def test_steel_roof(self):
        files = example("steel-roof", "design.txt", "design-aisc.txt")
        with Folder(files) as f:
            for design in ("design.txt", "design-aisc.txt"):
                run = f.report("--units", "kN,m", "--self-weight", "--combination",
                               "ULS=1.35*self+1.5*loads", "--combination", "SLS=self+loads",
                               "--design", design, "--design-over", "ULS")
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, "")


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    PLANETRUSS, REPORT, EXAMPLES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=1)
