#!/usr/bin/env python3
"""The shipped catalogues of hollow sections: every line a section whose A and I follow from
its dimensions (worked out here a second way, the square's outlines as fine polygons), a few of
them against published tables of hot-finished sections, fy by wall thickness and curve a.

Usage: catalogues_test.py CATALOGUES_DIR
"""
import math
import os
import sys
import unittest

FOLDER = None


def sections(name):
    """The header lines and the sections of a catalogue, each a dict of its keys."""
    header, found = [], {}
    with open(os.path.join(FOLDER, name)) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words and words[0] == "section":
                found[words[1]] = {k: v for k, v in (w.split("=") for w in words[2:])}
            elif words:
                header.append(words)
    return header, found


def chs(d, t):
    inside = d - 2 * t
    return math.pi * (d * d - inside * inside) / 4, math.pi * (d ** 4 - inside ** 4) / 64


def outline(b, r, steps=2000):
    """The outline of a square of side b with corners of radius r, anticlockwise, as a polygon
    with `steps` sides to each corner's arc."""
    c = b / 2 - r
    points = []
    for k, (sx, sy) in enumerate(((1, 1), (-1, 1), (-1, -1), (1, -1))):
        for i in range(steps + 1):
            angle = (k + i / steps) * math.pi / 2
            points.append((sx * c + r * math.cos(angle), sy * c + r * math.sin(angle)))
    return points


def polygon(points):
    """Area and second moment about the x axis of a polygon, by Green's theorem."""
    area = inertia = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        cross = x0 * y1 - x1 * y0
        area += cross / 2
        inertia += cross * (y0 * y0 + y0 * y1 + y1 * y1) / 12
    return area, inertia


def shs(b, t):
    """The outline of outside radius 1.5t less the inside of radius t, as fine polygons."""
    outer, inner = polygon(outline(b, 1.5 * t)), polygon(outline(b - 2 * t, t))
    return outer[0] - inner[0], outer[1] - inner[1]


class Catalogues(unittest.TestCase):
    def test_every_section_from_its_dimensions(self):
        for name, key, properties in (("chs.txt", "D", chs), ("shs.txt", "B", shs)):
            header, found = sections(name)
            self.assertEqual(header[0], ["units", "N,mm"])
            materials = {w[1]: dict(x.split("=") for x in w[2:]) for w in header
                         if w[0] == "material"}
            self.assertGreater(len(found), 50)
            for section, keys in found.items():
                size, t = float(keys[key]), float(keys["t"])
                area, inertia = properties(size, t)
                self.assertAlmostEqual(float(keys["A"]) / area, 1, delta=1e-7, msg=section)
                self.assertAlmostEqual(float(keys["I"]) / inertia, 1, delta=1e-7, msg=section)
                self.assertEqual(keys["curve"], "a")
                material = materials[keys["material"]]
                self.assertEqual(float(material["fy"]), 355 if t <= 16 else 345, section)
                self.assertLessEqual(t, 40)
                self.assertEqual((material["E"], material["density"]), ("210000", "7.69822025e-05"))

    def test_published_values(self):
        # Hot-finished sections (EN 10210-2 tables): A in cm2 to 0.1,
        # I in cm4 to the tables' 3 or 4 digits.
        # (SHS 100x100x5 of 271 cm4 is the cold-formed section, whose outside corner is 2t.)
        for name, section, area, inertia, digits in (
                ("chs.txt", "CHS168.3x8", 40.3, 1297, 4), ("chs.txt", "CHS114.3x5", 17.2, 257, 3),
                ("chs.txt", "CHS273x10", 82.6, 7154, 4), ("shs.txt", "SHS100x100x5", 18.7, 279, 3),
                ("shs.txt", "SHS200x200x10", 74.9, 4470, 3)):
            keys = sections(name)[1][section]
            self.assertEqual(round(float(keys["A"]) / 100, 1), area, section)
            self.assertEqual(float("%.*g" % (digits, float(keys["I"]) / 1e4)), inertia, section)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    FOLDER = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=1)
