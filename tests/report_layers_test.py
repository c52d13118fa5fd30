#!/usr/bin/env python3
"""planetruss-report's layers: each file includes only headers of its own layer or of the
layers below it, a sub-library's headers are reached from outside it only through its face, no
headers include each other in a loop, only the seam over the solver and the files that read
the model once see the program-wide arrays (model.h), and SVG is written in one vocabulary: no
file outside report/picture/ spells an SVG element of its own.

Usage: report_layers_test.py SOURCE_DIR
"""
import os
import re
import sys
import tempfile
import unittest

# The layers a file of each may include, the program's own stages in src/ below them all.
ALLOWED = {
    "core": {"src", "core"},
    "study": {"src", "core", "study"},
    "design": {"src", "core", "study", "design"},
    "picture": {"src", "core", "picture"},
    "program": {"src", "core", "study", "design", "picture", "program"},
}
FACES = {"study": {"study.h"}, "design": {"design.h", "sizing.h", "units.h", "stability.h"}, "picture": {"picture.h"}}
PROGRAM = {"main.cpp", "options.cpp", "options.h", "run_study.cpp", "run_study.h", "pictures.cpp",
           "pictures.h", "design_report.cpp", "design_report.h", "design_picture.cpp", "stability_report.cpp",
           "stability_report.h", "sizing_report.cpp", "sizing_report.h"}
# The report's files that see the program-wide arrays: the two that read the model once (the
# inputs, the results gathered) and the one seam over the solver. Above them the report works
# on values.
MODEL = {"report/inputs.cpp", "report/results.cpp", "report/solve.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# An SVG element spelled in a string, not one looked for in a document (find("<svg")).
SVG_ELEMENT = re.compile(r'(?<!find\()"</?(svg|g|line|rect|circle|polygon|polyline|path|text|'
                         r'tspan|defs|pattern|marker|use)[\s>/"]')


def layer_of(relative):
    parts = relative.split(os.sep)
    if parts[0] == "src":
        return "src"
    if len(parts) == 3 and parts[1] in FACES:
        return parts[1]
    return "program" if parts[1] in PROGRAM else "core"


def sources(root):
    """Every source of src/ and report/, by path relative to root."""
    found = {}
    for top in ("src", "report"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(folder, name)
                    with open(path) as f:
                        found[os.path.relpath(path, root)] = f.read()
    return found


def faults(root):
    """What breaks the layering in the tree at root, one line each."""
    files = sources(root)
    headers = {}
    for relative in files:
        if relative.endswith(".h"):
            headers.setdefault(os.path.basename(relative), []).append(relative)
    said = []
    graph = {}
    for relative, text in sorted(files.items()):
        mine = layer_of(relative)
        graph[relative] = []
        if mine not in ("src", "picture") and SVG_ELEMENT.search(text):
            said.append(f"{relative} writes SVG of its own: {SVG_ELEMENT.search(text).group(0)}")
        for name in INCLUDE.findall(text):
            if name not in headers:
                continue
            if len(headers[name]) > 1:
                said.append(f"{name}: more than one header of that name")
                continue
            target = headers[name][0]
            graph[relative].append(target)
            if name == "model.h" and mine != "src" and relative not in MODEL:
                said.append(f"{relative} includes model.h: only the seam and the readers do")
            theirs = layer_of(target)
            if mine == "src" and theirs != "src":
                said.append(f"{relative} includes {target} of the report")
            elif mine != "src" and theirs not in ALLOWED[mine]:
                said.append(f"{relative} ({mine}) includes {target} ({theirs})")
            elif theirs in FACES and mine != theirs and name not in FACES[theirs]:
                said.append(f"{relative} includes {target}, not the face of {theirs}")
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                said.append("a loop of includes: " + " -> ".join(trail + [nxt]))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return said


class Layers(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        self.assertEqual(faults(ROOT), [])

    def write(self, root, files):
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    # Each fault planted in a small sound tree is named; the sound tree itself has none.
    def test_every_kind_of_fault_is_found(self):
        sound = {
            "src/model.h": "",
            "report/results.h": "",
            "report/results.cpp": '#include "model.h"\n#include "results.h"\n',
            "report/study/study.h": '#include "results.h"\n#include "study_options.h"\n',
            "report/study/study_options.h": "",
            "report/picture/picture.h": '#include "results.h"\n#include "svg.h"\n',
            "report/picture/svg.h": "",
            "report/main.cpp": '#include "picture.h"\n#include "study.h"\n',
        }
        planted = [
            ("report/results.cpp", '#include "study.h"\n', "(core) includes report/study/study.h"),
            ("report/study/load_cases.cpp", '#include "picture.h"\n', "(study) includes"),
            ("report/picture/layout.cpp", '#include "study.h"\n', "(picture) includes"),
            ("report/main.cpp", '#include "svg.h"\n', "not the face of picture"),
            ("src/model.h", '#include "results.h"\n', "includes report/results.h of the report"),
            ("report/study/study_options.h", '#include "study.h"\n', "a loop of includes"),
            ("report/study/load_cases.cpp", '#include "model.h"\n', "only the seam and the readers"),
            ("report/design_picture.cpp", 'svg += "<rect" + Attr("x", 0);\n', "SVG of its own"),
        ]
        with tempfile.TemporaryDirectory() as root:
            self.write(root, sound)
            self.assertEqual(faults(root), [])
        for relative, text, expected in planted:
            with self.subTest(relative), tempfile.TemporaryDirectory() as root:
                self.write(root, dict(sound, **{relative: text}))
                found = faults(root)
                self.assertTrue(any(expected in f for f in found), found)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    ROOT = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=1)
