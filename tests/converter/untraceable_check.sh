#!/usr/bin/env bash
# Runs a test program traced by strace, so that nothing it starts can be traced again (as on a
# machine that allows no ptrace): it must fail nothing, its tracing case skipped with its reason
# and the program's exit status 77, which CTest reports as skipped (tests/support/TestMain.cpp).
# Exit code 77 (skipped) where strace itself cannot trace.
# Usage: untraceable_check.sh <test program> [arguments...]
set -euo pipefail
command -v strace >/dev/null || { echo "untraceable_check: strace not found (scripts/setup installs it)" >&2; exit 1; }
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "untraceable_check: strace cannot trace here: skipped"
  exit 77
fi
# LeakSanitizer cannot run under a tracer: a sanitizer build checks its leaks in the other runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
status=0
out=$(strace -f -qq -o /dev/null "$@" 2>&1) || status=$?
echo "$out"
[ "$status" -ne 0 ] && [ "$status" -ne 77 ] && { echo "untraceable_check: the program failed" >&2; exit 1; }
grep -q 'ptrace is not allowed on this machine' <<<"$out" ||
  { echo "untraceable_check: the tracing case did not say why it was skipped" >&2; exit 1; }
[ "$status" -eq 77 ] ||
  { echo "untraceable_check: the case skipped, but the program's exit status $status does not tell CTest" >&2; exit 1; }
echo "untraceable_check: untraceable, the case is skipped with its reason, and told (exit status 77)"
