#!/usr/bin/env python3
"""planetruss-report's HTML document (--html): what it holds against the text report and the
pictures the run writes, that it needs nothing beside it, the refusals of --html, and the
document as Debian's chromium reads it (--dump-dom) and prints it (--print-to-pdf, read back by
poppler-utils' pdfinfo and pdftotext).

Usage: report_html_test.py PLANETRUSS PLANETRUSS_REPORT EXAMPLES_DIR

The browser's checks skip, saying so, where chromium or poppler-utils is missing; the test
then exits 77 (skipped) after the others.
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from truss_inputs import INPUTS, SWAY, TRIANGLE, Scratch

PLANETRUSS = REPORT = EXAMPLES = None
CHROMIUM = shutil.which("chromium")
POPPLER = shutil.which("pdfinfo") and shutil.which("pdftotext")
BROWSER = "needs chromium and poppler-utils (pdfinfo, pdftotext)"
A4 = (595, 842)  # points
PAPER = {"letter": (612, 792), "A3 landscape": (1191, 842)}
BRIDGE_STUDY = ("--units", "kN,m", "--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt",
                "--combination", "ULS=1.35*dead+1.35*vehicle", "--influence", "0-8",
                "--train", "60@0,140@5")
SVG = "{http://www.w3.org/2000/svg}"


class Folder(Scratch):
    """A scratch folder with a truss: an example's name or the four files themselves."""

    def __init__(self, example, planetruss=True, prefix="planetruss-html-test-"):
        super().__init__(prefix)
        if isinstance(example, dict):
            for name, text in example.items():
                self.write(name, text)
        else:
            for name in os.listdir(os.path.join(EXAMPLES, example)):
                if name.endswith(".txt") and not name.startswith("expected"):
                    shutil.copy(os.path.join(EXAMPLES, example, name), self.path)
        if planetruss:
            subprocess.run([PLANETRUSS], cwd=self.path, check=True, capture_output=True)

    def report(self, *args, cwd=None):
        return subprocess.run([REPORT, *args], cwd=cwd or self.path, capture_output=True,
                              text=True, timeout=60)

    def document(self, *args):
        """The text report and the HTML document of the same run."""
        run = self.report("--html", "doc.html", *args)
        assert run.returncode in (0, 3), (run.returncode, run.stderr)
        with open(self.file("doc.html")) as f:
            return run.stdout, f.read()


class Reader(html.parser.HTMLParser):
    """The document's blocks in order, (tag, class, text), and its pictures' captions; an
    svg's own text is the picture's, not the document's."""

    BLOCKS = ("h1", "h2", "h3", "p", "th", "td", "figcaption")

    def __init__(self, text):
        super().__init__()
        self.blocks, self.tags, self.open, self.svg = [], {}, None, 0
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        self.tags[tag] = self.tags.get(tag, 0) + 1
        if tag == "svg":
            self.svg += 1
        elif tag in self.BLOCKS and not self.svg:
            self.open = [tag, dict(attrs).get("class"), ""]

    def handle_endtag(self, tag):
        if tag == "svg":
            self.svg -= 1
        elif self.open and tag == self.open[0]:
            self.blocks.append(tuple(self.open))
            self.open = None

    def handle_data(self, data):
        if self.open:
            self.open[2] += data

    def lines(self):
        return [text for tag, _, text in self.blocks if tag != "figcaption"]

    def warnings(self):
        return [text for tag, kind, text in self.blocks if tag == "p" and kind == "warning"]

    def notes(self):
        return [text for tag, kind, text in self.blocks if tag == "p" and kind == "note"]

    def captions(self):
        return [text for tag, _, text in self.blocks if tag == "figcaption"]


def text_tables(text):
    """How many tables the text report has: every heading begins "member" or "  node" and a
    column, and an influence table's heading is three lines, "  node", "    at", "member"."""
    lines = text.split("\n")
    return sum(1 for i, line in enumerate(lines)
               if (line.startswith("member") or line.startswith("  node  ")) and
               not (i > 0 and lines[i - 1].startswith("    at")))


