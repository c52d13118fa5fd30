#!/usr/bin/env bash
# Measures the figures of docs/performance.md in one go, on this machine and at this moment:
# the benchmark (with its ratios), a whole run of the largest example under hyperfine set
# against one Invert call measured just before and after it, the instruction count of that run
# under callgrind, and the plot of time against n.
#
# Usage: tools/performance_report.sh      (needs hyperfine, valgrind, python3-matplotlib)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
out=build/release/performance
mkdir -p "$out"
bench=build/release/bench/planetruss_bench
program=$PWD/build/release/planetruss
python=$(command -v /usr/bin/python3 || command -v python3)

invert() {
  "$bench" --benchmark_filter='BM_Invert/199$' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/invert.json" \
    --benchmark_out_format=json >/dev/null 2>&1
  "$python" -c 'import json,sys; print([r["real_time"] for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("aggregate_name") == "median"][0])' "$out/invert.json"
}

"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/bench.json" --benchmark_out_format=json
"$python" tools/plot_growth.py "$out/bench.json" docs/invert-growth.png

scratch=$(mktemp -d)
cp examples/pratt-100-nodes/*.txt "$scratch"
before=$(invert)
(cd "$scratch" && hyperfine -N --warmup 20 --runs 300 --export-json "$PWD/run.json" "$program" >/dev/null)
after=$(invert)
run=$("$python" -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"] * 1e6)' "$scratch/run.json")
(cd "$scratch" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$program" 2>callgrind.log >/dev/null)
instructions=$(grep -o 'refs: *[0-9,]*' "$scratch/callgrind.log" | tr -dc 0-9)
rm -rf "$scratch"

"$python" - "$before" "$after" "$run" "$instructions" <<'PY'
import sys
before, after, run, instructions = map(float, sys.argv[1:])
invert = (before + after) / 2
print(f"\nInvert n = 199, median per call: {before:.0f} us before, {after:.0f} us after the whole runs")
print(f"whole run of the largest example (hyperfine median): {run:.0f} us")
print(f"whole run / one Invert call = {run / invert:.2f}")
print(f"instructions of the whole run (callgrind): {instructions:,.0f}")
PY
