#!/usr/bin/env bash
# Runs a command in a fresh empty folder and fails if the command leaves anything in it: a
# program that only computes must not create or empty files where a user runs it.
#
# Usage: tests/leaves_folder_alone.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help || $# -eq 0 ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
status=0
(cd "$folder" && "$@" >/dev/null) || status=$?
left=$(ls -A "$folder")
if [[ -n $left ]]; then
  echo "left in the folder it ran in:" $left
  exit 1
fi
echo "nothing left in the folder"
exit "$status"
