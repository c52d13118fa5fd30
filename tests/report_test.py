#!/usr/bin/env python3
"""planetruss-report checked against closed forms, an independent solve and planetruss itself.

Usage: report_test.py PLANETRUSS PLANETRUSS_REPORT EXAMPLES_DIR
"""
import json
import math
import os
import stat
import subprocess
import sys
import tempfile
import unittest

from truss_inputs import INPUTS, SWAY, TRIANGLE, Scratch

PLANETRUSS = REPORT = EXAMPLES = None


def example(name):
    folder = os.path.join(EXAMPLES, name)
    files = {}
    for f in INPUTS:
        with open(os.path.join(folder, f)) as text:
            files[f] = text.read()
    return files


class Folder(Scratch):
    """A scratch folder holding the given input files."""

    def __init__(self, files):
        super().__init__("planetruss-report-test-")
        for name, text in files.items():
            self.write(name, text)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def planetruss(self):
        subprocess.run([PLANETRUSS], cwd=self.path, check=True, capture_output=True)

    def report(self, *args, cwd=None, timeout=60):
        return subprocess.run([REPORT, *args], cwd=cwd or self.path, capture_output=True,
                              text=True, timeout=timeout)

    def json(self, *args, status=0):
        run = self.report("--json", *args)
        assert run.returncode == status, (run.returncode, run.stderr)
        # Strict JSON: NaN and Infinity are not JSON numbers.
        return json.loads(run.stdout, parse_constant=lambda c: (_ for _ in ()).throw(
            ValueError("not JSON: " + c)))


def reaction(doc, node, direction):
    found = [r["force"] for r in doc["reactions"]
             if r["node"] == node and r["direction"] == direction]
    assert len(found) == 1, (node, direction, doc["reactions"])
    return found[0]


