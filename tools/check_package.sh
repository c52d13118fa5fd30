#!/usr/bin/env bash
# Builds the Debian package, lists what it holds, installs it with dpkg, runs the installed
# programs on a shipped example in a scratch folder, checks the forces against the example's
# expected ones, and removes the package again. Needs root (dpkg -i).
#
# Usage: tools/check_package.sh
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
example=$PWD/examples/warren-bridge

cmake --workflow --preset package >/dev/null
package=$(ls build/package/planetruss_*.deb)
echo "$package:"
dpkg -c "$package"
dpkg -i "$package"
trap 'dpkg -r planetruss >/dev/null' EXIT

run=$(mktemp -d)
cp "$example"/{members,nodes,loads,supports}.txt "$run"
(cd "$run" && /usr/bin/planetruss)
cmp "$run/MemberTensions.txt" "$example/expected-MemberTensions.txt"
/usr/bin/planetruss-report "$run" | grep -q "MemberTensions.txt matches"
test -s "$run/report.svg"
for page in planetruss planetruss-report; do
  test -f "/usr/share/man/man1/$page.1"
done
test -f /usr/share/doc/planetruss/copyright
rm -rf "$run"
echo "package installed, ran and removed"
