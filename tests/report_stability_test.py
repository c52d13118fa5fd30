#!/usr/bin/env python3
"""planetruss-report --stability: the critical load factor against closed forms of a braced
column and a shallow two-bar arch, and against an independent solve of a laced column by
Sylvester's law of inertia; its warnings on both sides; its picture.

Usage: report_stability_test.py PLANETRUSS_REPORT EXAMPLES_DIR
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

REPORT = EXAMPLES = None


def truss(nodes, members, loads, supports):
    """The four files: nodes [(x, y)], members [(a, b, EA)], loads [(node, dir, force)],
    supports [(node, dir)]."""
    return {
        "nodes.txt": "%d\n" % (len(nodes) - 1) + "".join(
            "%d %.17g %.17g\n" % (i, x, y) for i, (x, y) in enumerate(nodes)),
        "members.txt": "%d\n" % (len(members) - 1) + "".join(
            "%d %d %d %.17g\n" % (i, a, b, ea) for i, (a, b, ea) in enumerate(members)),
        "loads.txt": "".join("%d %d %.17g\n" % load for load in loads) + "-1\n",
        "supports.txt": "".join("%d %d\n" % s for s in supports) + "-1\n",
    }


def run(files, *args):
    folder = tempfile.mkdtemp(prefix="planetruss-stability-test-")
    try:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as out:
                out.write(text)
        done = subprocess.run([REPORT, "--stability", *args], cwd=folder, capture_output=True,
                              text=True, timeout=60)
        svg = os.path.join(folder, "stability-loads.svg")
        picture = ET.parse(svg).getroot() if os.path.exists(svg) else None
        return done, picture
    finally:
        shutil.rmtree(folder)


def alpha_of(files):
    """The exit status and the JSON document's stability of loads.txt."""
    done, _ = run(files, "--json")
    return done.returncode, json.loads(done.stdout)["stability"]["loads"]


def column(k, height, load):
    """A pinned column, its top held sideways by a horizontal bar of stiffness k to a pin,
    under a vertical load at its top."""
    bar = 2.0
    return truss([(0, 0), (0, height), (bar, height)], [(0, 1, 1e7), (1, 2, k * bar)],
                 [(1, 1, -load)], [(0, 0), (0, 1), (2, 0), (2, 1)])


class ClosedForms(unittest.TestCase):
    def test_braced_column_is_k_L_over_P(self):
        # The top moves sideways against k, less the column's N/L across it.
        for k, height, load in ((250, 4, 50), (1e3, 3, 700), (12.5, 10, 1.0)):
            status, s = alpha_of(column(k, height, load))
            self.assertAlmostEqual(s["alpha_cr"] / (k * height / load), 1, delta=1e-12)
            top = s["mode"][1]
            self.assertEqual(top["ux"], 1)
            self.assertAlmostEqual(top["uy"], 0, delta=1e-12)

    def test_shallow_two_bar_arch(self):
        # Bars at theta from the horizontal carry N = -P/(2 sin theta); at the apex
        # 2 EA/L sin^2 - alpha 2 |N|/L cos^2 = 0: alpha = 2 EA sin^3 / (P cos^2), the
        # linearised snap-through load; the sway mode needs 2 EA cos^2 / (P sin), far more.
        for span, rise, ea, load in ((10, 0.5, 2e5, 10), (6, 0.2, 1e4, 3)):
            theta = math.atan2(rise, span / 2)
            files = truss([(0, 0), (span / 2, rise), (span, 0)], [(0, 1, ea), (1, 2, ea)],
                          [(1, 1, -load)], [(0, 0), (0, 1), (2, 0), (2, 1)])
            status, s = alpha_of(files)
            expected = 2 * ea * math.sin(theta) ** 3 / (load * math.cos(theta) ** 2)
            self.assertAlmostEqual(s["alpha_cr"] / expected, 1, delta=1e-12)
            apex = s["mode"][1]
            self.assertEqual(apex["uy"], 1)
            self.assertAlmostEqual(apex["ux"], 0, delta=1e-12)


def laced_column(panels=20):
    """Two chords 0.4 apart, panels of 0.5, a diagonal in each panel the other way each time,
    both feet held down and one sideways, held sideways at the top and loaded down there."""
    nodes, members = [], []
    for i in range(panels + 1):
        nodes += [(0.0, 0.5 * i), (0.4, 0.5 * i)]
        members.append((2 * i, 2 * i + 1, 3e4))
        if i:
            members += [(2 * i - 2, 2 * i, 2e5), (2 * i - 1, 2 * i + 1, 2e5),
                        ((2 * i - 2, 2 * i + 1) if i % 2 else (2 * i - 1, 2 * i)) + (3e4,)]
    top = 2 * panels
    return nodes, members, [(top, 1, -40.0), (top + 1, 1, -40.0)], [(0, 0), (0, 1), (1, 1),
                                                                    (top, 0)]


