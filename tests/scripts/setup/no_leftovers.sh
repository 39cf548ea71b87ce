#!/usr/bin/env bash
# Runs a test program with a private, empty temporary folder (TMPDIR) and fails when the
# program leaves anything in it: a test run removes what it made.
# no_leftovers.sh <folder> <program> [arguments...]
set -euo pipefail
tmp=$1
shift
rm -rf "$tmp"
mkdir -p "$tmp"
set +e
TMPDIR=$tmp TEST_TMPDIR=$tmp "$@"
status=$?
set -e
left=$(find "$tmp" -mindepth 1 -maxdepth 1)
rm -rf "$tmp"
if [ -n "$left" ]; then
  echo "no_leftovers: the run left these in its temporary folder:" >&2
  echo "$left" >&2
  exit 1
fi
exit "$status"
