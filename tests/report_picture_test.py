#!/usr/bin/env python3
"""planetruss-report's picture read by an XML parser and rendered by rsvg-convert.

Usage: report_picture_test.py PLANETRUSS_REPORT EXAMPLES_DIR

Exits 77 (skipped) after the XML checks where rsvg-convert (Debian's librsvg2-bin) is missing.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from truss_inputs import INPUTS, SWAY, TRIANGLE

SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def scaled(files, k):
    """The truss with every coordinate times k: the same forces, displacements times k."""
    n = files["nodes.txt"].split()
    nodes = [n[0]] + [v if i % 3 == 0 else repr(float(v) * k) for i, v in enumerate(n[1:])]
    return dict(files, **{"nodes.txt": " ".join(nodes) + "\n"})


def report(report_bin, files):
    """The report's JSON and the picture's XML tree and text, run in a scratch folder."""
    folder = tempfile.mkdtemp(prefix="planetruss-report-picture-")
    try:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as out:
                out.write(text)
        run = subprocess.run([report_bin, "--json", folder], capture_output=True, text=True)
        assert run.returncode in (0, 3), run.stderr  # 3: results given, but not to be trusted
        with open(os.path.join(folder, "report.svg"), "rb") as f:
            svg = f.read()
        return json.loads(run.stdout), ET.fromstring(svg), svg
    finally:
        shutil.rmtree(folder)


def png_pixels(data):
    """Width, height and rows of RGBA bytes of an 8-bit, non-interlaced PNG."""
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


def check_xml(name, root):
    check(root.tag == SVG + "svg" and root.get("version") == "1.1", name + ": an SVG 1.1 root")
    check(len(root.get("viewBox", "").split()) == 4, name + ": a viewBox")


def member_lines(root):
    return {int(e.get("id")[7:]): e for e in root.iter(SVG + "line")
            if (e.get("id") or "").startswith("member-")}


def check_colours(name, doc, root, svg, width):
    """The pixel at the middle of every tension member is blue, of every compression member
    red, in the raster that rsvg-convert makes at the given width."""
    png = subprocess.run(["rsvg-convert", "-w", str(width)], input=svg, capture_output=True,
                         check=True).stdout
    w, h, rows = png_pixels(png)
    k = w / float(root.get("viewBox").split()[2])
    lines = member_lines(root)
    largest = max(abs(m["force"]) for m in doc["members"])
    for m in doc["members"]:
        if abs(m["force"]) < 1e-3 * largest:
            continue
        e = lines[m["member"]]
        x = (float(e.get("x1")) + float(e.get("x2"))) / 2 * k
        y = (float(e.get("y1")) + float(e.get("y2"))) / 2 * k
        r, g, b = rows[int(y)][int(x)]
        if m["force"] > 0:
            check(b > r + 80 and b > g + 40, "%s: member %d in tension is blue at its middle, "
                  "not %s" % (name, m["member"], (r, g, b)))
        else:
            check(r > b + 80 and r > g + 80, "%s: member %d in compression is red at its "
                  "middle, not %s" % (name, m["member"], (r, g, b)))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip())
        return 0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2
    report_bin, examples = sys.argv[1:]
    cases = {"triangle": TRIANGLE}
    for name in sorted(os.listdir(examples)):
        cases[name] = {}
        for f in INPUTS:
            with open(os.path.join(examples, name, f)) as text:
                cases[name][f] = text.read()
    drawn = {name: report(report_bin, files) for name, files in cases.items()}
    for name, (doc, root, svg) in drawn.items():
        check_xml(name, root)

    # Sized for the picture: a truss 1000 times larger is drawn with the same lines and text.
    small, large = (report(report_bin, scaled(TRIANGLE, k))[1] for k in (0.1, 100))
    geometry = lambda root: [(e.tag, e.get("x1"), e.get("y1"), e.get("font-size"))
                             for e in root.iter() if e.tag in (SVG + "line", SVG + "g")]
    check(geometry(small) == geometry(large), "a 0.1 and a 100 unit triangle are drawn alike")

    doc, root, svg = report(report_bin, SWAY)
    check_xml("mechanism", root)
    heading = " ".join("".join(t.itertext()) for t in root.iter(SVG + "text"))
    check("Mechanism" in heading and "Moving nodes: 2 (x), 3 (x)" in heading,
          "the mechanism's heading names its moving nodes")

    if shutil.which("rsvg-convert") is None:
        print("skipped: the raster checks need rsvg-convert (Debian's librsvg2-bin)")
        return 1 if failures else 77
    # Members that no other member crosses at its middle.
    for name in ("triangle", "warren-bridge", "howe-roof"):
        doc, root, svg = drawn[name]
        check_colours(name, doc, root, svg, 1600)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
