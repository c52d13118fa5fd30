#!/usr/bin/env python3
"""Nothing on top of anything in planetruss-report's force pictures: no load or reaction arrow
crosses another arrow, lies along it, or crosses a member (but at its own node), no force label
lies on a member other than its own, the deflected shape strikes no node number, and everything
is within the page. The pictures of the examples, long bridges, wind along a top chord and a
study's cases, read as geometry from the SVG.

Usage: report_geometry_test.py PLANETRUSS_REPORT EXAMPLES_DIR TOOLS_DIR
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def matrix_of(transform):
    """The affine matrix (a, b, c, d, e, f) of an SVG transform of translate and rotate."""
    m = (1, 0, 0, 1, 0, 0)
    for kind, args in re.findall(r"(translate|rotate)\(([^)]*)\)", transform or ""):
        v = [float(t) for t in args.replace(",", " ").split()]
        if kind == "translate":
            step = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        else:
            r = math.radians(v[0])
            step = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0, 0)
        m = multiply(m, step)
    return m


def multiply(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return (a * x + c * y + e, b * x + d * y + f)


def walk(element, m=(1, 0, 0, 1, 0, 0), inherited=None):
    """Each element with its matrix and the nearest group's class and data attributes."""
    m = multiply(m, matrix_of(element.get("transform")))
    own = dict(inherited or {})
    for key in ("class", "data-member", "data-node"):
        if element.get(key) is not None and element.tag == SVG + "g":
            own[key] = element.get(key)
    yield element, m, own
    for child in element:
        yield from walk(child, m, own)


def crosses(p, q, r, s):
    """Whether segments pq and rs cross at a point inside both (touching ends do not count)."""
    def side(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2, d3, d4 = side(r, s, p), side(r, s, q), side(p, q, r), side(p, q, s)
    return d1 * d2 < 0 and d3 * d4 < 0


def overlaps_along(p, q, r, s):
    """Whether two segments lie on one line and share a stretch of it: arrows on top of each
    other."""
    def cross(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    length = math.hypot(q[0] - p[0], q[1] - p[1])
    if length == 0 or abs(cross(p, q, r)) > length or abs(cross(p, q, s)) > length:
        return False
    u = ((q[0] - p[0]) / length, (q[1] - p[1]) / length)
    a, b = sorted(((r[0] - p[0]) * u[0] + (r[1] - p[1]) * u[1],
                   (s[0] - p[0]) * u[0] + (s[1] - p[1]) * u[1]))
    return min(b, length) - max(a, 0) > 1


def box_corners(m, hw, hh):
    return [apply(m, x, y) for x, y in ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh))]


def box_hits_segment(corners, p, q):
    """Whether a segment crosses the box's outline or lies inside it."""
    for i in range(4):
        if crosses(corners[i], corners[(i + 1) % 4], p, q):
            return True
    return inside(corners, p) and inside(corners, q)


def inside(corners, p):
    sign = None
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        s = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
        if sign is None:
            sign = s > 0
        elif (s > 0) != sign:
            return False
    return True


class Picture:
    def __init__(self, path):
        self.root = ET.parse(path).getroot()
        self.view = [float(v) for v in self.root.get("viewBox").split()]
        self.members, self.arrows, self.labels, self.points = {}, [], [], []
        self.numbers, self.deflected = [], []
        for e, m, group in walk(self.root):
            cls = e.get("class") or group.get("class")
            if e.tag == SVG + "line":
                p = apply(m, float(e.get("x1")), float(e.get("y1")))
                q = apply(m, float(e.get("x2")), float(e.get("y2")))
                self.points += [p, q]
                member = e.get("data-member") or group.get("data-member")
                if e.get("class") == "deflected":
                    self.deflected.append((p, q))
                elif cls in ("tension", "compression", "zero") and member is not None:
                    self.members.setdefault(int(member), (p, q))
                elif group.get("class") in ("load", "reaction"):
                    self.arrows.append((int(group["data-node"]), group["class"], p, q))
            elif e.tag == SVG + "text" and e.get("class") == "node-number":
                size = float(group_size(self.root, e) or 18)
                hw = 0.5 * 0.6 * size * len("".join(e.itertext()))
                self.numbers.append((e.text, box_corners(m, hw, 0.3 * size)))
            elif e.tag == SVG + "text" and e.get("class") == "force":
                size = float(e.get("font-size") or group_size(self.root, e) or 19)
                hw = 0.5 * 0.55 * size * len("".join(e.itertext()))
                self.labels.append((int(e.get("data-member")), e.text,
                                    box_corners(m, hw, 0.3 * size)))

    def member_nodes(self):
        return self.members