def inertia_alpha(nodes, members, forces, supports):
    """alpha_cr by Sylvester's law of inertia: K + alpha K_G has a negative pivot in its LDL^T
    once alpha passes the smallest critical load factor; bisected to rounding."""
    fixed = {2 * n + d for n, d in supports}
    free = [d for d in range(2 * len(nodes)) if d not in fixed]
    place = {d: i for i, d in enumerate(free)}
    n = len(free)
    k = [[0.0] * n for _ in range(n)]
    g = [[0.0] * n for _ in range(n)]
    for (a, b, ea), force in zip(members, forces):
        dx, dy = nodes[b][0] - nodes[a][0], nodes[b][1] - nodes[a][1]
        length = math.hypot(dx, dy)
        c, p = (dx / length, dy / length), (-dy / length, dx / length)
        dofs = [2 * a, 2 * a + 1, 2 * b, 2 * b + 1]
        for i in range(4):
            for j in range(4):
                if dofs[i] in place and dofs[j] in place:
                    sign = 1 if i // 2 == j // 2 else -1
                    r, s = place[dofs[i]], place[dofs[j]]
                    k[r][s] += sign * ea / length * c[i % 2] * c[j % 2]
                    g[r][s] += sign * force / length * p[i % 2] * p[j % 2]

    def negative(alpha):
        m = [[k[r][s] + alpha * g[r][s] for s in range(n)] for r in range(n)]
        for j in range(n):
            pivot = m[j][j]
            if pivot <= 0:
                return True
            for r in range(j + 1, n):
                f = m[r][j] / pivot
                if f:
                    row, top = m[r], m[j]
                    for s in range(j + 1, n):
                        row[s] -= f * top[s]
        return False

    low, high = 0.0, 1.0
    while not negative(high):
        low, high = high, 2 * high
    for _ in range(200):
        mid = 0.5 * (low + high)
        if mid in (low, high):
            break
        low, high = (mid, high) if not negative(mid) else (low, mid)
    return 0.5 * (low + high)


class LacedColumn(unittest.TestCase):
    def test_against_an_independent_solve(self):
        nodes, members, loads, supports = laced_column()
        files = truss(nodes, members, loads, supports)
        done, _ = run(files, "--json")
        doc = json.loads(done.stdout)
        forces = [m["force"] for m in doc["members"]]
        alpha = doc["stability"]["loads"]["alpha_cr"]
        expected = inertia_alpha(nodes, members, forces, supports)
        self.assertAlmostEqual(alpha / expected, 1, delta=1e-9)
        # Held at the foot by two supports and sideways at the top: below the chords' Euler
        # load fixed at one end and pinned at the other, which ignores the lacing's give.
        euler = math.pi ** 2 * 2e5 * 2 * 0.2 ** 2 / (0.699 * 10) ** 2 / 80
        self.assertLess(alpha, euler)
        self.assertGreater(alpha, 0.5 * euler)


class Loadings(unittest.TestCase):
    def test_each_combination_or_each_case(self):
        files = dict(column(250, 4, 50), **{"a.txt": "1 1 -100\n-1\n"})
        folder = tempfile.mkdtemp(prefix="planetruss-stability-test-")
        try:
            for name, text in files.items():
                with open(os.path.join(folder, name), "w") as out:
                    out.write(text)
            for args, expected in (
                    (["--case", "a=a.txt"], {"loads": 20, "a": 10}),
                    (["--case", "a=a.txt", "--combination", "ULS=2*a+loads"], {"ULS": 4}),
                    (["--case", "a=a.txt", "--combination", "ULS=2*a", "--combination",
                      "SLS=a+0.5*loads"], {"ULS": 5, "SLS": 8})):
                done = subprocess.run([REPORT, "--stability", "--json", *args], cwd=folder,
                                      capture_output=True, text=True, timeout=60)
                doc = json.loads(done.stdout)
                self.assertEqual(list(doc["stability"]), list(expected))
                for name, alpha in expected.items():
                    self.assertAlmostEqual(doc["stability"][name]["alpha_cr"] / alpha, 1,
                                           delta=1e-12)
                    self.assertTrue(os.path.exists(os.path.join(folder,
                                                                "stability-%s.svg" % name)))
                self.assertEqual(done.returncode, 0, done.stderr)
        finally:
            shutil.rmtree(folder)


