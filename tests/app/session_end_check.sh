#!/usr/bin/env bash
# The end of the desktop session (SIGTERM, SIGHUP) and Ctrl+C (SIGINT) end Varnix as its Close
# button does. The program itself, under the preloaded gauge emulator and without a display
# (offscreen, so its Calc is headless), shows the Software Upgrade and Excel Interface pages;
# through Qt's own input (the generic plugin of tests/shell/window/input) the user goes to the
# Excel page, clicks Open File and opens a workbook of the data folder, which a real Calc then
# holds with its lock file beside it. A click on Close then ends the program: exit code 0, its
# Calc ended, no lock file left beside the workbook, the trace log from the start to the pages'
# last lines. Each signal ends it the same way, its trace log the same to the byte; so too
# with a message box open over the sheet.
# Usage: session_end_check.sh <Varnix> <emulator preload> <plugin dir> <source dir> <version> <scratch>
set -euo pipefail
varnix=$1
emulator=$2
plugins=$3
source_dir=$4
version=$5
scratch=$6
check=session_end_check
title="Varnix - Version $version"
pid=""
source "$source_dir/tests/shell/window/window_helpers.sh"  # wait_exit
rm -rf "$scratch"
mkdir -p "$scratch"
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() {
  echo "$check: $*" >&2
  [ -f "$scratch/stderr" ] && sed 's/^/  stderr: /' "$scratch/stderr" >&2
  exit 1
}
[ -f "$plugins/generic/libvarnix_test_input.so" ] || fail "no input plugin in $plugins/generic"
# Each line a command to the plugin; the plugin says on stderr what it did.
say() { echo "$1" >"$scratch/input"; }
# Repeats commands (a window that is not shown yet) until the plugin did the last one. Each
# command is served whole before the next is read: a key that changes the page has shown the
# new page by then.
until_said() {
  local done=$1 command
  shift
  for _ in $(seq 1 300); do
    for command in "$@"; do say "$command"; done
    sleep 0.2
    grep -qF "varnixtestinput: $done" "$scratch/stderr" && return 0
    kill -0 "$pid" 2>/dev/null || fail "Varnix ended before: $*"
  done
  fail "not done within a minute: $*"
}

# A working folder with the shipped files, switched to the two pages, and a workbook in its
# data folder, where Open File's chooser starts.
work=$scratch/run
mkdir -p "$work/data" "$scratch/home"
cp "$source_dir/resources/AppConfig.ini" "$source_dir/resources/Language.ini" "$work/"
sed -i -E 's/^(DataLogger|Terminal|Preferences|FileCreate|FileMerge|PRAQFileConvert|FileConverter|UserVelocity)=1/\1=0/' \
  "$work/AppConfig.ini"
/usr/bin/python3 -c 'import openpyxl, sys
book = openpyxl.Workbook()
book.active["A1"] = "Thickness"
book.save(sys.argv[1])' "$work/data/Readings.xlsx"
lock=$work/data/.~lock.Readings.xlsx#
mkfifo "$scratch/input"

