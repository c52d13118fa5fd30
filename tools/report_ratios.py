#!/usr/bin/env python3
"""Times planetruss-report against a planetruss run on the same truss, each on one core (the
first this process may use, which the programs inherit), interleaved in one run, and prints the
ratios of the medians: the road-bridge study of its README and a pratt-100-nodes study (four
cases, three combinations, the bottom chord as the path, a four-axle train), the report alone
on each, the sizing of the road bridge from catalogues/chs.txt and --stability on
pratt-100-nodes.

Usage: tools/report_ratios.py BUILD_DIR [RUNS]   (default 200 runs of each)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 else 2)
    build, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200
    planetruss = os.path.abspath(os.path.join(build, "planetruss"))
    report = os.path.abspath(os.path.join(build, "report", "planetruss-report"))
    chs = os.path.abspath(os.path.join(ROOT, "catalogues", "chs.txt"))
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    scratch = tempfile.mkdtemp(prefix="planetruss-ratios-")
    try:
        for example in ("road-bridge", "pratt-100-nodes"):
            shutil.copytree(os.path.join(ROOT, "examples", example),
                            os.path.join(scratch, example))
        bridge, pratt = (os.path.join(scratch, e) for e in ("road-bridge", "pratt-100-nodes"))
        # The Pratt's study: its own loads, a dead load on the bottom chord, snow and wind on the
        # top chord's nodes 50 to 99.
        for name, records in (("dead.txt", ["%d 1 -0.05" % n for n in range(1, 49)]),
                              ("snow.txt", ["%d 1 -0.02" % n for n in range(50, 100)]),
                              ("wind.txt", ["%d 0 0.01" % n for n in range(50, 100)])):
            with open(os.path.join(pratt, name), "w") as f:
                f.write("\n".join(records + ["-1"]) + "\n")
        pairs = {
            "the road-bridge study": (bridge, [
                report, "--units", "kN,m", "--case", "dead=dead.txt", "--influence", "0-8",
                "--train", "lorry=60@0,140@5", "--lane", "lane=9", "--combination",
                "ULS=1.35*dead+1.35*lorry+1.35*lane", "--combination",
                "ULS_lorry=1.35*dead+1.35*lorry"]),
            "the pratt-100-nodes study": (pratt, [
                report, "--case", "dead=dead.txt", "--case", "snow=snow.txt", "--case",
                "wind=wind.txt", "--combination", "ULS=1.35*dead+1.5*snow+0.9*wind",
                "--combination", "SLS=dead+snow+wind", "--combination", "W=dead-1.5*wind",
                "--influence", "0-49", "--train", "0.1@0,0.1@1.5,0.15@6,0.15@7.5"]),
            "the report alone on the road bridge": (bridge, [report]),
            "sizing the road bridge": (bridge, [
                report, "--units", "kN,m", "--case", "dead=dead.txt", "--case",
                "vehicle=vehicle.txt", "--combination", "ULS=1.35*dead+1.35*vehicle",
                "--combination", "SLS=dead+vehicle", "--design", "size.txt", "--design-over",
                "ULS", "--size", chs]),
            "--stability on pratt-100-nodes": (pratt, [report, "--stability"]),
            "the report alone on pratt-100-nodes": (pratt, [report]),
        }
        for name, (folder, command) in pairs.items():
            times = {"planetruss": [], "report": []}
            for _ in range(runs):
                for key, argv in (("planetruss", [planetruss]), ("report", command)):
                    start = time.perf_counter()
                    subprocess.run(argv, cwd=folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    times[key].append(time.perf_counter() - start)
            base = statistics.median(times["planetruss"])
            mine = statistics.median(times["report"])
            print("%-36s planetruss %.2f ms, report %.2f ms: %.2fx" % (
                name, 1e3 * base, 1e3 * mine, mine / base))
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
