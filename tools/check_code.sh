#!/usr/bin/env bash
# The three code checks that keep the tree clean: formatting, clang-tidy, cppcheck.
# Needs a configured build for its compile_commands.json: build/release by default.
#
# Usage: tools/check_code.sh [BUILD_FOLDER]
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
build=${1:-build/release}
sources=$(git ls-files '*.cpp' '*.h')

echo "clang-format"
clang-format --dry-run -Werror $sources

echo "clang-tidy"
git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' 'report/*.cpp' |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null

echo "cppcheck"
cppcheck --project="$build/compile_commands.json" --library=googletest \
  --enable=warning,performance,portability --error-exitcode=1 --inline-suppr --quiet -i build
echo "code checks passed"
