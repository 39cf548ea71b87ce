#!/usr/bin/env bash
# Varnix on a Wayland session, with Qt's platform left to choose (scripts/with-display --wayland:
# weston headless, WAYLAND_DISPLAY, no DISPLAY, XDG_SESSION_TYPE=wayland). The command given
# starts it with its launcher, as the README's run command does, in the working folder given.
# Checked from outside, in the compositor's log of its clients' requests (wayland_windows.py):
# the program shows one top-level window, the sheet, titled "Varnix - Version <version>" and
# wider than 400 pixels, never asks for a window to be minimised (the host, an icon elsewhere,
# stays unshown), and still runs 10 s after its start. Then a click on the sheet's Close
# button, sent through Qt's own input (the generic plugin input/VarnixTestInput.cpp, found in
# <plugin dir>/generic: on Wayland no other client can send the program input, and the
# headless compositor has no seat), ends it with exit code 0, and its trace log in the working
# folder holds the start and the end of the program.
# Run under scripts/with-display --wayland:
#   varnix_wayland_check.sh [--fresh] <source dir> <plugin dir> <version> <working folder> <command...>
# --fresh: the working folder is emptied first (the launcher then puts the shipped INI files in).
set -euo pipefail
fresh=0
if [ "$1" = --fresh ]; then
  fresh=1
  shift
fi
source_dir=$1
plugins=$2
version=$3
folder=$4
shift 4
check=varnix_wayland_check
title="Varnix - Version $version"
pid=""
source "$source_dir/tests/shell/window/window_helpers.sh"  # wait_exit
scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnix-wayland-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "$check: $*" >&2
  sed 's/^/  stderr: /' "$scratch/stderr" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ] && [ -n "${WESTON_LOG:-}" ] ||
  { echo "$check: not on a Wayland session of scripts/with-display --wayland" >&2; exit 1; }

windows() { python3 "$source_dir/tests/shell/window/wayland_windows.py" "$WESTON_LOG" "$title"; }

[ "$fresh" = 1 ] && rm -rf "$folder"
mkfifo "$scratch/input"
started=$(date +%s)
QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=varnixtestinput:$scratch/input \
  "$@" 2>"$scratch/stderr" &
pid=$!

# The sheet: its window titled so, with the size of the sheet (the host's would be small).
# What the command does first (a set-up, a build) may take a while.
shown=""
for _ in $(seq 1 9000); do
  shown=$(windows | awk -v t="$title" '$1 == "window" && substr($0, length($1 $2) + 3) == t {
    split($2, size, "x"); if (size[1] > 400) print $2 }')
  [ -n "$shown" ] && break
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; pid=""; fail "Varnix ended before its sheet showed"; }
  sleep 0.2
done
[ -n "$shown" ] || fail "no sheet titled '$title' within 30 minutes"
echo "$check: the sheet is shown, $shown, titled '$title'"

# 10 s after the program's start (its sheet shows within a second or two of it).
shown_at=$(date +%s)
sleep 10
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; pid=""; fail "Varnix did not run 10 s after its start"; }
seen=$(windows)
echo "$seen" | sed "s/^/$check: $(($(date +%s) - shown_at)) s after the sheet showed: /"
[ "$(echo "$seen" | grep -c '^window ')" -eq 1 ] || fail "not the one window of the sheet"
echo "$seen" | grep -qx "minimise-requests 0" || fail "a window was asked to be minimised"
grep -q "fatal error" "$scratch/stderr" && fail "the Wayland connection failed"

echo "click $title|&Close" >"$scratch/input"
wait_exit
grep -q "varnixtestinput: click on &Close in $title" "$scratch/stderr" ||
  fail "the click on the Close button was not sent"
for line in "App dialog - after adding propery page" "App Dialog - After Removing property pages"; do
  grep -q "^$line" "$folder/varnix-trace.log" || fail "the trace log lacks '$line'"
done
echo "$check: closed with its Close button, exit code 0, $(($(date +%s) - started)) s after the start"