class Moving(unittest.TestCase):
    def test_a_moving_combination_takes_each_member_at_its_most_compressive(self):
        """The column's own 50 gives alpha_cr 20 (k L = 1000); a 100 axle moved up the column
        stands on its top at worst, so loads+t takes 150 and gives 1000/150."""
        files = column(250, 4, 50)
        folder = tempfile.mkdtemp(prefix="planetruss-stability-test-")
        try:
            for name, text in files.items():
                with open(os.path.join(folder, name), "w") as out:
                    out.write(text)
            done = subprocess.run(
                [REPORT, "--stability", "--json", "--influence", "0,1", "--train", "t=100@0",
                 "--combination", "M=loads+t", "--combination", "F=loads"],
                cwd=folder, capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            doc = json.loads(done.stdout)
            self.assertAlmostEqual(doc["stability"]["F"]["alpha_cr"] / 20, 1, delta=1e-12)
            self.assertAlmostEqual(doc["stability"]["M"]["alpha_cr"] / (1000 / 150), 1,
                                   delta=1e-12)
        finally:
            shutil.rmtree(folder)


class Warnings(unittest.TestCase):
    def test_each_side_of_10_and_of_1(self):
        # alpha_cr = k L / P = 1000 / P
        for load, status, warning in ((50, 0, None), (99, 0, None), (101, 0, "below 10"),
                                      (990, 0, "below 10"), (1010, 3, "at most 1"),
                                      (4000, 3, "at most 1")):
            done, _ = run(column(250, 4, load))
            self.assertEqual(done.returncode, status, (load, done.stdout))
            said = [line for line in done.stdout.splitlines()
                    if line.startswith("  Warning: loads.txt: alpha_cr = ")]
            self.assertEqual(len(said), 1 if warning else 0, done.stdout)
            warned = [line for line in done.stderr.splitlines()
                      if line.startswith("planetruss-report: warning: loads.txt: alpha_cr = ")]
            self.assertEqual(len(warned), len(said), done.stderr)
            if warning:
                self.assertIn(warning, said[0])
                self.assertIn(warning, warned[0])
            status, s = alpha_of(column(250, 4, load))
            self.assertEqual(s["warning"] is None, warning is None)

    def test_a_value_below_10_never_reads_as_10(self):
        # alpha_cr = 1000 / P a hair below 10: the warning that it is below 10 shows the digits
        # that make it so, where four would read "10"; 10 itself is not warned of.
        status, s = alpha_of(column(250, 4, math.nextafter(100, 200)))
        self.assertLess(s["alpha_cr"], 10)
        shown = s["warning"].split("alpha_cr = ")[1].split(" ")[0]
        self.assertLess(float(shown), 10, s["warning"])
        status, s = alpha_of(column(250, 4, 100))
        self.assertEqual(s["alpha_cr"], 10)
        self.assertIsNone(s["warning"])

    def test_no_compression_is_infinite(self):
        done, _ = run(column(250, 4, -50), "--json")  # the load pulls the column up
        s = json.loads(done.stdout)["stability"]["loads"]
        self.assertEqual((done.returncode, s["alpha_cr"], s["compression"], s["mode"]),
                         (0, None, False, []))
        done, picture = run(column(250, 4, -50))
        self.assertIn("alpha_cr infinite; no member is in compression", done.stdout)
        self.assertIn("member's own buckling between its nodes", done.stdout)


class Picture(unittest.TestCase):
    def test_mode_at_a_tenth_of_the_smaller_dimension(self):
        ns = {"s": "http://www.w3.org/2000/svg"}
        done, svg = run(column(250, 4, 50))
        self.assertEqual(done.returncode, 0)
        members = svg.findall(".//s:line[@class='member']", ns)
        mode = svg.findall(".//s:line[@class='mode']", ns)
        self.assertEqual((len(members), len(mode)), (2, 2))
        # the column's top moves by 1 sideways: a tenth of the smaller dimension, the bar's 2
        column_line, moved = members[0], mode[0]
        scale = (float(column_line.get("y1")) - float(column_line.get("y2"))) / 4
        self.assertAlmostEqual((float(moved.get("x2")) - float(column_line.get("x2"))) / scale,
                               0.2, delta=0.01)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    REPORT, EXAMPLES = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=1)
