#!/usr/bin/env python3
"""planetruss-report's picture read by an XML parser and rendered by rsvg-convert.

Usage: report_picture_test.py PLANETRUSS_REPORT EXAMPLES_DIR

A table of trusses, each with the checks that apply to it; then the units in all three outputs
and the refusals of --output. Exits 77 (skipped) after the other checks where rsvg-convert
(Debian's librsvg2-bin) is missing.
"""
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from truss_inputs import INPUTS, SWAY, TRIANGLE

SVG = "{http://www.w3.org/2000/svg}"
POINT_MM = 25.4 / 72
failures = []
RSVG = shutil.which("rsvg-convert")


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


# --- trusses -------------------------------------------------------------------------------

def truss(nodes, members, loads, supports):
    """The four files from lists: nodes (x, y), members (a, b, EA), loads (node, dir, value),
    supports (node, dir)."""
    return {
        "nodes.txt": "%d\n" % (len(nodes) - 1) +
                     "".join("%d %r %r\n" % (i, x, y) for i, (x, y) in enumerate(nodes)),
        "members.txt": "%d\n" % (len(members) - 1) +
                       "".join("%d %d %d %r\n" % (i, a, b, ea)
                               for i, (a, b, ea) in enumerate(members)),
        "loads.txt": "".join("%d %d %r\n" % l for l in loads) + "-1\n",
        "supports.txt": "".join("%d %d\n" % s for s in supports) + "-1\n",
    }


def pratt(panels):
    """tools/pratt_truss.py's bridge."""
    sys.path.insert(0, os.path.join(os.path.dirname(EXAMPLES), "tools"))
    import pratt_truss
    nodes, bars, loads, supports = pratt_truss.pratt(panels)
    return truss([(x, y) for _, x, y in nodes], [(a, b, 2000.0) for a, b in bars], loads,
                 supports)


def warren(panels):
    """A Warren girder of equilateral panels 2 m long, a load at every inner bottom node."""
    bottom = [(2.0 * i, 0.0) for i in range(panels + 1)]
    top = [(2.0 * i + 1, 3 ** 0.5) for i in range(panels)]
    nodes = bottom + top
    members = [(i, i + 1, 20000.0) for i in range(panels)]
    members += [(panels + 1 + i, panels + 2 + i, 20000.0) for i in range(panels - 1)]
    for i in range(panels):
        members += [(i, panels + 1 + i, 20000.0), (panels + 1 + i, i + 1, 20000.0)]
    loads = [(i, 1, -0.05) for i in range(1, panels)]
    return truss(nodes, members, loads, [(0, 0), (0, 1), (panels, 1)])


def tower(storeys):
    """A braced tower 1 wide and `storeys` high, pinned at its feet, under wind at every
    storey and its own weight at the top."""
    nodes = [(x, float(s)) for s in range(storeys + 1) for x in (0.0, 1.0)]
    members = [(0, 1, 1e5)]
    for s in range(storeys):
        a, b, c, d = 2 * s, 2 * s + 1, 2 * s + 2, 2 * s + 3
        members += [(a, c, 1e5), (b, d, 1e5), (c, d, 1e5), (a, d, 1e5)]
    loads = [(2 * s, 0, 2.0) for s in range(1, storeys + 1)]
    loads += [(2 * storeys, 1, -10.0), (2 * storeys + 1, 1, -10.0)]
    return truss(nodes, members, loads, [(0, 0), (0, 1), (1, 0), (1, 1)])


def howe_in_n_and_mm():
    """The Howe roof of the examples in N and mm: coordinates times 1000, forces and EA
    times 1000."""
    files = example("howe-roof")
    n = files["nodes.txt"].split()
    nodes = [(float(n[1 + 3 * i + 1]) * 1000, float(n[1 + 3 * i + 2]) * 1000)
             for i in range(int(n[0]) + 1)]
    m = files["members.txt"].split()
    members = [(int(m[1 + 4 * i + 1]), int(m[1 + 4 * i + 2]), float(m[1 + 4 * i + 3]) * 1000)
               for i in range(int(m[0]) + 1)]
    l = files["loads.txt"].split()[:-1]
    loads = [(int(l[i]), int(l[i + 1]), float(l[i + 2]) * 1000) for i in range(0, len(l), 3)]
    s = files["supports.txt"].split()[:-1]
    supports = [(int(s[i]), int(s[i + 1])) for i in range(0, len(s), 2)]
    return truss(nodes, members, loads, supports)


