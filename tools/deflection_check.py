#!/usr/bin/python3
"""Check a truss's deflection against a span limit, from planetruss-report --json.

Usage: deflection_check.py [--limit N] [--report PROGRAM] [DIR ...]

For each folder DIR (default: the current folder), the largest vertical displacement of any
node must not exceed span/N (default N = 300, a common serviceability limit; the span is the
truss's width). Prints one line per folder and exits 1 where any fails, 2 where a report could
not be made. PROGRAM is the planetruss-report to run (default: the one on PATH).
"""
import argparse
import json
import subprocess
import sys


def check(report, folder, limit):
    run = subprocess.run([report, "--json", folder], capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        return None
    doc = json.loads(run.stdout)
    xs = [n["x"] for n in doc["nodes"]]
    span = max(xs) - min(xs)
    worst = max(doc["nodes"], key=lambda n: abs(n["uy"] or 0))
    allowed = span / limit
    ok = doc["mechanism"] is None and worst["uy"] is not None and abs(worst["uy"]) <= allowed
    print("%s: %s largest vertical displacement %g at node %d, span/%g = %g" % (
        folder, "ok" if ok else "FAILS", abs(worst["uy"] or float("nan")), worst["node"],
        limit, allowed))
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--limit", type=float, default=300, help="the span divided by this")
    parser.add_argument("--report", default="planetruss-report", help="the program to run")
    parser.add_argument("folders", nargs="*", default=["."], metavar="DIR")
    args = parser.parse_args()
    results = [check(args.report, folder, args.limit) for folder in args.folders]
    if None in results:
        return 2
    return 0 if all(results) else 1


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0)
    sys.exit(main())
