#!/usr/bin/env bash
# installed_check.sh on a machine that allows neither a mount namespace nor ptrace, as a chroot
# or an unprivileged container: `unshare` and `strace` on PATH fail as they do there. The check
# must run everything else and end as skipped (exit code 77), saying what it left out.
# Usage: restricted_check.sh <installed_check.sh arguments...>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stubs=$(mktemp -d "${TMPDIR:-/tmp}/varnix-restricted-XXXXXX")
trap 'rm -rf "$stubs"' EXIT
printf '%s\n' '#!/bin/sh' \
  'echo "unshare: cannot change root filesystem propagation: Invalid argument" >&2' 'exit 1' \
  >"$stubs/unshare"
printf '%s\n' '#!/bin/sh' \
  'echo "strace: PTRACE_TRACEME: Operation not permitted" >&2' 'exit 1' >"$stubs/strace"
chmod +x "$stubs/unshare" "$stubs/strace"
set +e
PATH=$stubs:$PATH bash "$here/installed_check.sh" "$@" >"$stubs/out" 2>&1
status=$?
set -e
cat "$stubs/out"
fail() { echo "restricted_check: $*" >&2; exit 1; }
[ "$status" -eq 77 ] || fail "installed_check.sh ended with $status, not 77 (skipped)"
grep -q 'a C program built with pkg-config against the installed Sondlink lists the gauge' \
  "$stubs/out" || fail "the Sondlink client was not checked"
grep -q 'sheet closed with exit code 0$' "$stubs/out" || fail "the program was not checked"
grep -qx 'installed_check: skipped, not checked on this machine: the trees covered; no path of the trees used (strace)' \
  "$stubs/out" || fail "the skip does not say what was left out"
echo "restricted_check: without a mount namespace or ptrace the rest is checked and the check skipped"