# Two bars from two pins to a loaded apex.
TWO_BAR = truss([(0.0, 0.0), (4.0, 0.0), (2.0, 1.5)], [(0, 2, 1000.0), (1, 2, 1000.0)],
                [(2, 1, -10.0)], [(0, 0), (0, 1), (1, 0), (1, 1)])

# The triangle with a load of 1 at one node and 1e5 at another.
SMALL_AND_LARGE = truss([(0.0, 0.0), (4.0, 0.0), (2.0, 3.0)],
                        [(0, 1, 1000.0), (1, 2, 1000.0), (2, 0, 1000.0)],
                        [(2, 1, -1e5), (1, 0, 1.0)], [(0, 0), (0, 1), (1, 1)])

# An inclined load at the apex: x and y on one node.
INCLINED = truss([(0.0, 0.0), (4.0, 0.0), (2.0, 3.0)],
                 [(0, 1, 1000.0), (1, 2, 1000.0), (2, 0, 1000.0)],
                 [(2, 0, 3.0), (2, 1, -4.0)], [(0, 0), (0, 1), (1, 1)])

# A post and a brace: a load of (1e-5, -1) puts 1.4e-5 in the brace, member 1.
NEAR_ZERO = truss([(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)], [(0, 2, 1000.0), (1, 2, 1000.0)],
                  [(2, 0, 1e-5), (2, 1, -1.0)], [(0, 0), (0, 1), (1, 0), (1, 1)])


# Found by trying random trusses: the reaction arrows run off the sides, the truss is drawn
# smaller, and then the governing labels no longer find a place clear of the other members.
CROWDED_AFTER_SHRINK = truss(
    [(7.29, 0.101), (5.99, 0.303), (9.11, 0.0228), (5.45, 0.132), (7.62, 0.575)],
    [(0, 4, 1000.0), (0, 1, 1000.0), (1, 3, 1000.0), (1, 4, 1000.0), (1, 2, 1000.0),
     (2, 4, 1000.0), (2, 0, 1000.0), (2, 3, 1000.0), (3, 0, 1000.0), (3, 4, 1000.0)],
    [(0, 0, 0.0553), (0, 1, -20.3), (1, 0, -3.46), (1, 1, -0.0329), (4, 0, -6.91),
     (4, 1, 0.127)], [(2, 0), (2, 1), (3, 0), (3, 1)])


def scaled(files, k):
    """The truss with every coordinate times k: the same forces, displacements times k."""
    n = files["nodes.txt"].split()
    nodes = [n[0]] + [v if i % 3 == 0 else repr(float(v) * k) for i, v in enumerate(n[1:])]
    return dict(files, **{"nodes.txt": " ".join(nodes) + "\n"})


def example(name):
    files = {}
    for f in INPUTS:
        with open(os.path.join(EXAMPLES, name, f)) as text:
            files[f] = text.read()
    return files


# --- running and reading the picture -------------------------------------------------------

class Drawn:
    """One run of the report: its JSON, text report and picture. A picture of several pages
    (NAME-2.svg, ...) is read whole: root holds every page's elements, pages each page's."""

    def __init__(self, report_bin, files, args=(), picture="report.svg"):
        folder = tempfile.mkdtemp(prefix="planetruss-report-picture-")
        try:
            for name, text in files.items():
                with open(os.path.join(folder, name), "w") as out:
                    out.write(text)
            run = subprocess.run([report_bin, "--json", *args, folder], capture_output=True,
                                 text=True)
            assert run.returncode in (0, 3), run.stderr
            self.doc, self.stderr = json.loads(run.stdout), run.stderr
            self.text = subprocess.run([report_bin, *args, folder], capture_output=True,
                                       text=True).stdout
            stem = picture[:-len(".svg")]
            self.files = [picture] + sorted(
                (f for f in os.listdir(folder) if re.fullmatch(re.escape(stem) + r"-\d+\.svg", f)),
                key=lambda f: int(f[len(stem) + 1:-len(".svg")]))
            self.svgs = []
            for name in self.files:
                with open(os.path.join(folder, name), "rb") as f:
                    self.svgs.append(f.read())
        finally:
            shutil.rmtree(folder)
        self.svg = self.svgs[0]
        self.pages = [ET.fromstring(svg) for svg in self.svgs]
        self.root = ET.Element(self.pages[0].tag, self.pages[0].attrib)
        self.root.extend(self.pages)

    def elements(self, cls):
        return [e for e in self.root.iter() if cls in (e.get("class") or "").split()]

    def members(self):
        """The force diagram's element of each member, by member number."""
        return members_of(self.root)

    def force_labels(self):
        return {int(e.get("data-member")): "".join(e.itertext())
                for e in self.elements("force") if e.tag == SVG + "text"}

    def mm_per_unit(self):
        width = float(self.root.get("width")[:-2])
        return width / float(self.root.get("viewBox").split()[2])


