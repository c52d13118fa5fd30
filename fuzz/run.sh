#!/usr/bin/env bash
# Fuzzes the whole run with AFL++ (Debian's afl++) under AddressSanitizer and
# UndefinedBehaviorSanitizer for a bounded time, then minimises what it found.
#
# Usage: fuzz/run.sh [SECONDS [INSTANCES [TARGET]]]
#        (default: 600 seconds, 1 instance, TARGET planetruss; TARGET report fuzzes
#        planetruss-report's options and load case files)
#
# Findings go to build/fuzz/findings (build/fuzz/report-findings); an input that crashed or
# hung is replayed with build/fuzz/fuzz/planetruss_fuzz FILE (planetruss_report_fuzz). Minimised
# inputs worth keeping belong in fuzz/corpus (fuzz/report_corpus), which the test suite replays.
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
seconds=${1:-600}
instances=${2:-1}
target=${3:-planetruss}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
if [[ $target == report ]]; then
  driver=$PWD/build/fuzz/fuzz/planetruss_report_fuzz
  findings=$PWD/build/fuzz/report-findings
  corpus=../../../fuzz/report_corpus
  dictionary=()
else
  driver=$PWD/build/fuzz/fuzz/planetruss_fuzz
  findings=$PWD/build/fuzz/findings
  corpus=../../../fuzz/corpus
  dictionary=(-x ../../../fuzz/dictionary)
fi
# The driver works in folders of its own; this one holds what afl-fuzz leaves.
mkdir -p build/fuzz/work "$findings"
cd build/fuzz/work

export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export AFL_SKIP_BIN_CHECK=1
fuzz() {
  afl-fuzz -i "$corpus" -o "$findings" "${dictionary[@]}" -t 2000 \
    -V "$seconds" "$@" -- "$driver" @@
}
for ((i = 1; i < instances; i++)); do
  fuzz -S "secondary$i" >"$findings/secondary$i.log" 2>&1 &
done
fuzz -M main >"$findings/main.log" 2>&1
wait
afl-whatsup -s "$findings" || true
