#!/usr/bin/python3
"""Tabulate members by force from planetruss-report --json, for a design check.

Usage: member_table.py [--top N] [--report PROGRAM] [DIR]

Lists the N members of largest |force| in the folder DIR (default: the current folder; N
defaults to 10, 0 lists all) as CSV on standard output: member, end nodes, length, force, T or
C, and stress per unit EA (the strain). Then the reactions. PROGRAM is the planetruss-report
to run (default: the one on PATH).
"""
import argparse
import csv
import json
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--top", type=int, default=10, help="how many members, 0 for all")
    parser.add_argument("--report", default="planetruss-report", help="the program to run")
    parser.add_argument("folder", nargs="?", default=".", metavar="DIR")
    args = parser.parse_args()
    run = subprocess.run([args.report, "--json", args.folder], capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        return run.returncode
    doc = json.loads(run.stdout)
    members = sorted(doc["members"], key=lambda m: -abs(m["force"] or 0))
    if args.top > 0:
        members = members[:args.top]
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["member", "end0", "end1", "length", "force", "sense", "strain"])
    for m in members:
        force = m["force"]
        sense = "" if not force else "T" if force > 0 else "C"
        strain = m["elongation"] / m["length"] if m["elongation"] is not None else ""
        out.writerow([m["member"], m["end0"], m["end1"], "%g" % m["length"],
                      "%g" % force if force is not None else "", sense, "%.4g" % strain])
    out.writerow([])
    out.writerow(["reaction node", "direction", "force"])
    for r in doc["reactions"]:
        out.writerow([r["node"], r["direction"], "%g" % r["force"] if r["force"] is not None else ""])
    for w in doc["warnings"]:
        sys.stderr.write("warning: " + w + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0)
    sys.exit(main())