def members_of(root):
    """The force diagram's element of each member under root, by member number."""
    return {int(e.get("data-member")): e for e in root.iter()
            if e.get("class") in ("tension", "compression", "zero")}


def ends(e):
    """The end points of a member drawn as a line, or as a group of lines."""
    line = e if e.tag == SVG + "line" else e.find(SVG + "line")
    return [(float(line.get("x1")), float(line.get("y1"))),
            (float(line.get("x2")), float(line.get("y2")))]


# --- the checks, each on one run -----------------------------------------------------------

def governing_labelled(name, d):
    forces = {m["member"]: m["force"] for m in d.doc["members"]}
    largest = max(abs(f) for f in forces.values())
    must = {m for m, f in forces.items() if abs(f) >= 0.5 * largest}
    must.add(max(forces, key=lambda m: forces[m]))
    must.add(min(forces, key=lambda m: forces[m]))
    missing = sorted(must - set(d.force_labels()))
    check(not missing, "%s: governing members without a force label: %s" % (name, missing))


def labels_readable(name, d):
    for member, text in d.force_labels().items():
        # An envelope's label names what governs each of its two values.
        force = r"\d+(\.\d+)?(e-?\d+)? [TC]"
        check(re.fullmatch(r"0|%s|%s \w+( / %s \w+)?" % (force, force, force), text),
              "%s: member %d's label %r is a magnitude marked T or C, or 0" % (name, member, text))
    values = [t for t in d.force_labels().values()]
    values += ["".join(e.itertext()) for e in d.root.iter(SVG + "text")
               if (e.get("class") or "").endswith("-value")]
    for text in values:
        for number in re.findall(r"-?\d+(?:\.\d+)?e-?\d+", text):
            check(not 1e-4 <= abs(float(number)) < 1e7,
                  "%s: %r in exponent form within 1e-4 to 1e7" % (name, text))


def every_label_counted(name, d):
    """Each member's force (where forces are drawn), each node's number in every strip that
    draws the node, and each member's number is either drawn or counted as left out."""
    forces = len(d.members())
    nodes = len([e for e in d.root.iter(SVG + "circle")
                 if e.get("data-node") and e.get("class") != "cut-node"])
    expected = forces + nodes + len(d.doc["members"])
    drawn = sum(len([e for e in d.elements(c) if e.tag == SVG + "text"])
                for c in ("force", "node-number", "member-number"))
    legend = " ".join("".join(t.itertext()) for t in d.root.iter(SVG + "text"))
    said = re.search(r"(\d+) labels? left out for room", legend)
    left_out = int(said.group(1)) if said else 0
    check(drawn + left_out == expected, "%s: %d labels drawn and %d said to be left out, of %d"
          % (name, drawn, left_out, expected))


def title_whole(name, d):
    """The title is never cut: broken into lines where it is long, it still ends with the
    counts."""
    title = " ".join("".join(e.itertext()) for e in d.root.iter(SVG + "text")
                     if e.get("font-size") == "30")
    check("\u2026" not in title and re.search(r"\d+ restrained directions?$", title),
          "%s: the title %r is whole" % (name, title))


def legend_says(words):
    def says(name, d):
        legend = " ".join("".join(t.itertext()) for t in d.root.iter(SVG + "text"))
        check(words in legend, "%s: the legend says %r" % (name, words))
    return says


