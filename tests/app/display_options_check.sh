#!/usr/bin/env bash
# The options varnix(1) names for the display, which Qt takes before the environment: with no
# display in the environment, "-display <X display>" (or "--display") shows the sheet on that
# X server and "-platform offscreen" runs the program without one; "-display" wins over a
# DISPLAY that names no server. Each run shows the sheet (the window on the X server, or the
# trace log's line of the shown sheet) and ends with exit code 0. Without any of them the
# program still says there is no display and ends with exit code 1.
# Run under scripts/with-display: display_options_check.sh <Varnix> <source dir> <output dir>
set -euo pipefail
varnix=$1
source_dir=$2
out=$3

check=display_options_check
source "$source_dir/tests/shell/window/window_helpers.sh"
make_work varnix-display-options
server=$DISPLAY
cd "$work/run"
# A display number no server has.
absent=59
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done

# On the X server the options name: the sheet shows there and closes with its Close button.
while IFS='|' read -r what environment options; do
  # shellcheck disable=SC2086 # the table's words are separate arguments
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment "$varnix" $options &
  pid=$!
  sheet=$(wait_window '^Varnix - Version ')
  [ -n "$sheet" ] || fail "$what: no sheet on $server"
  xdotool windowfocus --sync "$sheet" key alt+c
  wait_exit
  echo "$check: $what: the sheet shown on $server, closed with exit code 0"
done <<TABLE
-display, no DISPLAY||-display $server
--display, no DISPLAY||--display $server
-display, DISPLAY naming no server|DISPLAY=:$absent|-display $server
-platform xcb -display, no DISPLAY||-platform xcb -display $server
TABLE

# Offscreen, with no display at all: the sheet is shown (its line in the trace log), and the
# program runs on until it is ended (SIGTERM ends it as its Close button does).
rm -f varnix-trace.log
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$varnix" -platform offscreen 2>/dev/null &
pid=$!
for _ in $(seq 1 100); do
  grep -qs "^App dialog - after adding propery page" varnix-trace.log && break
  kill -0 "$pid" 2>/dev/null || fail "-platform offscreen: Varnix ended before its sheet showed"
  sleep 0.2
done
grep -qs "^App dialog - after adding propery page" varnix-trace.log || fail "-platform offscreen: no sheet"
kill -TERM "$pid"
wait_exit
echo "$check: -platform offscreen: the sheet shown without a display, ended with exit code 0"

# No display named anywhere: the program's own message and exit code 1.
set +e
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$varnix" -style Fusion 2>&1)
status=$?
set -e
[ "$status" -eq 1 ] || fail "no display named: exit code $status, not 1"
grep -q "^Varnix: no display to show the program on" <<<"$said" || fail "no display named: said: $said"
echo "$check: no display named: said so, exit code 1"