def text_pictures(text):
    """The pictures the text report names, in its order."""
    files = re.findall(r"^Picture: (\S+)", text, re.M)
    for line in re.findall(r"^Pictures: (.*)$", text, re.M):
        files += line.split()
    return files


def contents(path):
    with open(path, "rb") as f:
        return f.read()


def with_pages(folder, files):
    """Each picture file followed by its further pages, NAME-2.svg and on, as written."""
    pages = []
    for file in files:
        pages.append(file)
        stem, k = file[:-len(".svg")], 2
        while os.path.isfile(os.path.join(folder, "%s-%d.svg" % (stem, k))):
            pages.append("%s-%d.svg" % (stem, k))
            k += 1
    return pages


def words(lines):
    return " ".join(lines).split()


def squeezed(text):
    return re.sub(r"\s+", "", text)


class Contents(unittest.TestCase):
    """Everything the text report says, in its order and of its kind, and every picture."""

    def test_every_line_and_picture_of_the_text(self):
        for example, args in (("triangle", ()), ("howe-roof", ("--digits", "6")),
                              ("road-bridge", BRIDGE_STUDY), ("sway", ("--case", "a=loads.txt"))):
            with self.subTest(example), Folder(
                    {"triangle": TRIANGLE, "sway": SWAY}.get(example, example)) as f:
                text, document = f.document(*args)
                read = Reader(document)
                self.assertEqual(words(read.lines()), text.split())
                self.assertEqual(read.tags.get("table"), text_tables(text))
                self.assertEqual(read.tags.get("thead"), text_tables(text))
                self.assertEqual(read.captions(), with_pages(f.path, text_pictures(text)))
                self.assertEqual(read.tags.get("svg"), len(read.captions()))
                self.assertEqual([b[0] for b in read.blocks if b[2] == text.split("\n")[0]],
                                 ["h1"])

    def test_pictures_are_the_files_written(self):
        with Folder("road-bridge") as f:
            text, document = f.document(*BRIDGE_STUDY)
            inline = re.findall(r"<figure>\n(<svg.*?</svg>)\n<figcaption>([^<]*)", document, re.S)
            self.assertEqual([file for _, file in inline], with_pages(f.path, text_pictures(text)))
            self.assertEqual(sorted(file for _, file in inline),
                             sorted(n for n in os.listdir(f.path) if n.endswith(".svg")))
            for svg, file in inline:
                # each picture's references lead to its own ids
                ids = set(re.findall(r' id="([^"]*)"', svg))
                self.assertLessEqual(set(re.findall(r'(?:url\(#|href="#)([^)"]*)', svg)), ids)
                svg = re.sub(r'( id="|url\(#|href="#)p\d+-', r"\1", svg)
                drawn = ET.fromstring(svg.replace("<svg ", '<svg xmlns="%s" ' % SVG[1:-1], 1))
                with open(f.file(file), "rb") as written:
                    on_disk = ET.fromstring(written.read())
                shown = lambda root: [(e.tag, e.text, {k: v for k, v in e.attrib.items()
                                                       if k != "id"}) for e in root.iter()]
                self.assertEqual(shown(drawn), shown(on_disk), file)
            ids = re.findall(r' id="([^"]*)"', document)
            self.assertEqual(len(ids), len(set(ids)), "every id once in the document")

    def test_warnings_stand_out(self):
        with Folder(SWAY) as f:
            text, document = f.document("--case", "a=loads.txt")
            warnings = Reader(document).warnings()
            said = text.split("\nWarnings\n")[1].split("\n\n")[0].split("\n")
            self.assertTrue(said and all(line in warnings for line in said), warnings)
            self.assertTrue(any("cannot be trusted" in w for w in warnings), warnings)
            self.assertTrue(any(w.startswith("  warning: ") for w in warnings), warnings)
        with Folder(TRIANGLE) as f:
            self.assertEqual(Reader(f.document("--case", "a=loads.txt")[1]).warnings(), [])
        with Folder(TRIANGLE, planetruss=False) as f:
            self.assertEqual(Reader(f.document()[1]).warnings(),
                             ["MemberTensions.txt is missing: run planetruss again."])

    def test_design_stability_and_sizing(self):
        design = ("--units", "kN,m", "--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt",
                  "--self-weight", "--combination", "ULS=1.35*dead+1.35*self+1.35*vehicle",
                  "--combination", "SLS=dead+self+vehicle", "--design", "design.txt",
                  "--design-over", "ULS", "--stability")
        sizing = ("--units", "kN,m", "--case", "dead=dead.txt", "--case", "vehicle=vehicle.txt",
                  "--combination", "ULS=1.35*dead+1.35*vehicle", "--combination", "SLS=dead+vehicle",
                  "--design", "size.txt", "--design-over", "ULS", "--size",
                  os.path.join(os.path.dirname(EXAMPLES), "catalogues", "chs.txt"))
        for args, sections, heading in (
                (design, ["Design (EC3), over ULS", "Critical load factor"], "member  section"),
                (sizing, ["Design (EC3), over ULS", "Sizing: "], "  group")):
            with Folder("road-bridge") as f:
                text, document = f.document(*args)
                read = Reader(document)
                self.assertEqual(words(read.lines()), text.split())
                titles = [t for tag, _, t in read.blocks if tag == "h2"]
                for section in sections:
                    self.assertTrue(any(t.startswith(section) for t in titles), (section, titles))
                self.assertTrue(any(tag == "th" and t.startswith(heading)
                                    for tag, _, t in read.blocks), heading)
                self.assertIn("design.svg", read.captions())
        # the critical load factor's explanation, wrapped over four lines, is one paragraph
        with Folder("road-bridge") as f:
            paragraphs = [t for tag, _, t in Reader(f.document(*design)[1]).blocks
                          if tag == "p" and t.lstrip().startswith("alpha_cr: the loads")]
        self.assertEqual(len(paragraphs), 1)
        self.assertTrue(paragraphs[0].endswith("that is the member check's task."), paragraphs)

    def test_notes_stand_out(self):
        with Folder("road-bridge") as f:
            f.write("held.txt", "0 1 -10\n8 1 -5\n4 1 -20\n-1\n")
            notes = Reader(f.document("--case", "held=held.txt", "--case", "dead=dead.txt",
                                      "--combination", "UP=1*held-2*dead")[1]).notes()
            self.assertEqual(len(notes), 2, notes)
            self.assertTrue(all("must hold the truss down" in n for n in notes), notes)
            shutil.copy(f.file("held.txt"), f.file("loads.txt"))
            notes = Reader(f.document()[1]).notes()
            self.assertEqual(len(notes), 2, notes)
            self.assertTrue(all("takes the load" in n for n in notes), notes)
        with Folder("road-bridge") as f:
            self.assertEqual(Reader(f.document(*BRIDGE_STUDY)[1]).notes(), [])

    def test_markup_in_names_is_text(self):
        with Folder(TRIANGLE, prefix="a&b<i>\"c\" ") as f:
            f.write("<wind>.txt", "2 0 1\n-1\n")
            text, document = f.document("--case", "wind=<wind>.txt")
        read = Reader(document)
        self.assertEqual(words(read.lines()), text.split())
        self.assertNotIn("<i>", document)
        self.assertEqual(read.tags.get("i"), None)
        self.assertIn("Case wind (<wind>.txt)", read.lines())

    def test_self_contained(self):
        with Folder("road-bridge") as f:
            document = f.document(*BRIDGE_STUDY)[1]
        for needle in ("<script", "src=", "<link", "@import", "http:", "https:", "file:"):
            self.assertNotIn(needle, document.lower())
        self.assertEqual([r for r in re.findall(r'href="([^"]*)"', document)
                          if not r.startswith("#")], [])
        self.assertEqual([u for u in re.findall(r"url\(([^)]*)\)", document)
                          if not u.startswith("#")], [])

    def test_print_style(self):
        with Folder(TRIANGLE) as f:
            document = f.document()[1]
        style = squeezed(document.split("<style>")[1].split("</style>")[0])
        for rule in ("@page{size:210mm297mm;margin:20mm15mm;}", "thead{display:table-header-group;",
                     "tr{break-inside:avoid;}", "figure{break-inside:avoid;", "max-width:100%;"):
            self.assertIn(rule, style)
        with Folder(TRIANGLE) as f:
            document = f.document("--page", "letter,landscape")[1]
        self.assertIn("@page{size:279.4mm215.9mm;", squeezed(document))