def strips_close(name, d):
    """Strips one under another: the gap between one strip's bottom chord and the next strip's
    top chord is less than the room the arrows, reactions and cut marks take, 40 mm."""
    cuts = [e for e in d.elements("cut")]
    check(len(cuts) >= 2, "%s: drawn in strips" % name)
    circles = {}
    for e in d.root.iter(SVG + "circle"):
        if e.get("data-node"):
            circles.setdefault(float(e.get("cy")), []).append(e)
    rows = sorted(circles)
    gaps = [b - a for a, b in zip(rows, rows[1:])]
    check(max(gaps) * d.mm_per_unit() < 40, "%s: the widest gap between the rows of nodes is "
          "%.1f mm" % (name, max(gaps) * d.mm_per_unit()))


def overlay_close(name, d):
    """Each end of each overlay line lies within 30% of the truss's smaller dimension (a tenth
    of its size when it is all but a line) of the same end of the member, and the largest such
    move is visible."""
    drawn = d.members()
    longest = max(d.doc["members"], key=lambda m: m["length"])
    scale = math.dist(*ends(drawn[longest["member"]])) / longest["length"]
    xs, ys = [n["x"] for n in d.doc["nodes"]], [n["y"] for n in d.doc["nodes"]]
    w, h = (max(xs) - min(xs)) * scale, (max(ys) - min(ys)) * scale
    smaller = min(w, h) if min(w, h) > 0.02 * max(w, h) else 0.1 * max(w, h)
    overlay = d.elements("deflected")
    check(len(overlay) == len(d.doc["members"]), "%s: one overlay line per member" % name)
    worst = 0
    for e in overlay:
        a, b = ends(drawn[int(e.get("data-member"))]), ends(e)
        worst = max([worst] + [math.dist(p, q) for p, q in zip(a, b)])
    check(worst <= 0.3 * smaller, "%s: the overlay moves a node by %.1f, more than 30%% of the "
          "smaller dimension %.1f" % (name, worst, smaller))
    check(worst >= 0.03 * smaller, "%s: the overlay is visible (%.1f of %.1f)" % (name, worst,
                                                                                   smaller))


def no_overlay(name, d):
    check(not d.elements("deflected"), "%s: no deflected shape is drawn" % name)
    check("no deflected shape drawn" in " ".join("".join(t.itertext())
                                                 for t in d.root.iter(SVG + "text")),
          "%s: the legend says that no deflected shape is drawn" % name)


def left_out_said(name, d):
    legend = " ".join("".join(t.itertext()) for t in d.root.iter(SVG + "text"))
    check("left out" in legend and "leaves out" in d.stderr,
          "%s: the legend and standard error say what is left out: %r" % (name, d.stderr))


def nothing_left_out(name, d):
    check("leaves out" not in d.stderr and all("left out:" not in svg.decode() for svg in d.svgs),
          "%s: nothing is said to be left out" % name)


def page_size(paper):
    """The text area of the paper --page names: less 15 mm each side, 20 mm top and bottom."""
    width, height = {"A4": (210, 297), "A3": (297, 420), "letter": (215.9, 279.4)}[paper[0]]
    if paper[1] == "landscape":
        width, height = height, width
    return width - 30, height - 40


def print_size(name, d, paper=("A4", "portrait")):
    most_width, most_height = page_size(paper)
    for page, root in zip(d.files, d.pages):
        width, height = (float(root.get(k)[:-2]) for k in ("width", "height"))
        check(root.get("width").endswith("mm") and width == most_width and
              height <= most_height + 1e-9,
              "%s %s: printed at %s x %s, across the text area %s x %s mm" % (
                  name, page, width, height, most_width, most_height))
    smallest = min(float(e.get("font-size")) for e in d.root.iter() if e.get("font-size"))
    check(smallest * d.mm_per_unit() >= 5 * POINT_MM - 1e-9,
          "%s: smallest text %.2f pt, at least 5 pt" % (name, smallest * d.mm_per_unit() / POINT_MM))


def finite_attributes(name, d):
    bad = [(e.tag, k, v) for e in d.root.iter() for k, v in e.attrib.items()
           if re.search(r"nan|inf", v, re.I)]
    check(not bad, "%s: attributes with nan or inf: %s" % (name, bad[:3]))
    for page, svg in zip(d.files, d.svgs if RSVG else []):
        run = subprocess.run([RSVG, "-w", "400"], input=svg, capture_output=True)
        check(run.returncode == 0 and run.stdout[:8] == b"\x89PNG\r\n\x1a\n",
              "%s %s: rsvg-convert draws it: %s" % (name, page, run.stderr[:200]))