def solve(a, b):
    """Gaussian elimination with partial pivoting; a is changed."""
    n = len(b)
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        b[c], b[p] = b[p], b[c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            if f:
                row, pivot = a[r], a[c]
                for k in range(c, n):
                    row[k] -= f * pivot[k]
                b[r] -= f * b[c]
    x = [0.0] * n
    for r in reversed(range(n)):
        x[r] = (b[r] - sum(a[r][k] * x[k] for k in range(r + 1, n))) / a[r][r]
    return x


def parse_truss(files):
    tokens = {f: files[f].split() for f in INPUTS}
    m = tokens["members.txt"]
    members = {int(m[i]): (int(m[i + 1]), int(m[i + 2]), float(m[i + 3]))
               for i in range(1, 4 * (int(m[0]) + 1), 4)}
    n = tokens["nodes.txt"]
    nodes = {int(n[i]): (float(n[i + 1]), float(n[i + 2]))
             for i in range(1, 3 * (int(n[0]) + 1), 3)}
    loads, t = {}, tokens["loads.txt"]
    i = 0
    while int(t[i]) >= 0:
        loads[2 * int(t[i]) + int(t[i + 1])] = float(t[i + 2])
        i += 3
    fixed, t = set(), tokens["supports.txt"]
    i = 0
    while int(t[i]) >= 0:
        fixed.add(2 * int(t[i]) + int(t[i + 1]))
        i += 2
    return members, nodes, loads, fixed


def independent_solve(files):
    """Displacements and reactions by the stiffness method written afresh: the free block
    of the unrestrained stiffness solved, then the reactions as K·u on the restrained rows."""
    members, nodes, loads, fixed = parse_truss(files)
    dofs = 2 * len(nodes)
    k = [[0.0] * dofs for _ in range(dofs)]
    for a, b, ea in members.values():
        dx, dy = nodes[b][0] - nodes[a][0], nodes[b][1] - nodes[a][1]
        length = math.hypot(dx, dy)
        c = (dx / length, dy / length)
        for i, ei in ((2 * a, -1), (2 * b, 1)):
            for j, ej in ((2 * a, -1), (2 * b, 1)):
                for p in range(2):
                    for q in range(2):
                        k[i + p][j + q] += ei * ej * ea / length * c[p] * c[q]
    free = [d for d in range(dofs) if d not in fixed]
    u = [0.0] * dofs
    x = solve([[k[i][j] for j in free] for i in free], [loads.get(i, 0.0) for i in free])
    for d, value in zip(free, x):
        u[d] = value
    reactions = {d: sum(k[d][j] * u[j] for j in range(dofs)) for d in fixed}
    return u, reactions


class ClosedForms(unittest.TestCase):
    def test_triangle(self):
        """Pin and roller under a load P at the apex: statics and compatibility by hand."""
        with Folder(TRIANGLE) as f:
            doc = f.json()
        P, EA, half, rise = 10.0, 1000.0, 2.0, 3.0
        slant = math.hypot(half, rise)
        tie = P / 2 * half / rise              # horizontal component of each rafter
        rafter = -P / 2 * slant / rise
        e_tie, e_rafter = tie * 2 * half / EA, rafter * slant / EA
        # The apex's motion (a, b) shortens rafter 2→0 by (half·a + rise·b)/slant and rafter
        # 1→2 by (rise·b - half·(a - e_tie))/slant, node 1 moving e_tie to the right.
        ux2 = e_tie / 2
        uy2 = (2 * e_rafter * slant - half * e_tie) / (2 * rise)
        expected = {
            "reactions": [(0, "x", 0.0), (0, "y", P / 2), (1, "y", P / 2)],
            "forces": [tie, rafter, rafter],
            "u": {(1, "ux"): e_tie, (1, "uy"): 0.0, (2, "ux"): ux2, (2, "uy"): uy2},
        }
        for node, direction, value in expected["reactions"]:
            self.assertAlmostEqual(reaction(doc, node, direction), value, delta=1e-12 * P)
        for m, value in enumerate(expected["forces"]):
            self.assertAlmostEqual(doc["members"][m]["force"], value, delta=1e-12 * P)
            self.assertAlmostEqual(doc["members"][m]["elongation"],
                                   value * doc["members"][m]["length"] / EA, delta=1e-15)
        for (node, key), value in expected["u"].items():
            self.assertAlmostEqual(doc["nodes"][node][key], value, delta=1e-14)
        self.assertEqual([n["fixed"] for n in doc["nodes"]], [["x", "y"], ["y"], []])

    def test_warren_girder_by_sections(self):
        """Reactions by moments, chord and diagonal forces by sections, and the mid-span
        deflection by virtual work with the forces of a unit load there."""
        files = example("warren-bridge")
        with Folder(files) as f:
            doc = f.json()
        with Folder(dict(files, **{"loads.txt": "3 1 -1\n-1\n"})) as f:
            unit = f.json()
        W, span, depth, panel = 0.2, 24.0, 3.0, 4.0
        for node, direction, value in ((0, "x", 0.0), (0, "y", 5 * W / 2), (6, "y", 5 * W / 2)):
            self.assertAlmostEqual(reaction(doc, node, direction), value, delta=1e-12)
        R = 5 * W / 2
        sections = {
            2: (R * 10 - W * 6 - W * 2) / depth,            # moments about the top node at 10 m
            8: -(R * 12 - W * 8 - W * 4) / depth,           # about the bottom node at 12 m
            15: -(R - 2 * W) * math.hypot(panel / 2, depth) / depth,  # shear in the panel
        }
        for m, value in sections.items():
            self.assertAlmostEqual(doc["members"][m]["force"], value, delta=1e-12)
        virtual_work = sum(m["force"] * n["force"] * m["length"] / m["EA"]
                           for m, n in zip(doc["members"], unit["members"]))
        self.assertAlmostEqual(-doc["nodes"][3]["uy"], virtual_work, delta=1e-12 * virtual_work)
        self.assertEqual(span, doc["nodes"][6]["x"])

    def test_indeterminate_pratt_against_an_independent_solve(self):
        files = example("pratt-100-nodes")
        with Folder(files) as f:
            doc = f.json()
        u, reactions = independent_solve(files)
        largest = max(abs(v) for v in u)
        for n in doc["nodes"]:
            self.assertAlmostEqual(n["ux"], u[2 * n["node"]], delta=1e-9 * largest)
            self.assertAlmostEqual(n["uy"], u[2 * n["node"] + 1], delta=1e-9 * largest)
        self.assertEqual(len(doc["reactions"]), len(reactions))
        for r in doc["reactions"]:
            dof = 2 * r["node"] + (r["direction"] == "y")
            self.assertAlmostEqual(r["force"], reactions[dof], delta=1e-9)


class Equilibrium(unittest.TestCase):
    def test_sums_are_zero_to_rounding(self):
        for name in sorted(os.listdir(EXAMPLES)):
            with self.subTest(example=name), Folder(example(name)) as f:
                doc = f.json()
                # Reactions and residuals are sums of member forces: rounding scales with them.
                scale = sum(abs(l["force"]) for l in doc["loads"]) + sum(
                    abs(m["force"]) for m in doc["members"])
                size = max(max(abs(n["x"]), abs(n["y"])) for n in doc["nodes"])
                e = doc["equilibrium"]
                self.assertLess(abs(e["sum_x"]), 1e-12 * scale)
                self.assertLess(abs(e["sum_y"]), 1e-12 * scale)
                self.assertLess(abs(e["moment"]), 1e-12 * scale * size)
                self.assertLess(e["largest_residual"], 1e-12 * scale)


class AgreesWithPlanetruss(unittest.TestCase):
    def test_forces_equal_member_tensions_text_for_text(self):
        for name in sorted(os.listdir(EXAMPLES)):
            with self.subTest(example=name), Folder(example(name)) as f:
                f.planetruss()
                doc = f.json()
                lines = f.read("MemberTensions.txt").decode().splitlines()
                written = ["%d  %g" % (m["member"], m["force"]) for m in doc["members"]]
                self.assertEqual(written, lines)
                self.assertEqual(doc["tensions_file"], "matches")

    def test_tensions_file_missing_or_stale(self):
        with Folder(TRIANGLE) as f:
            self.assertEqual(f.json()["tensions_file"], "missing")
            self.assertIn("run planetruss again", f.report().stdout)
            f.planetruss()
            old = os.stat(f.file("MemberTensions.txt")).st_mtime
            with open(f.file("loads.txt"), "w") as out:
                out.write("2 1 -20\n-1\n")
            os.utime(f.file("MemberTensions.txt"), (old - 10, old - 10))
            doc = f.json()
            self.assertEqual(doc["tensions_file"], "differs")
            self.assertTrue(doc["run_planetruss_again"])
            self.assertIn("run planetruss again", f.report().stdout)
            f.planetruss()
            self.assertEqual(f.json()["tensions_file"], "matches")
            self.assertNotIn("run planetruss again", f.report().stdout)
            # Stale, yet newer than the inputs: still a file to write again.
            with open(f.file("loads.txt"), "w") as out:
                out.write("2 1 -10\n-1\n")
            os.utime(f.file("loads.txt"), (old - 10, old - 10))
            doc = f.json()
            self.assertEqual((doc["tensions_file"], doc["tensions_file_older"],
                              doc["run_planetruss_again"]), ("differs", False, True))
            self.assertIn("run planetruss again", f.report().stdout)

    def test_bad_input_gives_planetruss_message(self):
        bad = dict(TRIANGLE, **{"nodes.txt": "2\n0 0 0\n1 4 0\n2 4,5 3\n"})
        with Folder(bad) as f:
            theirs = subprocess.run([PLANETRUSS], cwd=f.path, capture_output=True, text=True)
            ours = f.report()
        self.assertEqual(ours.returncode, 1)
        self.assertEqual(ours.stdout, "")
        self.assertEqual(ours.stderr,
                         theirs.stderr.replace("planetruss:", "planetruss-report:", 1))
        self.assertIn("x coordinate", ours.stderr)


def on_line(y2="4.000000000000001", y4="4"):
    """A braced square with node 4 on its top chord, held only by the two chord bars; node 2 is
    one rounding unit above the line by default."""
    return {
        "members.txt": "7  0 0 1 1000  1 1 2 1000  2 2 3 1000  3 3 0 1000  4 0 2 1000"
                       "  5 1 3 1000  6 3 4 1000  7 4 2 1000\n",
        "nodes.txt": "4  0 0 0  1 3 0  2 3 %s  3 0 4  4 1.125 %s\n" % (y2, y4),
        "loads.txt": "4 1 1  -1\n",
        "supports.txt": "0 0  0 1  1 1  -1\n",
    }


def stiff_chord_pratt(angle, ratio):
    """A 16-panel Pratt girder, 1 deep, pinned at both ends, its chords `ratio` times stiffer
    than its web, turned `angle` degrees, with a unit weight on every inner bottom node."""
    panels, web = 16, 2e5
    nodes = [(i, 0.0) for i in range(panels + 1)] + [(i, 1.0) for i in range(1, panels)]
    top = lambda i: panels + i  # noqa: E731
    bars = [(i, i + 1, ratio * web) for i in range(panels)]
    bars += [(top(i), top(i + 1), ratio * web) for i in range(1, panels - 1)]
    bars += [(0, top(1), ratio * web), (top(panels - 1), panels, ratio * web)]
    bars += [(i, top(i), web) for i in range(1, panels)]
    bars += [(top(i), i + 1, web) for i in range(1, panels // 2)]
    bars += [(i, top(i + 1), web) for i in range(panels // 2, panels - 1)]
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return {
        "nodes.txt": "%d\n" % (len(nodes) - 1) + "".join(
            "%d %r %r\n" % (k, x * c - y * s, x * s + y * c) for k, (x, y) in enumerate(nodes)),
        "members.txt": "%d\n" % (len(bars) - 1) + "".join(
            "%d %d %d %r\n" % (k, a, b, ea) for k, (a, b, ea) in enumerate(bars)),
        "loads.txt": "".join("%d 1 -1\n" % i for i in range(1, panels)) + "-1\n",
        "supports.txt": "0 0\n0 1\n%d 0\n%d 1\n-1\n" % (panels, panels),
    }


class Honesty(unittest.TestCase):
    """The report's own equilibrium check: a result it cannot balance is a warning and exit 3,
    beside a sound twin that stays silent and exits 0."""

    CASES = (
        # name, inputs, a warning that must be there (None: "Warnings: none")
        ("triangle", TRIANGLE, None),
        ("triangle under -1.7e308", dict(TRIANGLE, **{"loads.txt": "2 1 -1.7e308\n-1\n"}),
         "are not finite numbers, though every displacement and member force is"),
        ("node one unit off a line", on_line(), "the reactions do not balance the loads"),
        ("node lifted well off the line", on_line(y2="4", y4="4.5"), None),
        ("node exactly on the line", on_line(y2="4"), "mechanism"),
        ("sway frame", SWAY, "mechanism"),
    )

    def test_warns_and_exits_3_or_stays_silent(self):
        for name, files, warning in self.CASES:
            with self.subTest(name), Folder(files) as f:
                text = f.report()
                doc = f.json(status=0 if warning is None else 3)
            if warning is None:
                self.assertEqual(text.returncode, 0, text.stderr)
                self.assertIn("\nWarnings: none\n", text.stdout)
                self.assertEqual((doc["warnings"], doc["non_finite_numbers_as_null"]), ([], 0))
                continue
            self.assertEqual(text.returncode, 3, text.stderr)
            self.assertTrue(any(warning in w for w in doc["warnings"]), doc["warnings"])
            self.assertIn(warning, text.stdout)
            self.assertIn("planetruss-report: warning: ", text.stderr)
            if "balance" in warning:
                e = doc["equilibrium"]
                message = next(w for w in doc["warnings"] if warning in w)
                self.assertGreater(max(abs(e["sum_x"]), abs(e["sum_y"]), e["largest_residual"]),
                                   1e-6 * e["largest_load"])
                for figure in (e["sum_x"], e["sum_y"], e["largest_residual"]):
                    self.assertIn("%g" % figure, message)

    def test_one_verdict_at_every_angle(self):
        """The balance allows the rounding the solve is entitled to: chords 1e8 times stiffer
        than the web keep a residual above a millionth of the load when turned, yet within
        the condition number times the unit roundoff; 1e9 times is nearly singular at every
        angle."""
        residuals = []
        for ratio, status in ((1e8, 0), (1e9, 3)):
            for angle in (0, 17, 45, 63, 90):
                with self.subTest(ratio=ratio, angle=angle), \
                        Folder(stiff_chord_pratt(angle, ratio)) as f:
                    doc = f.json(status=status)
                    if status == 0:
                        self.assertEqual(doc["warnings"], [])
                        e = doc["equilibrium"]
                        residuals.append(e["largest_residual"] / e["largest_load"])
                    else:
                        self.assertIn("nearly singular", doc["warnings"][0])
                    planetruss = subprocess.run([PLANETRUSS], cwd=f.path, capture_output=True,
                                                text=True)
                    self.assertEqual(planetruss.stderr == "", status == 0)
        self.assertGreater(max(residuals), 1e-6)

    def test_planetruss_keeps_its_exit_status(self):
        with Folder(SWAY) as f:
            self.assertEqual(subprocess.run([PLANETRUSS], cwd=f.path, capture_output=True)
                             .returncode, 0)

    def test_mechanism_tables_say_not_defined(self):
        with Folder(SWAY) as f:
            text = f.report().stdout
        self.assertNotIn("nan", text)
        tables = text[text.index("Reactions"):text.index("Warnings")]
        self.assertEqual(tables.count("not defined"), 3 + 4)  # 3 reactions, 2 sums, moment, residual
        self.assertIn("node 2 in x: 1\n", text)

    def test_mechanism_picture_line_says_what_is_drawn(self):
        with Folder(SWAY) as f:
            for args, said in (((), "(the mechanism's motion drawn instead of the deflection)"),
                               (("--magnify", "0"), "(the mechanism's motion not drawn)")):
                self.assertIn("Picture: report.svg " + said, f.report(*args).stdout)


class Streams(unittest.TestCase):
    def test_full_standard_output_is_exit_1(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with Folder(TRIANGLE) as f, open("/dev/full", "w") as full:
            for args in ((), ("--json",)):
                run = subprocess.run([REPORT, *args], cwd=f.path, stdout=full,
                                     stderr=subprocess.PIPE, text=True)
                self.assertEqual(run.returncode, 1)
                self.assertIn("planetruss-report: standard output: cannot be written", run.stderr)

    def test_folder_errors_name_the_folder(self):
        with Folder(TRIANGLE) as f:
            for folder, message in ((f.file("none"), ": no such folder"),
                                    (f.file("members.txt"), ": not a folder"),
                                    (f.file("members.txt/x"), ": no such folder")):
                with self.subTest(folder):
                    run = f.report(folder)
                    self.assertEqual((run.returncode, run.stdout), (1, ""))
                    self.assertEqual(run.stderr, "planetruss-report: " + folder + message + "\n")

    def test_json_folder_is_the_heading_and_keeps_control_characters(self):
        with Folder({}) as f:
            for name in ("plain", "tab\there", "unit\x1fseparator"):
                with self.subTest(repr(name)):
                    os.mkdir(f.file(name))
                    for input_name, text in TRIANGLE.items():
                        with open(os.path.join(f.file(name), input_name), "w") as out:
                            out.write(text)
                    doc = f.json("./" + name + "/")
                    self.assertEqual(doc["folder"], os.path.join(f.path, name))
                    heading = f.report(name).stdout.splitlines()[0]
                    self.assertEqual(heading, "planetruss-report %s: %s" % (
                        doc["version"], doc["folder"].replace("\t", " ").replace("\x1f", " ")))

    def test_tensions_file_that_is_not_a_small_regular_file_differs(self):
        def fifo(path):
            os.mkfifo(path)

        def zero(path):
            os.symlink("/dev/zero", path)

        def huge(path):
            with open(path, "wb") as out:
                out.truncate(1 << 34)  # sparse where the file system allows

        for make in (fifo, zero, huge):
            with self.subTest(make.__name__), Folder(TRIANGLE) as f:
                make(f.file("MemberTensions.txt"))
                run = f.report("--json", timeout=10)
                self.assertEqual(run.returncode, 0, run.stderr)
                doc = json.loads(run.stdout)
                self.assertEqual((doc["tensions_file"], doc["run_planetruss_again"]),
                                 ("differs", True))
                self.assertIn("cannot be compared", doc["tensions_sentence"])


class Links(unittest.TestCase):
    def test_picture_replaces_a_link_and_never_writes_through_it(self):
        with tempfile.TemporaryDirectory() as elsewhere:
            outside = os.path.join(elsewhere, "outside.txt")
            for kind, target in (("symlink", "members.txt"), ("symlink", "structure.dxf"),
                                 ("symlink", outside), ("hard link", "nodes.txt"),
                                 ("hard link", outside)):
                with self.subTest(kind=kind, target=target), Folder(TRIANGLE) as f:
                    f.planetruss()
                    with open(outside, "w") as out:
                        out.write("not the picture\n")
                    target = f.file(target) if target != outside else outside
                    with open(target, "rb") as t:
                        before = t.read()
                    (os.symlink if kind == "symlink" else os.link)(target, f.file("report.svg"))
                    self.assertEqual(f.report().returncode, 0)
                    with open(target, "rb") as t:
                        self.assertEqual(t.read(), before)
                    picture = os.lstat(f.file("report.svg"))
                    self.assertTrue(stat.S_ISREG(picture.st_mode))
                    self.assertEqual(picture.st_nlink, 1)
                    self.assertIn(b"<svg", f.read("report.svg"))
                    self.assertEqual(sorted(os.listdir(f.path)), sorted(
                        INPUTS + ("MemberTensions.txt", "structure.dxf", "report.svg")))


class LeavesFilesAlone(unittest.TestCase):
    def test_inputs_and_outputs_are_byte_unchanged(self):
        with Folder(example("howe-roof")) as f:
            f.planetruss()
            names = INPUTS + ("MemberTensions.txt", "structure.dxf")
            before = {n: (f.read(n), os.stat(f.file(n)).st_mtime_ns) for n in names}
            for args in ((), ("--json",), ("--output", "other", "--magnify", "10")):
                self.assertEqual(f.report(*args).returncode, 0)
            self.assertEqual({n: (f.read(n), os.stat(f.file(n)).st_mtime_ns) for n in names},
                             before)
            self.assertEqual(sorted(os.listdir(f.path)),
                             sorted(names + ("report.svg", "other.svg")))

    def test_no_planetruss_output_is_created(self):
        with Folder(TRIANGLE) as f, tempfile.TemporaryDirectory() as elsewhere:
            self.assertEqual(f.report(f.path, cwd=elsewhere).returncode, 0)
            self.assertEqual(os.listdir(elsewhere), [])
            self.assertEqual(sorted(os.listdir(f.path)), sorted(INPUTS + ("report.svg",)))


class Mechanism(unittest.TestCase):
    def test_report_names_the_moving_nodes(self):
        with Folder(SWAY) as f:
            doc = f.json(status=3)
            text = f.report().stdout
        self.assertIsNotNone(doc["mechanism"], "the analysis found no mechanism")
        self.assertEqual(sorted((m["node"], m["direction"]) for m in doc["mechanism"]["moves"]),
                         [(2, "x"), (3, "x")])
        self.assertIn("node 2 in x", text)
        self.assertIn("node 3 in x", text)
        self.assertTrue(any("mechanism" in w for w in doc["warnings"]))


class Usage(unittest.TestCase):
    def test_bad_usage_exits_2(self):
        with Folder(TRIANGLE) as f:
            for args in (["--bogus"], [".", "."], ["--magnify", "x"], ["--magnify", "-1"],
                         ["--magnify"], ["--output", "a/b"], ["--output", ""], ["--json=1"]):
                with self.subTest(args=args):
                    run = f.report(*args)
                    self.assertEqual(run.returncode, 2)
                    self.assertEqual(run.stdout, "")
                    self.assertTrue(run.stderr.startswith("planetruss-report: "))
            self.assertEqual(sorted(os.listdir(f.path)), sorted(INPUTS))

    def test_help_and_version(self):
        with Folder({}) as f:
            for arg in ("--help", "--version"):
                run = f.report(arg)
                self.assertEqual(run.returncode, 0)
                self.assertIn("planetruss-report", run.stdout)
            self.assertEqual(os.listdir(f.path), [])


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) > 1 else 2)
    PLANETRUSS, REPORT, EXAMPLES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=1)
