#!/usr/bin/env bash
# Runs a program on the current X display under the openbox window manager: openbox starts
# first and ends with the program, whose exit code is kept.
# Run under xvfb-run: with_openbox.sh <program> [arguments...]
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null || true' EXIT
# The manager holds the display once its check window exists.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
"$@"
