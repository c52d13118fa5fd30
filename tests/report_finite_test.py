#!/usr/bin/env python3
"""No picture planetruss-report writes holds nan or inf, whatever its input: the fuzz corpus
and trusses that are not sound (a stray node, a mechanism, loads that overflow when combined)
run through every picture, the force pictures of the cases and combinations, the envelope, the
influence lines, the buckling modes and the member design, and through the HTML document that
shows them all.

Usage: report_finite_test.py PLANETRUSS_REPORT CORPUS_DIR EXAMPLES_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from truss_inputs import INPUTS, SWAY, TRIANGLE

# A number as an SVG or its texts could spell one that is not finite: nan, -nan, inf, -inf,
# Infinity, NaN; a word such as "infinite" or a folder named nan1 is not one.
NON_FINITE = re.compile(r"(?<![A-Za-z0-9_])[-+]?(nan|inf|infinity)(?![A-Za-z0-9_])", re.I)

# planetruss's own warning names what it writes into MemberTensions.txt, which the file spells
# so ("the tension of member 0 is -nan"); the report passes it on as it is.
QUOTED = re.compile(r"MemberTensions\.txt: the tension of member \d+ is [-+]?(nan|inf)\b")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def corpus_inputs(folder):
    """Each corpus file split at its first three NUL bytes into the four inputs."""
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            parts = f.read().split(b"\0", 3)
        yield name, {INPUTS[i]: part for i, part in enumerate(parts)}


def unsound_inputs(examples):
    """Trusses whose results are not all numbers, or whose loads overflow."""
    bridge = {n: open(os.path.join(examples, "road-bridge", n), "rb").read() for n in INPUTS}
    lines = bridge["nodes.txt"].decode().split("\n")
    count = int(lines[0]) + 1
    lines[0] = str(count)
    lines.insert(count + 1, "%d 100 100" % count)
    stray = dict(bridge, **{"nodes.txt": "\n".join(lines).encode()})
    huge = dict(bridge, **{"loads.txt": b"1 1 1e307\n3 0 -1e307\n-1\n"})
    yield "stray node", stray
    yield "huge loads", huge
    yield "mechanism", {n: v.encode() for n, v in SWAY.items()}
    yield "triangle", {n: v.encode() for n, v in TRIANGLE.items()}


def node_count(files):
    try:
        return int(files.get("nodes.txt", b"").split()[0]) + 1
    except (IndexError, ValueError):
        return 0


def member_count(files):
    try:
        return int(files.get("members.txt", b"").split()[0]) + 1
    except (IndexError, ValueError):
        return 0


# Every member in one steel section, for the design picture of any truss.
DESIGN = """code EC3
material S E=2.1e8 fy=355e3 density=78.5
section S A=4e-3 I=1.3e-5 material=S curve=a
members 0-%d S
"""


def studies(nodes, members):
    """Option sets that draw every picture: cases, a combination that overflows, the envelope,
    the buckling modes, the member design and the HTML document, the influence lines along
    every node and a train; then the same without the path, for inputs whose node numbers the
    path does not fit."""
    cases = ["--case", "a=loads.txt", "--case", "big=big.txt",
             "--combination", "C=1e300*a+1e300*big", "--combination", "D=a-big",
             "--stability", "--html", "study.html"]
    if 1 <= members <= 200:
        cases += ["--design", "design.txt"]
    if nodes >= 2:
        path = "0-%d" % min(nodes - 1, 99)
        yield cases + ["--influence", path, "--train", "1@0,2@1"]
        yield ["--influence", path, "--influence-direction", "x"]
    yield cases


def run_all(report, name, files):
    folder = tempfile.mkdtemp(prefix="planetruss-finite-test-")
    try:
        for n, text in files.items():
            with open(os.path.join(folder, n), "wb") as f:
                f.write(text)
        nodes, members = node_count(files), member_count(files)
        last = max(nodes - 1, 0)
        with open(os.path.join(folder, "design.txt"), "w") as f:
            f.write(DESIGN % (members - 1))
        with open(os.path.join(folder, "big.txt"), "w") as f:
            f.write("%d 1 1e308\n%d 0 -1e308\n-1\n" % (last, last))
        drawn = 0
        for options in studies(nodes, members):
            for svg in [s for s in os.listdir(folder) if s.endswith((".svg", ".html"))]:
                os.remove(os.path.join(folder, svg))
            run = subprocess.run([report, "--magnify", "1e300"] + options + ["."], cwd=folder,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
            check(run.returncode in (0, 1, 2, 3, 4), "%s %s: exit %d" % (name, options,
                                                                          run.returncode))
            for svg in sorted(s for s in os.listdir(folder) if s.endswith((".svg", ".html"))):
                with open(os.path.join(folder, svg), encoding="utf-8") as f:
                    text = f.read()
                drawn += 1
                found = NON_FINITE.search(QUOTED.sub("", text))
                check(found is None, "%s %s: %s holds %r: ...%s..." % (
                    name, " ".join(options), svg, found and found.group(0),
                    found and text[max(found.start() - 80, 0):found.end() + 20]))
        return drawn
    finally:
        shutil.rmtree(folder)


def main():
    report, corpus, examples = sys.argv[1:4]
    drawn = 0
    for name, files in list(corpus_inputs(corpus)) + list(unsound_inputs(examples)):
        drawn += run_all(report, name, files)
    # The unsound trusses alone draw every kind of picture; the corpus adds its odd inputs.
    check(drawn > 100, "only %d pictures were drawn" % drawn)
    print("%d pictures checked" % drawn)
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)
    print("OK")


if __name__ == "__main__":
    main()
