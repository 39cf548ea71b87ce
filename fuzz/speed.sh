#!/usr/bin/env bash
# Runs one harness for a few seconds from its seed corpus (new inputs go to a private folder,
# the seed corpus is left as it is) and prints its executions per second, so that the harnesses
# can be compared. A report the short run finds fails it like a replay would.
# speed.sh <private folder> <harness> <seed corpus> [seconds]
set -euo pipefail
tmp=$1
harness=$2
corpus=$3
seconds=${4:-2}
rm -rf "$tmp"
mkdir -p "$tmp/corpus"
set +e
out=$(cd "$tmp" && TMPDIR=$tmp "$harness" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$tmp/" "$tmp/corpus" "$corpus" 2>&1)
status=$?
set -e
rate=$(printf '%s\n' "$out" | sed -n 's/^stat::average_exec_per_sec: *//p')
printf '%s: %s executions per second\n' "$(basename "$harness")" "${rate:-?}"
[ "$status" -eq 0 ] || printf '%s\n' "$out" | tail -40
rm -rf "$tmp"
exit "$status"
