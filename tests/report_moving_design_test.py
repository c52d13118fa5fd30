#!/usr/bin/env python3
"""planetruss-report's member design, deflection and critical load factor under moving loads
and with the self-weight, on the road bridge: the design forces of a moving combination from
the influence lines worked out here, the end of the range that governs and where the loads
stand, alpha_cr of a range against the combinations of the loads placed at each governing
position, and the self-weight's reactions against statics.

Usage: report_moving_design_test.py PLANETRUSS_REPORT EXAMPLES_DIR
"""
import json
import math
import os
import shutil
import subprocess
import sys
import unittest

from truss_inputs import Scratch

REPORT = EXAMPLES = None

LORRY = ("--influence", "0-8", "--train", "lorry=60@0,140@5")
LANE = ("--lane", "lane=9")
ROOT2 = math.sqrt(2)
E, FY = 2.1e8, 355e3


class Bridge(Scratch):
    """The road bridge copied to a scratch folder, with any more files."""

    def __init__(self, extra=None):
        super().__init__("planetruss-moving-design-test-")
        source = os.path.join(EXAMPLES, "road-bridge")
        for name in os.listdir(source):
            if name.endswith(".txt"):
                shutil.copy(os.path.join(source, name), self.path)
        with open(os.path.join(source, "design.txt")) as design:
            extra = dict({"d.txt": design.read().replace("deflection SLS span/600", "")},
                         **(extra or {}))
        for name, text in extra.items():
            self.write(name, text)

    def run(self, *args):
        return subprocess.run([REPORT, "--units", "kN,m", "--case", "dead=dead.txt", *args],
                              cwd=self.path, capture_output=True, text=True, timeout=120)

    def json(self, *args, status=(0, 4)):
        run = self.run("--json", *args)
        self.status = run.returncode
        assert run.returncode in status, (run.returncode, run.stderr)
        return json.loads(run.stdout)


def chi(lam, alpha):
    phi = 0.5 * (1 + alpha * (lam - 0.2) + lam * lam)
    return min(1.0, 1 / (phi + math.sqrt(phi * phi - lam * lam)))


def diagonal_25(a):
    """Influence ordinate of diagonal 25 (node 11 to node 4) for a unit load at a along the
    bottom chord: sqrt(2) times the shear in the panel 15 to 20 m."""
    if a <= 15:
        return -ROOT2 * a / 40
    if a >= 20:
        return ROOT2 * (1 - a / 40)
    return diagonal_25(15) + (diagonal_25(20) - diagonal_25(15)) * (a - 15) / 5


def axles(position, direction):
    """Where the lorry's axles stand: the 60 kN first axle at the position, the 140 kN one
    5 m behind it."""
    behind = -5 if direction == "forward" else 5
    return [(60, position), (140, position + behind)]


