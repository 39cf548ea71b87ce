#!/usr/bin/env bash
# The Terminal page of the program itself under a gauge that sends data without a line end,
# 4 bytes a millisecond, for ever (the preloaded emulator's repeat-packet "DATA" 1), driven
# through Qt's own input (the generic plugin of tests/shell/window/input), on whatever display
# it is given (Xvfb with or without a window manager, a Wayland session). After 10 s of reading,
# a click on Stop Read stops the reads within 3 s: the device is closed and no read follows.
# After 10 s of a new reading, SIGTERM ends the program within 10 s with exit code 0.
# Usage: terminal_endless_check.sh <Varnix> <emulator preload> <plugin dir> <source dir> <version> <scratch>
set -euo pipefail
varnix=$1
emulator=$2
plugins=$3
source_dir=$4
version=$5
scratch=$6
check=terminal_endless_check
title="Varnix - Version $version"
pid=""
rm -rf "$scratch"
mkdir -p "$scratch"
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() {
  echo "$check: $*" >&2
  [ -f "$scratch/stderr" ] && sed 's/^/  stderr: /' "$scratch/stderr" | tail -n 20 >&2
  exit 1
}
[ -f "$plugins/generic/libvarnix_test_input.so" ] || fail "no input plugin in $plugins/generic"
source "$(dirname "$0")/plugin_input.sh"  # say, ask
# Start Read, on the terminal page (Ctrl+Tab while its Start Read is not shown).
start_read() {
  for _ in $(seq 1 200); do
    ask "click $title|&Start Read"
    case $answer in
      *"click on &Start Read"*) return 0 ;;
      *"no shown button"*) ask "key $title|Ctrl+Tab" ;;
      *) sleep 0.3 ;;  # the sheet is not shown yet
    esac
  done
  fail "Start Read was not clicked within a minute"
}

log=$scratch/wire.log
reads() { grep -c "usb_bulk_read" "$log" || true; }
closes() { grep -c "usb_close" "$log" || true; }
now() { date +%s.%N; }
elapsed() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.1f", a - b }'; }
# Whether less than $2 seconds passed since $1.
within() { awk -v a="$(now)" -v b="$1" -v s="$2" 'BEGIN { exit !(a - b < s) }'; }

# A working folder with the shipped files; the sheet shows the transfer and terminal pages.
work=$scratch/run
mkdir -p "$work" "$scratch/home"
cp "$source_dir/resources/AppConfig.ini" "$source_dir/resources/Language.ini" "$work/"
sed -i -E 's/^(DataLogger|Preferences|FileCreate|FileMerge|PRAQFileConvert|ExcelInterface|FileConverter|UserVelocity)=1/\1=0/' \
  "$work/AppConfig.ini"
printf 'gauge new 0x237A 0x1000\nrepeat-packet "DATA" 1\n' >"$scratch/endless.scenario"
mkfifo "$scratch/input"

cd "$work"
LD_PRELOAD="$emulator" VARNIX_EMU_SCENARIO="$scratch/endless.scenario" VARNIX_EMU_LOG="$log" \
  QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS="varnixtestinput:$scratch/input" \
  "$varnix" 2>"$scratch/stderr" &
pid=$!

start_read
sleep 10
[ "$(reads)" -gt 1000 ] || fail "fewer than 1000 reads in 10 s of reading: $(reads)"

# Stop Read: within 3 s the device is closed, and no read comes after that.
closed=$(closes)
clicked=$(now)
say "click $title|Sto&p Read"
while [ "$(closes)" -le "$closed" ]; do
  within "$clicked" 3 || fail "Stop Read: the reads go on 3 s after the click ($(reads) reads)"
  kill -0 "$pid" 2>/dev/null || fail "Varnix ended after Stop Read"
  sleep 0.1
done
sleep 1
last=$(grep -E "usb_bulk_read|usb_close" "$log" | tail -n 1)
case "$last" in
  *usb_close*) ;;
  *) fail "Stop Read: a read after the device was closed: $last" ;;
esac
echo "$check: Stop Read after 10 s of data without a line end: reads stopped," \
  "device closed within $(elapsed "$clicked") s"

# A new reading, then SIGTERM: the program ends within 10 s, exit code 0.
before=$(reads)
start_read
sleep 10
[ "$(reads)" -gt $((before + 1000)) ] || fail "the second reading does not read"
kill -TERM "$pid"
signalled=$(now)
status=""
while within "$signalled" 10; do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e
    wait "$pid"
    status=$?
    set -e
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "SIGTERM during a reading: still running 10 s later"
pid=""
[ "$status" -eq 0 ] || fail "SIGTERM during a reading: exit code $status"
echo "$check: SIGTERM during a reading of data without a line end: ended in" \
  "$(elapsed "$signalled") s, exit code 0"
