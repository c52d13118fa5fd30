#!/usr/bin/python3
"""Mechanisms of strips whose rigidities spread over twelve orders of magnitude: the node and
direction that planetruss names, and the count of the others that move with it, against the
null vector of the stiffness matrix from an eigen-solve in 60 digits (mpmath).

Usage: soundness_reference_test.py PLANETRUSS
"""
import os
import random
import re
import subprocess
import sys
import tempfile

try:
    import mpmath as mp
except ImportError:
    print("skipped: mpmath is missing (Debian's python3-mpmath)")
    sys.exit(77)


def strip(columns, seed, split):
    """A strip of panels with jittered nodes and rigidities 1..1e12; a diagonal cut out, or a
    top bar split at its middle by a node that only the two halves hold."""
    rnd = random.Random(seed)
    nodes = {}
    for c in range(columns):
        nodes[2 * c] = (2.0 * c + rnd.uniform(-0.3, 0.3), rnd.uniform(-0.3, 0.3))
        nodes[2 * c + 1] = (2.0 * c + rnd.uniform(-0.3, 0.3), 2 + rnd.uniform(-0.3, 0.3))
    bars = [(0, 1)]
    for c in range(columns - 1):
        bars += [(2 * c, 2 * c + 2), (2 * c + 1, 2 * c + 3), (2 * c + 2, 2 * c + 3), (2 * c, 2 * c + 3)]
    if split:
        k, a, b = 2 * columns, 2 * (columns // 2) + 1, 2 * (columns // 2) + 3
        nodes[k] = ((nodes[a][0] + nodes[b][0]) / 2, (nodes[a][1] + nodes[b][1]) / 2)
        i = bars.index((a, b))
        bars[i] = (a, k)
        bars.append((k, b))
    else:
        del bars[4 * (seed % (columns - 1)) + 4]
    members = [(a, b, 10.0 ** rnd.uniform(0, 12)) for a, b in bars]
    return members, nodes, {(0, 0), (0, 1), (2 * columns - 2, 1)}


def null_vector(members, nodes, supports):
    mp.mp.dps = 60
    n = 2 * len(nodes)
    K = mp.zeros(n, n)
    for a, b, ea in members:
        d = [mp.mpf(nodes[b][k]) - mp.mpf(nodes[a][k]) for k in range(2)]
        length = mp.sqrt(d[0] ** 2 + d[1] ** 2)
        for i in range(2):
            for j in range(2):
                s = mp.mpf(ea) / length ** 3 * d[i] * d[j]
                for e, p in enumerate((a, b)):
                    for f, q in enumerate((a, b)):
                        K[2 * p + i, 2 * q + j] += s if e == f else -s
    for node, direction in supports:
        r = 2 * node + direction
        for c in range(n):
            K[r, c] = K[c, r] = 0
        K[r, r] = 1
    values, vectors = mp.eigsy(K)
    i = min(range(n), key=lambda k: abs(values[k]))
    v = [abs(vectors[r, i]) for r in range(n)]
    return [float(x / max(v)) for x in v]


def run(binary, members, nodes, supports):
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, "members.txt"), "w") as f:
        f.write("%d\n" % (len(members) - 1))
        f.writelines("%d %d %d %r\n" % (m, a, b, ea) for m, (a, b, ea) in enumerate(members))
    with open(os.path.join(folder, "nodes.txt"), "w") as f:
        f.write("%d\n" % (len(nodes) - 1))
        f.writelines("%d %r %r\n" % (k, p[0], p[1]) for k, p in sorted(nodes.items()))
    with open(os.path.join(folder, "loads.txt"), "w") as f:
        f.write("3 1 -1\n-1\n")
    with open(os.path.join(folder, "supports.txt"), "w") as f:
        f.write("".join("%d %d\n" % s for s in sorted(supports)) + "-1\n")
    return subprocess.run([os.path.abspath(binary)], cwd=folder, capture_output=True, text=True).stderr


def main():
    failures = 0
    for split in (False, True):
        for seed in range(1, 7):
            members, nodes, supports = strip(8, seed, split)
            err = run(sys.argv[1], members, nodes, supports)
            said = re.search(r"mechanism: node (\d+) can move in ([xy])(?: \(and (\d+) other)?", err)
            v = null_vector(members, nodes, supports)
            largest = max(range(len(v)), key=lambda d: v[d])
            case = "%s seed %d" % ("split bar" if split else "cut diagonal", seed)
            if not said:
                print("FAIL %s: no mechanism named: %s" % (case, err))
                failures += 1
                continue
            dof = 2 * int(said.group(1)) + "xy".index(said.group(2))
            others = int(said.group(3) or 0)
            # Components near the threshold may fall either side of it.
            low = sum(1 for x in v if x >= 2e-3) - 1
            high = sum(1 for x in v if x >= 0.5e-3) - 1
            if v[dof] < 0.999 * v[largest] or not low <= others <= high:
                print("FAIL %s: named dof %d (%.3g of the largest) and %d others; the null vector "
                      "moves dof %d most and %d..%d others" % (case, dof, v[dof], others, largest,
                                                               low, high))
                failures += 1
            else:
                print("ok %s: dof %d and %d others" % (case, dof, others))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
