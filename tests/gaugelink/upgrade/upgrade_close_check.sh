#!/usr/bin/env bash
# Start Download of the program itself under the preloaded emulator's gauge in loader mode
# (0x0451:0x9010, blocks of 64 bytes, every answer 100 ms late), a loader of 256 KiB and a
# firmware image of 6,004 bytes, driven through Qt's own input (the generic plugin of
# tests/shell/window/input), on whatever display it is given. A close of the sheet during the
# loader stream or during the block stage (Esc, a click on Close, and on an X server the window
# manager's close) never cuts the upgrade: the gauge gets the whole loader, every block of the
# image and "term", and only then the program ends, with exit code 0. Where the gauge refuses a
# block, the boxes that tell of it are shown and answered first (the close, Esc or a click on
# Close, made before them, answers none); the program ends after them.
# Usage: upgrade_close_check.sh <Varnix> <emulator preload> <plugin dir> <source dir> <version>
#        <ask_to_close> <scratch>
set -euo pipefail
varnix=$1
emulator=$2
plugins=$3
source_dir=$4
version=$5
ask_to_close=$6
scratch=$7
check=upgrade_close_check
title="Varnix - Version $version"
chooser="Select a File for Download"
pid=""
rm -rf "$scratch"
mkdir -p "$scratch"
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
log=$scratch/wire.log
source "$source_dir/tests/shell/window/window_helpers.sh"  # find_window
fail() {
  echo "$check: $*" >&2
  [ -f "$scratch/stderr" ] && sed 's/^/  stderr: /' "$scratch/stderr" | tail -n 20 >&2
  [ -f "$log" ] && grep -v "ep=0x01" "$log" | sed 's/^/  wire: /' | tail -n 12 >&2
  exit 1
}
[ -f "$plugins/generic/libvarnix_test_input.so" ] || fail "no input plugin in $plugins/generic"
source "$(dirname "$0")/plugin_input.sh"  # say, ask
# Asks again (a window not shown yet) until the answer says $1.
ask_until() {
  local want=$1
  shift
  for _ in $(seq 1 200); do
    ask "$1"
    case $answer in *"$want"*) return 0 ;; esac
    [ $# -gt 1 ] && ask "$2"
    sleep 0.3
  done
  fail "not done within a minute: $*"
}

# Waits (up to $2 s) for the wire log to hold a line that matches $1.
wait_wire() {
  for _ in $(seq 1 $(($2 * 10))); do
    grep -qE "$1" "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "Varnix ended before the wire showed: $1"
    sleep 0.1
  done
  fail "the wire did not show within $2 s: $1"
}

# A working folder with the shipped files; the sheet shows the transfer and upgrade pages.
work=$scratch/run
mkdir -p "$work" "$scratch/home"
cp "$source_dir/resources/AppConfig.ini" "$source_dir/resources/Language.ini" "$work/"
sed -i -E 's/^(DataLogger|Terminal|Preferences|FileCreate|FileMerge|PRAQFileConvert|ExcelInterface|FileConverter|UserVelocity)=1/\1=0/' \
  "$work/AppConfig.ini"
head -c 262144 /dev/urandom >"$work/Talvo_USB_update_encrypted.bin"
head -c 6004 /dev/urandom >"$scratch/firmware.bin"
printf 'FW01' | dd of="$scratch/firmware.bin" conv=notrunc status=none  # no one-step image
mkfifo "$scratch/input"

# One upgrade: the close ($1: esc, close or wm) comes when the wire shows $2 (the loader
# stream or the blocks); $3 a scenario line more. The program must end after "term", exit 0.
run() {
  local way=$1 when=$2 extra=${3:-} what="$1 during the $2"
  [ -n "$extra" ] && what="$what ($extra)"
  rm -f "$log"
  rm -rf "$scratch/out"
  mkdir -p "$scratch/out"
  : >"$scratch/stderr"
  printf 'gauge loader 0x9010\nblock-size 64\nlatency 100\n%s\n' "$extra" >"$scratch/loader.scenario"
  cd "$work"
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config \
    LD_PRELOAD="$emulator" VARNIX_EMU_SCENARIO="$scratch/loader.scenario" VARNIX_EMU_LOG="$log" \
    VARNIX_EMU_OUTDIR="$scratch/out" \
    QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS="varnixtestinput:$scratch/input" \
    "$varnix" 2>"$scratch/stderr" &
  pid=$!
  # The upgrade page (Ctrl+Tab from the transfer page), its image chosen by its path.
  ask_until "click on &Select File to Download" "click $title|&Select File to Download" \
    "key $title|Ctrl+Tab"
  ask_until "no shown button &Nothing in $chooser" "click $chooser|&Nothing"
  ask "type $chooser|$scratch/firmware.bin"
  ask "key $chooser|Return"
  ask_until "no shown window titled $chooser" "click $chooser|&Nothing"
  ask "click $title|Start &Download"
  case $when in
    loader) wait_wire "usb_bulk_write ep=0x01" 30 ;;
    blocks) wait_wire "usb_bulk_write ep=0x02 len=4 .*init" 60; sleep 3 ;;
  esac
  grep -q "term" "$log" && fail "$what: the upgrade ended before the close"
  case $way in
    esc) say "key $title|Escape" ;;
    close) say "click $title|&Close" ;;
    wm) "$ask_to_close" "$(find_window "^$title\$")" || fail "$what: no window manager's close" ;;
  esac
  # The boxes of a refused block come first; each is answered (OK) once shown.
  local boxes=0 status=""
  for _ in $(seq 1 1200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e
      wait "$pid"
      status=$?
      set -e
      break
    fi
    if grep -q "ERROR checksum" "$log" 2>/dev/null; then
      say "click Varnix|OK"
      sleep 0.5
      boxes=$(grep -c "varnixtestinput: click on OK in Varnix" "$scratch/stderr" || true)
    else
      sleep 0.1
    fi
  done
  [ -n "$status" ] || fail "$what: still running 2 minutes after the close"
  pid=""
  [ "$status" -eq 0 ] || fail "$what: exit code $status"
  cmp -s "$out_loader" "$scratch/out/loader.bin" || fail "$what: the gauge got" \
    "$(stat -c %s "$scratch/out/loader.bin") bytes of the loader's $(stat -c %s "$out_loader")"
  if [ -z "$extra" ]; then
    cmp -s "$scratch/firmware.bin" "$scratch/out/firmware.bin" || fail "$what: the gauge got" \
      "$(stat -c %s "$scratch/out/firmware.bin") bytes of the image's 6004"
    grep -qE "usb_bulk_write ep=0x02 len=4 .*term" "$log" || fail "$what: no \"term\""
    echo "$check: $what: the whole loader, the image's 6004 bytes and \"term\", then the end"
  else
    [ "$boxes" -ge 2 ] || fail "$what: the boxes of the refused block were not shown ($boxes)"
    echo "$check: $what: the whole loader, the refused block's $boxes boxes shown, then the end"
  fi
}
out_loader=$work/Talvo_USB_update_encrypted.bin

ways="esc close"
[ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && ways="$ways wm"
for way in $ways; do
  run "$way" loader
  run "$way" blocks
done
for way in esc close; do
  run "$way" blocks "wrong-checksum-at 20"
done
