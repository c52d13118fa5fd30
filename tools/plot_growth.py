#!/usr/bin/python3
"""Plot the inversion's time against n from a Google Benchmark JSON file, on log axes, with an
n³ line through the largest size for comparison.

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


def main(source, target):
    runs = json.load(open(source))["benchmarks"]
    times = {}
    for run in runs:
        name = run["run_name"]
        if name.startswith("BM_Invert/") and run.get("aggregate_name", "median") == "median":
            times[int(name.split("/")[1])] = run["real_time"]  # microseconds
    n = sorted(times)
    t = [times[k] for k in n]
    # The work grows as 2n(n + 1)²; the line passes through the largest n.
    cube = [t[-1] * (k * (k + 1) ** 2) / (n[-1] * (n[-1] + 1) ** 2) for k in n]
    figure, axes = plt.subplots(figsize=(6, 4.5), dpi=120)
    axes.loglog(n, t, "o-", label="Invert, median time per call")
    axes.loglog(n, cube, "--", label="n(n + 1)², through the largest n")
    axes.set_xlabel("n (the matrix has order n + 1)")
    axes.set_ylabel("time per call (µs)")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