def case_file(loads):
    """A case file of the axles on the path (x = 0 to 40 along nodes 0 to 8, 5 m apart),
    each shared between its two nodes by the lever rule."""
    at = [0.0] * 9
    for p, x in loads:
        if 0 <= x <= 40:
            left = min(int(x // 5), 7)
            share = (x - 5 * left) / 5
            at[left] += p * (1 - share)
            at[left + 1] += p * share
    return "".join(f"{n} 1 {-p!r}\n" for n, p in enumerate(at) if p) + "-1\n"


class MovingDesign(unittest.TestCase):
    def test_hanger_16_under_the_lorry(self):
        # The 140 kN axle on node 1, where hanger 16's influence line is 1: 1.35 × (50 + 140).
        with Bridge() as b:
            doc = b.json(*LORRY, "--combination", "ULS_lorry=1.35*dead+1.35*lorry",
                         "--design", "d.txt", "--design-over", "ULS_lorry")
            hanger = doc["design"]["members"][16]
            self.assertAlmostEqual(hanger["force"], 1.35 * (50 + 140), places=9)
            self.assertEqual((hanger["by"], hanger["end"], hanger["mode"]),
                             ("ULS_lorry", "max", "tension"))
            stand = hanger["at"]["lorry"]
            self.assertIn((140, 5), axles(stand["position"], stand["direction"]))
            resistance = 2.6403e-3 * FY  # CHS139.7x6.3, A·fy / gamma_M0 with gamma_M0 1
            self.assertAlmostEqual(hanger["resistance"] / resistance, 1, places=12)
            self.assertAlmostEqual(hanger["utilisation"], 256.5 / resistance, places=12)
            text = b.run(*LORRY, "--combination", "ULS_lorry=1.35*dead+1.35*lorry",
                         "--design", "d.txt", "--design-over", "ULS_lorry").stdout
            design = text[text.index("\nDesign (EC3)"):]
            row = [line for line in design.splitlines() if line.startswith("    16  ")]
            self.assertEqual(len(row), 1)
            self.assertIn("256.5 T  ULS_lorry max (lorry 10 forward)", row[0])

    def test_a_reversing_diagonal_is_governed_by_its_compression(self):
        # Diagonal 25 under ULS: tension with the rear axle on node 4 and the lane beyond the
        # line's zero, compression with the rear axle on node 3 and the lane before it.
        zero = 15 + 5 * 0.375 / 0.875
        dead = 50 * sum(diagonal_25(5 * n) for n in range(1, 8))
        lorry = 140 * diagonal_25(15) + 60 * diagonal_25(10)
        lane = 9 * diagonal_25(15) * zero / 2
        compression = 1.35 * (dead + lorry + lane)
        tension = 1.35 * (dead + 140 * diagonal_25(20) + 60 * diagonal_25(25) +
                          9 * (diagonal_25(20) * (20 - zero) / 2 + diagonal_25(20) * 20 / 2))
        A, I, L = 1.7169e-3, 2.5692e-6, 5 * ROOT2  # CHS114.3x5, curve a
        lam = math.sqrt(A * FY / (math.pi ** 2 * E * I / L ** 2))
        buckling = chi(lam, 0.21) * A * FY
        self.assertGreater(-compression / buckling, tension / (A * FY))
        with Bridge() as b:
            doc = b.json(*LORRY, *LANE, "--combination", "ULS=1.35*dead+1.35*lorry+1.35*lane",
                         "--design", "d.txt")
            self.assertEqual(b.status, 4)
            member = doc["design"]["members"][25]
            self.assertAlmostEqual(member["force"], compression, places=9)
            self.assertEqual((member["by"], member["end"], member["mode"]),
                             ("ULS", "min", "buckling in plane"))
            self.assertEqual(member["at"], {"lorry": {"position": 10, "direction": "backward"},
                                            "lane": "negative"})
            self.assertAlmostEqual(member["resistance"] / buckling, 1, places=12)
            self.assertAlmostEqual(member["slenderness"], lam, places=12)
            self.assertFalse(member["ok"])
            self.assertIn(25, doc["design"]["failing"])
            ranges = doc["combinations"]["ULS"]["members"][25]
            self.assertAlmostEqual(ranges["max"], tension, places=9)

    def test_deflection_at_the_end_of_the_uy_range(self):
        with open(os.path.join(EXAMPLES, "road-bridge", "design.txt")) as design:
            limits = design.read().replace("deflection SLS span/600",
                                           "deflection SLS 1\ndeflection D 1")
        with Bridge({"d.txt": limits}) as b:
            doc = b.json(*LORRY, *LANE, "--combination", "SLS=dead+lorry+lane",
                         "--combination", "D=dead", "--design", "d.txt", "--design-over", "D")
            sls, fixed = doc["design"]["deflection"]
            nodes = doc["combinations"]["SLS"]["nodes"]
            lowest = min(nodes, key=lambda n: n["uy_min"])
            self.assertGreater(-lowest["uy_min"], max(n["uy_max"] for n in nodes))
            self.assertEqual((sls["node"], sls["displacement"], sls["end"]),
                             (lowest["node"], lowest["uy_min"], "min"))
            self.assertEqual(sls["at"], lowest["uy_min_at"])
            self.assertNotIn("end", fixed)
            self.assertNotIn("end", doc["design"]["members"][0])

    def test_a_moving_load_alone_is_checked_when_named(self):
        with Bridge() as b:
            doc = b.json(*LORRY, "--design", "d.txt", "--design-over", "lorry")
            hanger = doc["design"]["members"][16]
            self.assertAlmostEqual(hanger["force"], 140, places=9)
            self.assertEqual((hanger["by"], hanger["end"]), ("lorry", "max"))


class MovingStability(unittest.TestCase):
    def test_the_range_bounds_every_governing_position(self):
        with Bridge() as b:
            doc = b.json(*LORRY, "--combination", "ULS_lorry=1.35*dead+1.35*lorry",
                         "--stability", status=(0,))
            bound = doc["stability"]["ULS_lorry"]["alpha_cr"]
            stands = {(m["min_at"]["lorry"]["position"], m["min_at"]["lorry"]["direction"])
                      for m in doc["combinations"]["ULS_lorry"]["members"]}
            self.assertGreater(len(stands), 3)
        files, options = {}, []
        for i, stand in enumerate(sorted(stands)):
            files[f"at{i}.txt"] = case_file(axles(*stand))
            options += ["--case", f"at{i}=at{i}.txt",
                        "--combination", f"P{i}=1.35*dead+1.35*at{i}"]
        with Bridge(files) as b:
            alphas = b.json(*options, "--stability", status=(0,))["stability"]
            self.assertEqual(len(alphas), len(stands))
            for name, s in alphas.items():
                with self.subTest(position=name):
                    self.assertLessEqual(bound, s["alpha_cr"] * (1 + 1e-12))
            # The bound is attained nowhere unless one position governs every member.
            self.assertLess(bound, min(s["alpha_cr"] for s in alphas.values()))


class SelfWeight(unittest.TestCase):
    def test_its_reactions_carry_the_whole_weight(self):
        with Bridge() as b:
            doc = b.json("--self-weight", "--design", "d.txt", status=(0,))
            sections = {"CHS219.1x10": 6.5691e-3, "CHS139.7x6.3": 2.6403e-3,
                        "CHS114.3x5": 1.7169e-3}
            weight = sum(78.5 * sections[d["section"]] * m["length"]
                         for d, m in zip(doc["design"]["members"], doc["members"]))
            case = doc["cases"]["self"]
            upward = sum(r["force"] for r in case["reactions"] if r["direction"] == "y")
            self.assertAlmostEqual(upward / weight, 1, places=12)
            # Symmetric: each bearing takes half.
            ends = [r["force"] for r in case["reactions"] if r["direction"] == "y"]
            self.assertAlmostEqual(ends[0] / ends[1], 1, places=12)


if __name__ == "__main__":
    REPORT, EXAMPLES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