class Options(unittest.TestCase):
    """--html takes its file from DIR, leaves the text and JSON report as they are, and refuses
    what --output refuses, a case's file and a picture's name."""

    def test_refusals(self):
        with Folder("road-bridge") as f:
            os.mkdir(f.file("sub"))
            before = {n: contents(f.file(n)) for n in os.listdir(f.path) if n != "sub"}
            for html, why in (("members.txt", "members.txt"), ("sub/../nodes.txt", "nodes.txt"),
                              (f.file("loads.txt"), "loads.txt"),
                              ("supports.txt", "supports.txt"),
                              ("MemberTensions.txt", "MemberTensions.txt"),
                              ("structure.dxf", "structure.dxf"),
                              ("dead.txt", "case dead"), ("./sub/../vehicle.txt", "vehicle"),
                              ("no-such-folder/doc.html", "does not exist"),
                              ("report.svg", "picture"), ("dead.svg", "picture"), ("", "file name")):
                with self.subTest(html):
                    run = f.report("--html", html, "--case", "dead=dead.txt", "--case",
                                   "vehicle=vehicle.txt")
                    self.assertEqual((run.returncode, run.stdout), (2, ""))
                    self.assertIn(why, run.stderr)
                    self.assertTrue(run.stderr.startswith("planetruss-report: --html"))
                    self.assertEqual(
                        {n: contents(f.file(n)) for n in os.listdir(f.path) if n != "sub"},
                        before)
                    self.assertEqual(os.listdir(f.file("sub")), [])
            run = f.report("--html", "doc.html", "--page", "A5")
            self.assertEqual((run.returncode, run.stdout), (2, ""))
            self.assertFalse(os.path.exists(f.file("doc.html")))

    def test_where_it_goes(self):
        elsewhere = tempfile.mkdtemp(prefix="planetruss-html-elsewhere-")
        try:
            with Folder(TRIANGLE) as f:
                plain = f.report().stdout
                run = f.report("--html", "doc", f.path, cwd=elsewhere)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout, f.report(f.path, cwd=elsewhere).stdout)
                self.assertTrue(os.path.isfile(f.file("doc.html")), ".html added, from DIR")
                self.assertEqual(os.listdir(elsewhere), [])
                target = os.path.join(elsewhere, "triangle.htm")
                run = f.report("--html", target)
                self.assertEqual((run.returncode, run.stdout), (0, plain))
                self.assertEqual(os.listdir(elsewhere), ["triangle.htm"], "no temporary left")
                os.remove(f.file("doc.html"))
                self.assertEqual(sorted(os.listdir(f.path)),
                                 sorted(INPUTS + ("MemberTensions.txt", "structure.dxf",
                                                  "report.svg")))
                json = f.report("--json").stdout
                run = f.report("--json", "--html", "doc")
                self.assertEqual((run.returncode, run.stdout), (0, json))
                self.assertEqual(words(Reader(contents(f.file("doc.html")).decode()).lines()),
                                 plain.split())
        finally:
            shutil.rmtree(elsewhere)


