#!/usr/bin/python3
"""Plot the inversion's time against n from a Google Benchmark JSON file, on log axes: Invert
and the first release's routine, with an n(n + 1)² line through Invert's largest size.

Usage: plot_growth.py BENCH.json PICTURE.png
"""
import sys

if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
    print(__doc__.strip())
    sys.exit(0)

import json

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

SERIES = {"BM_Invert": "Invert", "BM_ReferenceInvert": "the first release's routine"}


def main(source, target):
    times = {name: {} for name in SERIES}
    for run in json.load(open(source))["benchmarks"]:
        name, _, size = run["run_name"].partition("/")
        if name in times and size.isdigit() and run.get("aggregate_name", "median") == "median":
            times[name][int(size)] = run["real_time"]  # microseconds
    figure, axes = plt.subplots(figsize=(6, 4.5), dpi=120)
    for name, label in SERIES.items():
        n = sorted(times[name])
        axes.loglog(n, [times[name][k] for k in n], "o-", label=f"{label}, median per call")
    n = sorted(times["BM_Invert"])
    last = n[-1]
    # The work grows as 2n(n + 1)²; the line passes through Invert's largest n.
    axes.loglog(n, [times["BM_Invert"][last] * k * (k + 1) ** 2 / (last * (last + 1) ** 2)
                    for k in n], "--", label="n(n + 1)², through the largest n")
    axes.set_xlabel("n (the matrix has order n + 1)")
    axes.set_ylabel("time per call (µs)")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
