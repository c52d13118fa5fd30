#!/usr/bin/env bash
# Measures the figures of docs/performance.md in one go, on this machine and at this moment: the
# benchmark with its ratios (Invert against the previous routine, OpenBLAS with one thread, the
# arithmetic peak, the portable path, a first call with and without its pages made present at
# once); whole runs of the largest example under hyperfine, side by side with a previous
# release's program when one is given; the instruction count of a run under callgrind; the plot
# of time against n; and, with a previous program, a byte-for-byte comparison of the outputs of
# both on every example and fuzz-corpus input.
#
# Usage: tools/performance_report.sh [PREVIOUS_PROGRAM]
#   (needs hyperfine, valgrind, python3-matplotlib; PLANETRUSS_BUILD names the build folder,
#   build/release by default)
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
root=$PWD
previous=${1:+$(realpath "$1")}
build=${PLANETRUSS_BUILD:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target planetruss planetruss_bench >/dev/null
build=$(realpath "$build")
out=$build/performance
mkdir -p "$out"
program=$build/planetruss
python=$(command -v /usr/bin/python3 || command -v python3)

# Ten repetitions of each benchmark in random order, so that a drift of the machine's load falls
# on every benchmark alike; the ratios are of the medians.
echo "== benchmark (medians of ten repetitions, interleaved at random)"
"$build/bench/planetruss_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out/bench.json" --benchmark_out_format=json
"$python" tools/plot_growth.py "$out/bench.json" docs/invert-growth.png

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/pratt-100-nodes/*.txt "$scratch"
cd "$scratch"

echo
echo "== whole runs of the largest example (hyperfine, process start to exit)"
if [ -n "$previous" ]; then
  # Twenty rounds of 30 runs each, the order of the two programs alternating, so that a drift of
  # the machine's load falls on both alike; the ratio is that of the medians over all rounds.
  rm -f "$out"/run-*.json
  for round in $(seq 20); do
    if ((round % 2)); then pair=("$previous" "$program"); else pair=("$program" "$previous"); fi
    hyperfine -N --warmup 5 --runs 30 --export-json "$out/run-$round.json" "${pair[@]}" >/dev/null 2>&1
  done
  "$python" - "$previous" "$program" "$out"/run-*.json <<'PY'
import json, statistics, sys
old, new, *files = sys.argv[1:]
times = {old: [], new: []}
for name in files:
    for result in json.load(open(name))["results"]:
        times[result["command"]] += result["times"]
m_old, m_new = statistics.median(times[old]), statistics.median(times[new])
print(f"previous release: median {m_old * 1e3:.2f} ms of {len(times[old])} runs")
print(f"this build:       median {m_new * 1e3:.2f} ms of {len(times[new])} runs")
print(f"whole run / previous release = {m_new / m_old:.3f}")
PY
else
  hyperfine -N --warmup 30 --runs 300 --export-json "$out/run.json" "$program"
fi

echo
echo "== instructions of a whole run (callgrind)"
for p in $previous "$program"; do
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$p" 2>callgrind.log >/dev/null
  total=$(grep -o 'refs: *[0-9,]*' callgrind.log | tr -dc 0-9)
  invert=$(callgrind_annotate callgrind.out 2>/dev/null | grep ':Invert(' |
    awk '{gsub(",", "", $1); s += $1} END {print s}')
  echo "$p: $total instructions, ${invert:-?} in Invert"
done

if [ -n "$previous" ]; then
  echo
  echo "== outputs against the previous program, byte for byte"
  inputs=0 differing=0
  for input in "$root"/examples/* "$root"/fuzz/corpus/*; do
    for side in new old; do
      rm -rf "$side" && mkdir "$side"
      if [ -d "$input" ]; then
        cp "$input"/*.txt "$side"
      else # a fuzz input: the four files, apart at the first three NUL bytes
        "$python" -c 'import sys
parts = open(sys.argv[1], "rb").read().split(b"\0", 3)
for name, part in zip(["members.txt", "nodes.txt", "loads.txt", "supports.txt"], parts):
    open(sys.argv[2] + "/" + name, "wb").write(part)' "$input" "$side"
      fi
    done
    (cd new && set +e && "$program" >stdout.txt 2>/dev/null; echo $? >status.txt)
    (cd old && set +e && "$previous" >stdout.txt 2>/dev/null; echo $? >status.txt)
    inputs=$((inputs + 1))
    for f in stdout.txt status.txt MemberTensions.txt structure.dxf; do
      if ! cmp -s "new/$f" "old/$f"; then
        echo "differs: $input $f"
        differing=$((differing + 1))
      fi
    done
  done
  echo "$inputs inputs, $differing output files differ"
fi