# The emulator is preloaded into the program alone: Calc, which the program starts from the
# program folder of the soffice it finds on the PATH, gets an office whose soffice.bin starts
# the installed one without it (a sanitizer's build of the emulator would bring the
# sanitizer's allocator into Calc, whose first start on a new profile then outlasts its bound).
installed=$(dirname "$(readlink -f "$(command -v soffice)")")
office=$scratch/office
mkdir -p "$office"
ln -s "$installed"/* "$office/"
rm "$office/soffice" "$office/soffice.bin"
cp "$installed/soffice" "$office/soffice"
printf '#!/bin/sh\nunset LD_PRELOAD\nexec %s "$@"\n' "$installed/soffice.bin" >"$office/soffice.bin"
chmod +x "$office/soffice.bin"

# Starts the program in the working folder on the gauges of a scenario (empty: no gauge).
start() {
  : >"$scratch/stderr"
  cd "$work"
  # SIGINT as a terminal's Ctrl+C reaches it: a shell's background job would ignore it.
  env -u DISPLAY -u WAYLAND_DISPLAY --default-signal=INT QT_QPA_PLATFORM=offscreen \
    PATH="$office:$PATH" LD_PRELOAD="$emulator" VARNIX_EMU_SCENARIO="$1" \
    QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS="varnixtestinput:$scratch/input" \
    "$varnix" 2>"$scratch/stderr" &
  pid=$!
}

# The user goes to the Excel page (Ctrl+Tab from the first page, once the sheet is shown) and
# opens the workbook with Open File; its Calc then holds the lock file. The name is typed once,
# into the chooser once it is shown; Return again while it stays (a completion list that took
# the first one).
open_workbook() {
  local what=$1 tick
  until_said "click on &Open File" "key $title|Ctrl+Tab" "click $title|&Open File"
  local chooser="Select a File for Download"
  until_said "no shown button &Nothing in $chooser" "click $chooser|&Nothing"
  say "type $chooser|Readings.xlsx"
  for tick in $(seq 0 599); do
    [ $((tick % 25)) -eq 0 ] && say "key $chooser|Return"
    [ -e "$lock" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$what: Varnix ended before the workbook was open"
    sleep 0.2
  done
  [ -e "$lock" ] || fail "$what: the workbook was not opened within 2 minutes"
  # Calc runs in a process group of its own, a child of the program's.
  calcs=$(pgrep -P "$pid" | tr '\n' ' ')
  [ -n "$calcs" ] || fail "$what: no Calc of the program's"
}

# The program ends (exit code 0 within 20 s, wait_exit) as after the Close button: its Calc
# ended, no lock file beside the workbook, the trace log as Close leaves it.
ended_as_closed() {
  local what=$1 calc
  wait_exit
  # The first end, by the Close button itself, leaves the log the others are held to.
  [ -f "$scratch/closed.log" ] || cp "$work/varnix-trace.log" "$scratch/closed.log"
  [ ! -e "$lock" ] || fail "$what: the workbook's lock file stays beside it"
  for calc in $calcs; do
    kill -0 -- "-$calc" 2>/dev/null && fail "$what: the program's Calc ($calc) still runs"
  done
  cmp -s "$scratch/closed.log" "$work/varnix-trace.log" || {
    diff "$scratch/closed.log" "$work/varnix-trace.log" >&2
    fail "$what: the trace log is not the one Close leaves"
  }
}

# What the Close button leaves: the start, the sheet's end and every page's last lines.
start "$source_dir/simulators/gauge/every-page.scenario"
open_workbook "Close"
say "click $title|&Close"
ended_as_closed "Close"
[ "$(head -n 1 "$scratch/closed.log")" = $'Launch first step\r' ] &&
  [ "$(tail -n 1 "$scratch/closed.log")" = $'In destructor - After ReleaseDispatch\r' ] ||
  fail "Close: the trace log lacks its start or its end: $(cat "$scratch/closed.log")"

for signal in TERM HUP INT; do
  start "$source_dir/simulators/gauge/every-page.scenario"
  open_workbook "SIG$signal"
  kill -"$signal" "$pid"
  ended_as_closed "SIG$signal"
  echo "$check: SIG$signal with a workbook open on Calc: exit code 0, Calc ended, no lock file," \
    "the trace log of Close"
done

# With no gauge, the Excel page's message box (Retry or Cancel) is open over the sheet when the
# session ends: it is closed as its close box closes it, then the sheet as by Close.
start ""
until_said "no shown button &Nothing in Varnix" "key $title|Ctrl+Tab" "click Varnix|&Nothing"
calcs=""
kill -TERM "$pid"
ended_as_closed "SIGTERM over a message box"
echo "$check: SIGTERM with a message box over the sheet: exit code 0, the trace log of Close"
