#!/usr/bin/env bash
# Builds the Debian package, checks that it holds what it must (the programs, the gzipped
# manual pages, the README, the changelog, the copyright file and the examples), installs it
# with dpkg, runs the installed programs on a shipped example in a scratch folder, checks the
# forces against the example's expected ones and the manual pages' references to each other,
# and removes the package again. Needs root, or sudo, for dpkg -i.
#
# Usage: tools/check_package.sh
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
example=$PWD/examples/warren-bridge
if ((EUID == 0)); then
  as_root=()
else
  as_root=(sudo)
fi

cmake --workflow --preset package >/dev/null
package=$(ls build/package/planetruss_*.deb)
echo "$package:"
contents=$(dpkg -c "$package")
echo "$contents"
doc=./usr/share/doc/planetruss
for path in ./usr/bin/planetruss ./usr/bin/planetruss-report \
  ./usr/share/man/man1/planetruss.1.gz ./usr/share/man/man1/planetruss-report.1.gz \
  $doc/README.md $doc/changelog.gz $doc/copyright \
  ./usr/share/planetruss/catalogues/chs.txt ./usr/share/planetruss/catalogues/shs.txt; do
  grep -q " $path\$" <<<"$contents" || { echo "the package lacks $path" >&2; exit 1; }
done
for shipped in $(git ls-files examples); do
  grep -q " $doc/$shipped\$" <<<"$contents" || { echo "the package lacks $doc/$shipped" >&2; exit 1; }
done
# The installed README's links to files of the tree lead to files beside it.
for linked in $(grep -o '](\(docs/\|CHANGELOG\)[^)#]*' README.md | cut -c3- | sort -u); do
  grep -q " $doc/$linked\$" <<<"$contents" || { echo "the package lacks $doc/$linked" >&2; exit 1; }
done
dpkg-deb -f "$package" Maintainer | grep -q planetruss

"${as_root[@]}" dpkg -i "$package"
trap '"${as_root[@]}" dpkg -r planetruss >/dev/null' EXIT

run=$(mktemp -d)
cp /usr/share/doc/planetruss/examples/warren-bridge/{members,nodes,loads,supports}.txt "$run"
(cd "$run" && /usr/bin/planetruss)
cmp "$run/MemberTensions.txt" "$example/expected-MemberTensions.txt"
/usr/bin/planetruss-report "$run" | grep -q "MemberTensions.txt matches"
test -s "$run/report.svg"
zcat /usr/share/doc/planetruss/changelog.gz | head -1 | grep -q '^planetruss (1\.'
# Each page names the other, and the first the README it points to, which is there.
zcat /usr/share/man/man1/planetruss.1.gz | grep -q '^\.BR planetruss-report (1)'
zcat /usr/share/man/man1/planetruss-report.1.gz | grep -q '^\.BR planetruss (1)'
zcat /usr/share/man/man1/planetruss.1.gz | grep -q '/usr/share/doc/planetruss/README.md'
rm -rf "$run"
echo "package installed, ran and removed"
