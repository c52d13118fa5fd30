#!/usr/bin/env bash
# Measures the figures of docs/performance.md in one go, on this machine and at this moment: the
# benchmark with its ratios (Invert against the first release's routine at n = 4 to 199,
# OpenBLAS with one thread, the arithmetic peak, the portable path, a first call with and
# without its pages made present at once); Invert against the first release's routine at every
# n from 4 to 199; whole runs of the largest example (pratt-100-nodes) and of a small one
# (foam-cantilever) under hyperfine, on tmpfs and on the project's disk, side by side with a
# previous release's program when one is given; the instruction count of a run under callgrind
# and where it goes; the plot of time against n; and, with a previous program, a byte-for-byte
# comparison of the outputs of both on every example and fuzz-corpus input.
#
# Usage: tools/performance_report.sh [PREVIOUS_PROGRAM]
#   PREVIOUS_PROGRAM is a build of the first release (commit 18c6788), for instance:
#     git archive 18c6788 | tar -x -C /tmp/first && cmake -S /tmp/first -B /tmp/first/build \
#       -DPLANETRUSS_TESTS=OFF -DPLANETRUSS_BENCH=OFF && cmake --build /tmp/first/build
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

echo
echo "== Invert against the first release's routine at every n (fastest of 30 rounds each)"
"$build/bench/planetruss_bench" --every_order | tee "$out/every-order.txt" | tail -1

# Whole runs of one example in a folder: twenty rounds of 30 runs each, the order of the two
# programs alternating, so that a drift of the machine's load falls on both alike; the ratio is
# that of the medians over all rounds, with the range of the rounds' own ratios.
whole_runs() { # EXAMPLE FOLDER
  local folder=$2/$1
  rm -rf "$folder" && mkdir -p "$folder" && cp "$root/examples/$1"/*.txt "$folder"
  if [ -z "$previous" ]; then
    (cd "$folder" && hyperfine -N --warmup 30 --runs 300 "$program")
    return
  fi
  rm -f "$out"/run-*.json
  for round in $(seq 20); do
    if ((round % 2)); then pair=("$previous" "$program"); else pair=("$program" "$previous"); fi
    (cd "$folder" && hyperfine -N --warmup 5 --runs 30 --export-json "$out/run-$round.json" \
      "${pair[@]}" >/dev/null 2>&1)
  done
  "$python" - "$previous" "$program" "$1 in $2" "$out"/run-*.json <<'PY'
import json, statistics, sys
old, new, where, *files = sys.argv[1:]
times = {old: [], new: []}
rounds = []
for name in files:
    medians = {}
    for result in json.load(open(name))["results"]:
        times[result["command"]] += result["times"]
        medians[result["command"]] = statistics.median(result["times"])
    rounds.append(medians[new] / medians[old])
m_old, m_new = statistics.median(times[old]), statistics.median(times[new])
print(f"{where}: previous {m_old * 1e3:.3f} ms, this build {m_new * 1e3:.3f} ms "
      f"(medians of {len(times[new])} runs each): ratio {m_new / m_old:.3f}, "
      f"rounds {min(rounds):.3f} to {max(rounds):.3f}")
PY
}

scratch=$(mktemp -d)
tmpfs=$(mktemp -d /dev/shm/planetruss.XXXXXX)
trap 'rm -rf "$scratch" "$tmpfs"' EXIT

echo
echo "== whole runs (hyperfine, process start to exit), on tmpfs and on the project's disk"
for example in pratt-100-nodes foam-cantilever; do
  whole_runs "$example" "$tmpfs"
  whole_runs "$example" "$out/disk"
done
cp examples/pratt-100-nodes/*.txt "$scratch"
cd "$scratch"
echo
echo "== instructions of a whole run of the largest example (callgrind), and where they go"
for p in $previous "$program"; do
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$p" 2>callgrind.log >/dev/null
  total=$(grep -o 'refs: *[0-9,]*' callgrind.log | tr -dc 0-9)
  echo "$p: $total instructions; the largest shares:"
  callgrind_annotate callgrind.out 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n '2,9p' | cut -c1-100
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
