#!/usr/bin/env bash
# Starts Varnix as the README's run command does (a fresh working folder holding the shipped
# AppConfig.ini and Language.ini, nothing else) on an X server, waits for the sheet, saves a
# screenshot of it, closes it with its "&Close" button (Alt+C) and checks that the process
# ends with exit code 0 and that the trace log holds the whole start-up and shutdown. Then the
# same from an empty folder (no AppConfig.ini, no Settings.ini: the defaults), twice, so the
# second run must have started a new log. And without a display: exit code 1.
# Run under xvfb-run: varnix_window_check.sh <Varnix> <source dir> <output dir>
set -euo pipefail
varnix=$1
source_dir=$2
out=$3

check=varnix_window_check
source "$(dirname "$0")/window_helpers.sh"
make_work varnix-window
mkdir "$work/default"

run_once() {
  local folder=$1 excel=$2 shot=$3
  cd "$folder"
  # Nothing of an earlier run: no Settings.ini, no data folder.
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR"
  "$varnix" &
  pid=$!

  # The sheet is the large window titled like the host ("Varnix - Version ...").
  sheet=$(wait_window "$sheet_title")
  [ -n "$sheet" ] || fail "no sheet window appeared"
  sleep 1  # let the pages paint

  xwd -silent -id "$sheet" > "$work/sheet.xwd"
  read -r shot_width shot_height colours < <(python3 "$(dirname "$0")/xwd_to_png.py" \
    "$work/sheet.xwd" "$out/$shot")
  echo "screenshot $out/$shot: ${shot_width}x${shot_height}, $colours colours"
  [ "$colours" -gt 8 ] || fail "the sheet's screenshot is blank"

  xdotool windowfocus --sync "$sheet" key alt+c
  wait_exit

  expected=$(printf '%s\r\n' \
    "Launch first step" \
    "Before reading config file: $folder/AppConfig.ini" \
    "Read from config file: ExcelInterface=$excel" \
    "Before OS Version check" \
    "After Version check - Settings file: $XDG_CONFIG_HOME/Varnix/Settings.ini" \
    "Before launching app dialog" \
    "After dlg class constructor" \
    "Before calling dlg.DoModal()" \
    "App dialog Init dialog complete - after setTimer" \
    "App dialog - before adding propery page" \
    "App dialog - after adding propery page" \
    "App dialog - Before Removing property pages" \
    "App Dialog - After Removing property pages")
  # The host builds every page object, on the sheet or not; the Excel page writes two lines
  # when it is destroyed.
  expected+=$(printf '\n%s\r' "In destructor - Before ReleaseDispatch" \
    "In destructor - After ReleaseDispatch")
  actual=$(cat "$folder/varnix-trace.log")
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "unexpected trace log"
  fi
  [ -d "$XDG_DOCUMENTS_DIR/Varnix/data" ] || fail "the PC data folder was not created"
  echo "varnix_window_check: $folder: sheet shown, closed with exit code 0"
}

# Without any display the program cannot show itself: exit code 1, not a crash.
set +e
(cd "$work/default" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$varnix" 2>/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "Varnix without a display ended with exit code $status, not 1"

run_once "$work/run" 1 varnix-xvfb-sheet.png
run_once "$work/default" 0 varnix-xvfb-default-sheet.png
run_once "$work/default" 0 varnix-xvfb-default-sheet.png
