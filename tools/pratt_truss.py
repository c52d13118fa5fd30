#!/usr/bin/env python3
"""Write the four input files of a Pratt truss on a pin and a roller.

Usage: pratt_truss.py PANELS [FOLDER]

PANELS panels of 2 m, 3 m deep, steel bars of EA = 2000 MN, 0.05 MN at every inner bottom
node but one a third of the way along, which carries a vehicle of 0.3 MN; units MN and m. The end panels and the middle panel are cross-braced. With 49 panels the
truss has 100 nodes and 200 members, the most the program takes.
"""
import sys

if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
    print(__doc__.strip())
    sys.exit(0)

import os


def pratt(panels):
    columns = panels + 1
    nodes = [(c, 2.0 * c, 0.0) for c in range(columns)]
    nodes += [(columns + c, 2.0 * c, 3.0) for c in range(columns)]
    bottom = lambda c: c
    top = lambda c: columns + c
    bars = [(bottom(c), bottom(c + 1)) for c in range(panels)]
    bars += [(top(c), top(c + 1)) for c in range(panels)]
    bars += [(bottom(c), top(c)) for c in range(columns)]
    for c in range(panels):
        # Diagonals run down towards mid-span, so that they carry tension.
        if 2 * c + 1 < panels:
            bars.append((top(c), bottom(c + 1)))
        else:
            bars.append((bottom(c), top(c + 1)))
    for c in sorted({0, panels // 2, panels - 1}):
        if 2 * c + 1 < panels:
            bars.append((bottom(c), top(c + 1)))
        else:
            bars.append((top(c), bottom(c + 1)))
    # A heavy vehicle off mid-span, so that no panel is free of shear.
    loads = [(bottom(c), 1, -0.3 if c == panels // 3 else -0.05) for c in range(1, panels)]
    supports = [(bottom(0), 0), (bottom(0), 1), (bottom(panels), 1)]
    return nodes, bars, loads, supports


def write(folder, nodes, bars, loads, supports):
    with open(os.path.join(folder, "nodes.txt"), "w") as f:
        f.write(f"{len(nodes) - 1}\n")
        f.writelines(f"{n} {x:g} {y:g}\n" for n, x, y in nodes)
    with open(os.path.join(folder, "members.txt"), "w") as f:
        f.write(f"{len(bars) - 1}\n")
        f.writelines(f"{m} {a} {b} 2000\n" for m, (a, b) in enumerate(bars))
    with open(os.path.join(folder, "loads.txt"), "w") as f:
        f.writelines(f"{n} {d} {p:g}\n" for n, d, p in loads)
        f.write("-1\n")
    with open(os.path.join(folder, "supports.txt"), "w") as f:
        f.writelines(f"{n} {d}\n" for n, d in supports)
        f.write("-1\n")


if __name__ == "__main__":
    write(sys.argv[2] if len(sys.argv) > 2 else ".", *pratt(int(sys.argv[1])))
