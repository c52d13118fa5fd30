#!/usr/bin/python3
"""The drawings of the examples, read back by a real DXF reader (ezdxf).

Usage: dxf_reader_test.py PLANETRUSS EXAMPLES_FOLDER

For every example: the program runs in a scratch copy, ezdxf reads "structure.dxf", its auditor
must find no error, the entities per type, layer and colour must be as many as the model says,
and the undeflected geometry must stand where the node file puts it. Exits 77 (skipped) where
ezdxf is not installed.
"""
import sys

if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
    print(__doc__.strip())
    sys.exit(0)

import collections
import math
import os
import shutil
import subprocess
import tempfile

try:
    import ezdxf
except ImportError:
    print("SKIPPED: ezdxf is not installed (Debian package python3-ezdxf)")
    sys.exit(77)


def tokens(path):
    with open(path) as f:
        return f.read().split()


def read_model(folder):
    """Nodes, members and drawn loads of a well-formed example, read as the program reads them."""
    t = tokens(os.path.join(folder, "nodes.txt"))
    nodes = {int(t[1 + 3 * i]): (float(t[2 + 3 * i]), float(t[3 + 3 * i]))
             for i in range(int(t[0]) + 1)}
    t = tokens(os.path.join(folder, "members.txt"))
    members = {int(t[1 + 4 * i]): (int(t[2 + 4 * i]), int(t[3 + 4 * i]))
               for i in range(int(t[0]) + 1)}
    loads = {}
    t = tokens(os.path.join(folder, "loads.txt"))
    while int(t[0]) >= 0:
        loads[(int(t[0]), int(t[1]))] = float(t[2])
        t = t[3:]
    t = tokens(os.path.join(folder, "supports.txt"))
    while int(t[0]) >= 0:
        loads.pop((int(t[0]), int(t[1])), None)
        t = t[2:]
    return nodes, members, {k: v for k, v in loads.items() if v != 0}


def close(a, b):
    # The file holds six significant digits.
    return math.isclose(a, b, rel_tol=2e-6, abs_tol=1e-12)


def check(program, example):
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for name in ("members.txt", "nodes.txt", "loads.txt", "supports.txt"):
            shutil.copy(os.path.join(example, name), scratch)
        run = subprocess.run([program], cwd=scratch, capture_output=True, text=True)
        if run.returncode != 0 or run.stdout != "dxf file written, end of program.\n":
            return [f"run failed: {run.returncode} {run.stdout!r} {run.stderr!r}"]
        doc = ezdxf.readfile(os.path.join(scratch, "structure.dxf"))
    auditor = doc.audit()
    failures += [f"auditor: {e.message}" for e in auditor.errors]

    nodes, members, loads = read_model(example)
    entities = list(doc.modelspace())
    counts = collections.Counter((e.dxftype(), e.dxf.layer, e.dxf.color) for e in entities)
    expected = {
        ("LINE", "Undeflected", 0): len(members),
        ("LINE", "Deflected", 1): len(members),
        ("CIRCLE", "Undeflected", 0): len(nodes),
        ("CIRCLE", "Deflected", 1): len(nodes),
        ("TEXT", "Information", 0): len(members) + len(nodes),
        ("LINE", "Information", 1): len(loads),
    }
    expected = {k: v for k, v in expected.items() if v}
    if dict(counts) != expected:
        failures.append(f"entities {dict(counts)}, expected {expected}")

    lines = [e for e in entities if e.dxftype() == "LINE" and e.dxf.layer == "Undeflected"]
    for m, line in enumerate(lines):
        a, b = members[m]
        for point, node in ((line.dxf.start, a), (line.dxf.end, b)):
            if not (close(point.x, nodes[node][0]) and close(point.y, nodes[node][1])):
                failures.append(f"member {m}: end at {point}, node {node} at {nodes[node]}")
    circles = [e for e in entities if e.dxftype() == "CIRCLE" and e.dxf.layer == "Undeflected"]
    for n, circle in enumerate(circles):
        if not (close(circle.dxf.center.x, nodes[n][0]) and close(circle.dxf.center.y, nodes[n][1])
                and circle.dxf.radius == 0.025):
            failures.append(f"node {n}: circle {circle.dxf.center} r {circle.dxf.radius}")
    labels = [e for e in entities if e.dxftype() == "TEXT"]
    numbers = [int(e.dxf.text) for e in labels]
    if numbers != sorted(members) + sorted(nodes):
        failures.append(f"labels {numbers}")
    drawn = [e for e in entities if e.dxftype() == "LINE" and e.dxf.layer == "Information"]
    for line, ((n, d), p) in zip(drawn, sorted(loads.items())):
        length = (line.dxf.end - line.dxf.start)[d]
        if not close(length, p):
            failures.append(f"load at node {n} direction {d}: drawn {length}, given {p}")
    return failures


def main():
    program, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    failed = 0
    passed = 0
    for name in sorted(os.listdir(examples)):
        folder = os.path.join(examples, name)
        if not os.path.isfile(os.path.join(folder, "members.txt")):
            continue
        failures = check(program, folder)
        print(f"{'FAIL' if failures else 'ok'}: {name}")
        for f in failures[:20]:
            print(f"    {f}")
        failed += bool(failures)
        passed += not failures
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