def chromium(args, home):
    """Chromium headless with a home and a profile of its own in `home`."""
    env = dict(os.environ, HOME=home)
    return subprocess.run([CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
                           "--no-pdf-header-footer", "--user-data-dir=" + os.path.join(home, "u"),
                           *args], capture_output=True, text=True, env=env, timeout=120)


@unittest.skipUnless(CHROMIUM and POPPLER, BROWSER)
class Printed(unittest.TestCase):
    """The document printed by chromium to PDF and read back."""

    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="planetruss-html-chromium-")
        cls.printed = {}
        for name, example, args in (("plain", "road-bridge", ("--units", "kN,m")),
                                    ("study", "road-bridge", BRIDGE_STUDY),
                                    ("long", "pratt-100-nodes", ()),
                                    ("wide", "road-bridge", ("--digits", "17") + BRIDGE_STUDY),
                                    ("letter", "road-bridge", ("--page", "letter")),
                                    ("A3 landscape", "road-bridge",
                                     ("--page", "A3,landscape") + BRIDGE_STUDY)):
            with Folder(example) as f:
                text, document = f.document(*args)
                pdf = os.path.join(cls.home, name + ".pdf")
                chromium(["--print-to-pdf=" + pdf, "file://" + f.file("doc.html")], cls.home)
                dom = chromium(["--dump-dom", "file://" + f.file("doc.html")], cls.home).stdout
                cls.printed[name] = (text, document, pdf, dom)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home)

    def pages(self, pdf):
        """Each page's size in points, and its text."""
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        info = subprocess.run(["pdfinfo", "-f", "1", "-l", str(count), pdf], capture_output=True,
                              text=True).stdout
        sizes = [(round(float(w)), round(float(h))) for w, h in
                 re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", info, re.M)]
        texts = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                               text=True).stdout.split("\f")[:count]
        self.assertEqual(len(sizes), count)
        return sizes, texts

    def test_paper_and_pages(self):
        counts = {}
        for name, (_, _, pdf, _) in self.printed.items():
            sizes, _ = self.pages(pdf)
            self.assertEqual(set(sizes), {PAPER.get(name, A4)}, name)
            counts[name] = len(sizes)
        self.assertLess(counts["plain"], counts["study"])
        self.assertGreater(counts["plain"], 1)

    def test_everything_printed(self):
        for name, (text, _, pdf, _) in self.printed.items():
            printed = squeezed("".join(self.pages(pdf)[1]))
            for line in text.split("\n"):
                if line.strip():
                    self.assertIn(squeezed(line), printed, name)

    def test_browser_reads_every_table_and_picture(self):
        for name, (text, document, _, dom) in self.printed.items():
            self.assertEqual(dom.count("<table"), text_tables(text), name)
            self.assertEqual(dom.count("<thead"), text_tables(text), name)
            self.assertEqual(dom.count("<svg"), len(Reader(document).captions()), name)
            self.assertEqual(dom.count("<figcaption>"), len(Reader(document).captions()), name)
            self.assertGreaterEqual(dom.count("<svg"), len(text_pictures(text)), name)

    def test_headings_repeat_and_pictures_stay_whole(self):
        text, document, pdf, _ = self.printed["long"]
        _, texts = self.pages(pdf)
        heading = [line for line in text.split("\n") if line.startswith("  node ")][0]
        self.assertEqual(text.count(heading), 1)
        # the node table of 100 rows and more runs over a page, and its heading with it
        self.assertGreaterEqual(sum(squeezed(heading) in squeezed(t) for t in texts), 2)
        _, _, pdf, _ = self.printed["study"]
        _, texts = self.pages(pdf)
        # a picture's first line, its title, is on the page of its caption
        for svg, file in re.findall(r"<figure>\n<svg.*?<text[^>]*>([^<]*)</text>.*?"
                                    r"<figcaption>([^<]*)", self.printed["study"][1], re.S):
            on = [i for i, t in enumerate(texts) if squeezed(file) in squeezed(t)]
            self.assertTrue(on, file)
            self.assertIn(squeezed(svg), squeezed(texts[on[-1]]), file)


def main():
    global PLANETRUSS, REPORT, EXAMPLES
    if len(sys.argv) != 4:
        print(__doc__.strip())
        return 0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2
    PLANETRUSS, REPORT, EXAMPLES = sys.argv[1:]
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        print("skipped: the printed document's checks " + BROWSER)
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