def arrow_length(group):
    line = group.find(SVG + "line")
    return math.dist((float(line.get("x1")), float(line.get("y1"))),
                     (float(line.get("x2")), float(line.get("y2"))))


def one_arrow_per_node(name, d):
    nodes = [int(e.get("data-node")) for e in d.elements("load")]
    check(sorted(nodes) == sorted(set(l["node"] for l in d.doc["loads"])),
          "%s: one load arrow per loaded node, not %s" % (name, nodes))


def small_load_shorter(name, d):
    arrows = {int(e.get("data-node")): arrow_length(e) for e in d.elements("load")}
    check(arrows[1] < 0.7 * arrows[2], "%s: the arrow of 1 (%.1f) is shorter than that of 1e5 "
          "(%.1f)" % (name, arrows[1], arrows[2]))


def brace_is_zero(name, d):
    check(d.members()[1].get("class") == "zero", "%s: member 1 at 1.4e-5 of the largest force "
          "is drawn as zero" % name)
    check(d.members()[0].get("class") == "compression", "%s: member 0 is in compression" % name)


def segment_distance(p, a, b):
    """How far point p lies from the segment ab."""
    ab = (b[0] - a[0], b[1] - a[1])
    t = ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / max(ab[0] ** 2 + ab[1] ** 2, 1e-12)
    t = min(1, max(0, t))
    return math.dist(p, (a[0] + t * ab[0], a[1] + t * ab[1]))


def members_end_at_nodes(name, d):
    """On every page each member drawn ends at two node circles of that page: its strip's own,
    or, for a member across a cut, a cut node; every cut node ends a member drawn there, and
    such a member's force label lies beside it, in its strip."""
    for page, root in zip(d.files, d.pages):
        circles = [(float(e.get("cx")), float(e.get("cy")), e.get("class"))
                   for e in root.iter(SVG + "circle") if e.get("data-node")]
        ends_drawn = {m: ends(e) for m, e in members_of(root).items()}
        centres = {int(t.get("data-member")): (float(v[0]), float(v[1]))
                   for g in root.iter(SVG + "g")
                   for v in re.findall(r"translate\(([-\d.]+) ([-\d.]+)\)", g.get("transform") or "")
                   for t in g if "force" == t.get("class")}
        for m, points in ends_drawn.items():
            at = [[c for c in circles if math.dist(p, c[:2]) < 0.5] for p in points]
            check(all(at), "%s %s: member %d ends at a node drawn there" % (name, page, m))
            crossing = any(c[2] == "cut-node" for hits in at for c in hits)
            if crossing and m in centres:
                check(segment_distance(centres[m], *points) < 150, "%s %s: member %d across a "
                      "cut has its label beside it, %.0f away" % (
                          name, page, m, segment_distance(centres[m], *points)))
        for x, y, kind in circles:
            if kind == "cut-node":
                check(any(math.dist((x, y), p) < 0.5 for points in ends_drawn.values()
                          for p in points), "%s %s: a cut node at (%g, %g) ends a member" % (
                              name, page, x, y))


def crossing_members(name, d):
    check(d.elements("cut-node"), "%s: members across a cut, drawn to cut nodes" % name)
    members_end_at_nodes(name, d)
    check("its far node there as a dashed ring" in " ".join(
        "".join(t.itertext()) for t in d.root.iter(SVG + "text")), "%s: the legend says what a "
          "cut node is" % name)


def pages_listed(name, d):
    """A picture too tall for one page goes on over NAME-2.svg, NAME-3.svg...: the text and the
    JSON list every page; every page draws the truss at one scale, says which page it is, and
    its cuts go on from the page before."""
    check(len(d.files) >= 2, "%s: drawn on %d pages" % (name, len(d.files)))
    check([os.path.basename(f) for f in d.doc["picture_pages"]] == d.files,
          "%s: the JSON lists the pages %s" % (name, d.doc["picture_pages"]))
    line = [s for s in d.text.splitlines() if s.startswith("Picture: ")]
    check(line and re.findall(r"[\w.-]+\.svg", line[0]) == d.files
          if line else False, "%s: the text lists the pages: %s" % (name, line))
    lengths = {m["member"]: m["length"] for m in d.doc["members"]}
    scales = [math.dist(*ends(e)) / lengths[m] for root in d.pages
              for m, e in members_of(root).items()]
    check(max(scales) / min(scales) < 1.001, "%s: one scale on every page, %g to %g" % (
        name, min(scales), max(scales)))
    for k, root in enumerate(d.pages):
        words = " ".join("".join(t.itertext()) for t in root.iter(SVG + "text"))
        check("page %d of %d" % (k + 1, len(d.pages)) in words, "%s: page %d says so" % (name, k))
    letters = [sorted(set(re.findall(r"cut ([A-Z])", " ".join(
        "".join(t.itertext()) for t in root.iter(SVG + "text"))))) for root in d.pages]
    for k in range(1, len(letters)):
        check(letters[k][0] == letters[k - 1][-1], "%s: page %d's cuts %s go on from %s" % (
            name, k + 1, letters[k], letters[k - 1]))


