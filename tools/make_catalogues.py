#!/usr/bin/env python3
"""Writes catalogues/chs.txt and catalogues/shs.txt: the hot-finished circular and square
hollow sections of the standard series, in S355, with A and I worked out from the dimensions.

Usage: tools/make_catalogues.py [FOLDER]   (default: the catalogues folder of the source tree)
"""
import math
import os
import sys

# Outside diameters and wall thicknesses of the circular series, in mm.
CHS = {
    48.3: (3.2, 4, 5), 60.3: (3.2, 4, 5), 76.1: (3.2, 4, 5, 6.3), 88.9: (3.2, 4, 5, 6.3),
    114.3: (3.6, 4, 5, 6.3, 8), 139.7: (4, 5, 6.3, 8, 10), 168.3: (4, 5, 6.3, 8, 10, 12.5),
    193.7: (5, 6.3, 8, 10, 12.5), 219.1: (5, 6.3, 8, 10, 12.5, 16),
    244.5: (6.3, 8, 10, 12.5, 16), 273: (6.3, 8, 10, 12.5, 16, 20),
    323.9: (6.3, 8, 10, 12.5, 16, 20, 25), 355.6: (8, 10, 12.5, 16, 20, 25),
    406.4: (8, 10, 12.5, 16, 20, 25, 30), 457: (10, 12.5, 16, 20, 25, 30, 40),
    508: (10, 12.5, 16, 20, 25, 30, 40),
}
# Outside widths and wall thicknesses of the square series, in mm.
SHS = {
    40: (3, 4), 50: (3, 4, 5), 60: (3, 4, 5, 6.3), 70: (4, 5, 6.3), 80: (4, 5, 6.3, 8),
    90: (4, 5, 6.3, 8), 100: (4, 5, 6.3, 8, 10), 120: (5, 6.3, 8, 10, 12.5),
    140: (5, 6.3, 8, 10, 12.5), 150: (5, 6.3, 8, 10, 12.5, 16), 160: (6.3, 8, 10, 12.5, 16),
    180: (6.3, 8, 10, 12.5, 16), 200: (6.3, 8, 10, 12.5, 16), 250: (8, 10, 12.5, 16),
    300: (10, 12.5, 16), 350: (10, 12.5, 16), 400: (10, 12.5, 16, 20),
}

WEIGHT = 7850 * 9.80665e-9  # N/mm^3: 7850 kg/m^3 under standard gravity

HEADER = """\
# {title}
# Hot-finished, S355 (EN 10210): fy 355 N/mm2 for t <= 16 mm and 345 N/mm2 for 16 < t <= 40 mm,
# E 210000 N/mm2, weight density 7850 kg/m3 x 9.80665 m/s2 = 7.69822025e-5 N/mm3; buckling curve a
# (hot-finished hollow sections). Units N and mm: A in mm2, I in mm4.
{formulas}
units N,mm
material S355 E=210000 fy=355 density={weight:.9g}
material S355t40 E=210000 fy=345 density={weight:.9g}
"""

CHS_FORMULAS = """\
# A and I from the outside diameter D and the wall thickness t:
#   A = pi/4 (D^2 - (D - 2t)^2),  I = pi/64 (D^4 - (D - 2t)^4)."""

SHS_FORMULAS = """\
# A and I from the outside width B and the wall thickness t, with the corners rounded to an
# outside radius ro = 1.5t and an inside radius ri = t. A solid square of side b with corners of
# radius r has, with c = b/2 - r (the centre of a corner's arc from the axis),
#   A(b, r) = b^2 - (4 - pi) r^2,
#   I(b, r) = b^4/12 - 4 [r((c + r)^3 - c^3)/3 - (pi r^2 c^2/4 + 2 r^3 c/3 + pi r^4/16)],
# the bracket being a corner's square r x r less its quarter disc, by y^2 over its area; the
# section is the outside less the inside: A = A(B, ro) - A(B - 2t, ri),
#   I = I(B, ro) - I(B - 2t, ri)."""


def chs(d, t):
    return math.pi / 4 * (d * d - (d - 2 * t) ** 2), math.pi / 64 * (d ** 4 - (d - 2 * t) ** 4)


def rounded_square(b, r):
    c = b / 2 - r
    corner = r * ((c + r) ** 3 - c ** 3) / 3 - (math.pi * r * r * c * c / 4 + 2 * r ** 3 * c / 3
                                                 + math.pi * r ** 4 / 16)
    return b * b - (4 - math.pi) * r * r, b ** 4 / 12 - 4 * corner


def shs(b, t):
    outer, inner = rounded_square(b, 1.5 * t), rounded_square(b - 2 * t, t)
    return outer[0] - inner[0], outer[1] - inner[1]


def number(v):
    return ("%g" % v) if v == int(v) or len("%g" % v) < 6 else repr(v)


def write(path, title, formulas, kind, key, series, properties):
    lines = [HEADER.format(title=title, formulas=formulas, weight=WEIGHT)]
    for size, thicknesses in series.items():
        for t in thicknesses:
            area, inertia = properties(size, t)
            name = "%s%sx%s" % (kind, number(size), number(t)) if kind == "CHS" else \
                "%s%sx%sx%s" % (kind, number(size), number(size), number(t))
            lines.append("section %s %s=%s t=%s A=%.9g I=%.9g material=%s curve=a\n" % (
                name, key, number(size), number(t), area, inertia,
                "S355" if t <= 16 else "S355t40"))
    with open(path, "w") as out:
        out.write("".join(lines))


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0)
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "catalogues")
    write(os.path.join(folder, "chs.txt"), "Circular hollow sections", CHS_FORMULAS, "CHS", "D",
          CHS, chs)
    write(os.path.join(folder, "shs.txt"), "Square hollow sections", SHS_FORMULAS, "SHS", "B",
          SHS, shs)