def group_size(root, text):
    for g in root.iter(SVG + "g"):
        if text in list(g):
            return g.get("font-size")
    return None


def near(a, b, tolerance):
    return math.hypot(a[0] - b[0], a[1] - b[1]) <= tolerance


def check_picture(name, path, ends):
    """`ends` maps a member to its two nodes, for the arrows that meet their own node."""
    d = Picture(path)
    x0, y0, w, h = d.view
    outside = [p for p in d.points if not (x0 - 1 <= p[0] <= x0 + w + 1 and
                                           y0 - 1 <= p[1] <= y0 + h + 1)]
    check(not outside, "%s: %d points outside the page, e.g. %s" % (name, len(outside),
                                                                    outside[:2]))
    for i, (node, kind, p, q) in enumerate(d.arrows):
        for node2, kind2, r, s in d.arrows[i + 1:]:
            check(not crosses(p, q, r, s) and not overlaps_along(p, q, r, s),
                  "%s: the %s arrow of node %d crosses the %s arrow of node %d" % (
                      name, kind, node, kind2, node2))
        for member, (r, s) in d.members.items():
            if node in ends[member]:
                continue
            check(not crosses(p, q, r, s), "%s: the %s arrow of node %d crosses member %d" % (
                name, kind, node, member))
    on = []
    for member, text, corners in d.labels:
        for other, (p, q) in d.members.items():
            if other != member and box_hits_segment(corners, p, q):
                on.append((member, text, other))
    check(not on, "%s: %d force labels lie on other members: %s" % (name, len(on), on[:4]))
    struck = [text for text, corners in d.numbers
              if any(box_hits_segment(corners, p, q) for p, q in d.deflected)]
    check(not struck, "%s: the deflected shape strikes node numbers %s" % (name, struck[:6]))
    return len(d.labels)


def run(report, folder, args, name):
    out = subprocess.run([report, "--json", *args, folder], capture_output=True, text=True,
                         timeout=60)
    check(out.returncode in (0, 3), "%s: exit %d %s" % (name, out.returncode, out.stderr))
    import json
    doc = json.loads(out.stdout)
    return {m["member"]: (m["end0"], m["end1"]) if "end0" in m else tuple(m["ends"])
            for m in doc["members"]}


def main():
    report, examples, tools = sys.argv[1:4]
    scratch = tempfile.mkdtemp(prefix="planetruss-geometry-test-")
    try:
        folders = []
        for example in sorted(os.listdir(examples)):
            target = os.path.join(scratch, example)
            os.mkdir(target)
            for name in os.listdir(os.path.join(examples, example)):
                if name.endswith(".txt") and not name.startswith("expected"):
                    shutil.copy(os.path.join(examples, example, name), target)
            folders.append((example, target, ()))
        for panels in (20, 40):
            target = os.path.join(scratch, "pratt-%d" % panels)
            os.mkdir(target)
            subprocess.run([sys.executable, os.path.join(tools, "pratt_truss.py"), str(panels),
                            target], check=True, stdout=subprocess.DEVNULL)
            folders.append(("pratt-%d" % panels, target, ()))
        road = os.path.join(scratch, "road-bridge")
        # Wind on the top chord: horizontal loads along it, set off from it and each other.
        wind = os.path.join(scratch, "wind")
        os.mkdir(wind)
        for name in ("members.txt", "nodes.txt", "supports.txt"):
            shutil.copy(os.path.join(road, name), wind)
        with open(os.path.join(wind, "loads.txt"), "w") as f:
            f.write("".join("%d 0 10\n" % n for n in range(9, 16)) + "-1\n")
        folders.append(("wind on the top chord", wind, ()))
        folders.append(("road-bridge study", road,
                        ("--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt",
                         "--combination", "ULS=1.35*dead+1.35*vehicle")))
        labels = 0
        for name, folder, args in folders:
            ends = run(report, folder, args, name)
            for svg in sorted(f for f in os.listdir(folder) if f.endswith(".svg")):
                labels += check_picture("%s %s" % (name, svg), os.path.join(folder, svg), ends)
        check(labels > 500, "only %d labels were checked" % labels)
        print("%d force labels checked" % labels)
    finally:
        shutil.rmtree(scratch)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