def every_force_labelled(name, d):
    missing = sorted(set(range(len(d.doc["members"]))) - set(d.force_labels()))
    check(not missing, "%s: members without a force label: %s" % (name, missing))


def on_page(paper):
    def fits(name, d):
        print_size(name, d, paper)
    return fits


def tall(name, d):
    check(float(d.root.get("height")[:-2]) > float(d.root.get("width")[:-2]),
          "%s: a tower gives a tall picture" % name)


def wide(name, d):
    check(float(d.root.get("width")[:-2]) > float(d.root.get("height")[:-2]),
          "%s: a bridge gives a wide picture" % name)


def mechanism_heading(name, d):
    heading = " ".join("".join(t.itertext()) for t in d.root.iter(SVG + "text"))
    check("Mechanism" in heading and "Moving nodes: 2 (x), 3 (x)" in heading,
          "%s: the heading names the moving nodes" % name)


def png_pixels(data):
    """Width, height and rows of RGB bytes of an 8-bit, non-interlaced PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), (depth, colour)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[k:k + 3]) for k in range(0, stride, channels)])
        previous = line
    return width, height, rows


def colours_and_greys(name, d):
    """Across the middle of every member that is not about zero, the raster of rsvg-convert
    holds its colour, blue for tension and red for compression; in grey a compression member
    shows its white core, so that a greyscale print tells them apart."""
    if not RSVG:
        return
    png = subprocess.run([RSVG, "-w", "1600"], input=d.svg, capture_output=True,
                         check=True).stdout
    w, h, rows = png_pixels(png)
    k = w / float(d.root.get("viewBox").split()[2])
    shift = 0
    for g in d.root.iter(SVG + "g"):
        m = re.fullmatch(r"translate\(0 (-?[\d.]+)\)", g.get("transform") or "")
        if m and g.find(SVG + "g") is not None:
            shift = float(m.group(1))
    for m, e in d.members().items():
        if e.get("class") == "zero":
            continue
        (x1, y1), (x2, y2) = ends(e)
        length = math.dist((x1, y1), (x2, y2))
        nx, ny = -(y2 - y1) / length, (x2 - x1) / length
        across = []
        for t in range(-8, 9):
            x = ((x1 + x2) / 2 + nx * t) * k
            y = ((y1 + y2) / 2 + shift + ny * t) * k
            across.append(rows[int(y)][int(x)])
        if e.get("class") == "tension":
            check(any(b > r + 80 and b > g + 40 for r, g, b in across),
                  "%s: member %d in tension is blue across its middle" % (name, m))
        else:
            check(any(r > b + 80 and r > g + 80 for r, g, b in across),
                  "%s: member %d in compression is red across its middle" % (name, m))
            grey = [(r * 299 + g * 587 + b * 114) // 1000 for r, g, b in across]
            dark = [i for i, v in enumerate(grey) if v < 160]
            check(dark and any(grey[i] > 200 for i in range(dark[0], dark[-1])),
                  "%s: member %d in compression has a light core in grey" % (name, m))


ALL = (labels_readable, print_size, finite_attributes, title_whole, every_label_counted,
       members_end_at_nodes)


def cases():
    """(name, files, options, checks)"""
    table = [("triangle", TRIANGLE, (), ALL + (governing_labelled, overlay_close,
                                              colours_and_greys, nothing_left_out))]
    for name in sorted(os.listdir(EXAMPLES)):
        table.append((name, example(name), (), ALL + (governing_labelled, overlay_close)))
    table += [
        ("warren-bridge colours", example("warren-bridge"), (), (colours_and_greys,)),
        ("howe-roof colours", example("howe-roof"), (), (colours_and_greys,)),
        ("48-panel bridge", pratt(48), (), ALL + (governing_labelled, overlay_close,
                                                  strips_close, pages_listed)),
        ("40-panel bridge", pratt(40), (), ALL + (governing_labelled, every_force_labelled)),
        ("49-panel Warren", warren(49), (), ALL + (governing_labelled, every_force_labelled,
                                                   crossing_members, pages_listed)),
        ("40-panel bridge on A3 landscape", pratt(40), ("--page", "A3,landscape"),
         ALL[:1] + ALL[2:] + (on_page(("A3", "landscape")), every_force_labelled)),
        ("road bridge on letter", example("road-bridge"), ("--page", "letter"),
         ALL[:1] + ALL[2:] + (on_page(("letter", "portrait")), governing_labelled)),
        ("1:20 tower", tower(20), (), ALL + (governing_labelled, overlay_close, tall)),
        ("1:40 tower", tower(40), (), ALL + (governing_labelled, tall)),
        ("crowded after a shrink", CROWDED_AFTER_SHRINK, (), ALL + (governing_labelled,)),
        ("roof in N and mm", howe_in_n_and_mm(), ("--units", "N,mm"),
         ALL + (governing_labelled, overlay_close)),
        ("two-bar truss", TWO_BAR, (), ALL + (governing_labelled, overlay_close)),
        ("loads of 1 and 1e5", SMALL_AND_LARGE, (), ALL + (small_load_shorter,)),
        ("inclined load", INCLINED, (), ALL + (one_arrow_per_node, governing_labelled)),
        ("near-zero brace", NEAR_ZERO, (), ALL + (brace_is_zero,)),
        ("mechanism", SWAY, (), ALL + (mechanism_heading, legend_says("about 10%"))),
        ("mechanism --magnify 2", SWAY, ("--magnify", "2", "--units", "kN,m"),
         ALL + (legend_says("its largest drawn 2 m long (--magnify 2)"),)),
        ("mechanism --magnify 0", SWAY, ("--magnify", "0"),
         ALL + (legend_says("no motion drawn"),)),
        ("--magnify 0", TRIANGLE, ("--magnify", "0"), ALL + (no_overlay,)),
        ("--magnify 1e300", TRIANGLE, ("--magnify", "1e300"), ALL + (left_out_said,)),
    ]
    for k in (1e-310, 1e-200, 1e200, 1e305, 4e307):
        table.append(("triangle x %g" % k, scaled(TRIANGLE, k), (), ALL))
    road = dict(example("road-bridge"))
    for load in ("dead.txt", "vehicle.txt"):
        with open(os.path.join(EXAMPLES, "road-bridge", load)) as text:
            road[load] = text.read()
    table.append(("road-bridge envelope", road,
                  ("--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt", "--combination",
                   "ULS=1.35*dead+1.35*vehicle", "--influence", "0-8", "--train", "60@0,140@5"),
                  (labels_readable, print_size, finite_attributes, title_whole), "envelope.svg"))
    return table


# --- the options ---------------------------------------------------------------------------

def units_everywhere(report_bin):
    d = Drawn(report_bin, TRIANGLE, ("--units", "kN,m"))
    check(d.doc["units"] == {"force": "kN", "length": "m"}, "JSON units: %s" % d.doc["units"])
    for heading in ("x (m)", "uy (m)", "EA (kN)", "force (kN)", "elongation (m)",
                    "(kN\u00b7m)"):
        check(heading in d.text, "the text report has the heading %r" % heading)
    legend = " ".join("".join(t.itertext()) for t in d.root.iter(SVG + "text"))
    check("tension, T (kN)" in legend and "forces in kN, lengths in m" in legend,
          "the picture's legend gives the units")
    plain = Drawn(report_bin, TRIANGLE)
    check(plain.doc["units"] == {"force": None, "length": None}, "JSON units without --units")
    check(plain.text.count("those of the input") == 1, "the text says once that the units are "
          "those of the input")
    check("3.333 T" in plain.text and "6.009 C" in plain.text and "1.33" not in plain.text.split(
        "Reactions")[1].split("Equilibrium")[0], "the text's forces are marked and its noise 0")


def output_refusals(report_bin):
    """--output refuses the inputs and planetruss's files however they are spelled, and a
    folder that does not exist; it writes into another folder."""
    folder = tempfile.mkdtemp(prefix="planetruss-report-output-")
    elsewhere = tempfile.mkdtemp(prefix="planetruss-report-figures-")
    try:
        for name, text in TRIANGLE.items():
            with open(os.path.join(folder, name), "w") as out:
                out.write(text)
        os.mkdir(os.path.join(folder, "sub"))
        os.symlink(folder, os.path.join(elsewhere, "same"))
        # An input kept elsewhere behind a link: its real file is the input too.
        os.rename(os.path.join(folder, "loads.txt"), os.path.join(elsewhere, "real-loads.txt"))
        os.symlink(os.path.join(elsewhere, "real-loads.txt"), os.path.join(folder, "loads.txt"))
        before = {n: open(os.path.join(folder, n), "rb").read() for n in INPUTS}
        for output, why in (("members.txt", "members.txt"), ("sub/../nodes.txt", "nodes.txt"),
                            (os.path.join(elsewhere, "same", "loads.txt"), "loads.txt"),
                            (os.path.join(elsewhere, "real-loads.txt"), "loads.txt"),
                            (folder + "//./supports.txt", "supports.txt"),
                            ("MemberTensions.txt", "MemberTensions.txt"),
                            ("sub/../structure.dxf", "structure.dxf"),
                            ("no-such-folder/roof.svg", "does not exist")):
            run = subprocess.run([report_bin, "--output", output, folder], capture_output=True,
                                 text=True)
            check(run.returncode == 2 and why in run.stderr and run.stdout == "",
                  "--output %s is refused with status 2 naming %s: %d %r" %
                  (output, why, run.returncode, run.stderr))
        check({n: open(os.path.join(folder, n), "rb").read() for n in INPUTS} == before,
              "the inputs are unchanged")
        check(sorted(os.listdir(folder)) == sorted(INPUTS + ("sub",)), "nothing was written")
        target = os.path.join(elsewhere, "figures-roof")
        run = subprocess.run([report_bin, "--output", target, folder], capture_output=True,
                             text=True)
        check(run.returncode == 0 and os.path.isfile(target + ".svg") and
              (target + ".svg") in run.stdout, "--output writes into another folder, .svg added")
    finally:
        shutil.rmtree(folder)
        shutil.rmtree(elsewhere)


def page_refusals(report_bin):
    """A --page that names no paper, or no orientation, is bad usage and writes nothing."""
    folder = tempfile.mkdtemp(prefix="planetruss-report-picture-")
    try:
        for name, text in TRIANGLE.items():
            with open(os.path.join(folder, name), "w") as out:
                out.write(text)
        for page in ("A5", "a4", "A4,upright", "A4,", "letter,portrait,landscape", ""):
            run = subprocess.run([report_bin, "--page", page, folder], capture_output=True,
                                 text=True)
            check(run.returncode == 2 and "--page" in run.stderr and run.stdout == "",
                  "--page %r is refused with status 2: %d %r" % (page, run.returncode,
                                                                 run.stderr))
        check(sorted(os.listdir(folder)) == sorted(INPUTS), "a bad --page writes nothing")
    finally:
        shutil.rmtree(folder)


def main():
    global EXAMPLES
    if len(sys.argv) != 3:
        print(__doc__.strip())
        return 0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2
    report_bin, EXAMPLES = sys.argv[1:]
    for name, files, args, checks, *picture in cases():
        d = Drawn(report_bin, files, args, *picture)
        check(d.root.tag == SVG + "svg" and d.root.get("version") == "1.1",
              name + ": an SVG 1.1 root")
        for c in checks:
            c(name, d)

    # Drawn for the picture: a truss 1000 times larger is drawn with the same lines and text.
    small, large = (Drawn(report_bin, scaled(TRIANGLE, k)).root for k in (0.1, 100))
    geometry = lambda root: [(e.tag, e.get("x1"), e.get("y1"), e.get("font-size"))
                             for e in root.iter() if e.tag in (SVG + "line", SVG + "g")]
    check(geometry(small) == geometry(large), "a 0.1 and a 100 unit triangle are drawn alike")

    units_everywhere(report_bin)
    output_refusals(report_bin)
    page_refusals(report_bin)
    print("%d failures" % len(failures))
    if failures:
        return 1
    if not RSVG:
        print("skipped: the raster checks need rsvg-convert (Debian's librsvg2-bin)")
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
