#!/usr/bin/env bash
# The real Varnix with every page switched on, driven by xdotool alone, on an X server with a
# window manager (openbox) or without one (the script finds out which):
# - the host window is an icon (WM_STATE Iconic) from its first appearance to the end; without
#   a window manager, which alone makes a window an icon, it stays unshown (the sheet is the one
#   window of the program the server shows);
# - no window offers a maximise function or button (its Motif hints say so), each has a fixed
#   size (minimum = maximum in its size hints), and under the window manager a click on the
#   title bar's maximise button leaves it as it is: sheet, data view, LINEAR dialog, message
#   box (grabs varnix-openbox-*-title-bar.png);
# - "Minimize" from the sheet's right-click menu leaves the program running, the sheet iconic,
#   and restoring the sheet brings it back (twice), the host staying an icon;
# - a data view that opens takes the keyboard (Esc closes it);
# - beside a file-creation dialog (LINEAR) a data view takes a click and keys, the sheet takes
#   none, and the dialog takes Esc once the user goes back to it;
# - the sheet closes with Alt+C and the program ends with exit code 0.
# Screenshots go to the output folder as varnix-<xvfb|openbox>-*.png.
# Run under scripts/with-display [--wm]: varnix_wm_check.sh <Varnix> <source dir> <output dir>
set -euo pipefail
varnix=$1
source_dir=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)

check=varnix_wm_check
source "$here/window_helpers.sh"
make_work varnix-wm
add_datalogger_files

wm=0
tag=xvfb
if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  wm=1
  tag=openbox
fi
check="varnix_wm_check ($tag)"

wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'; }

# The host: the small window with the sheet's title, mapped or not.
find_host() {
  local w width
  for w in $(xdotool search --name '^Varnix - Version' 2>/dev/null); do
    width=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
    [ "${width:-0}" -le 400 ] && [ "${width:-0}" -gt 10 ] && { echo "$w"; return; }
  done
}

# A window as PNG (its client area); prints a checksum over its pixels. Without a window
# manager the X server gives some windows of their own as black, the screen has them.
shot() {
  local colours x y w h
  xwd -silent -id "$1" > "$work/shot.xwd"
  read -r _ _ colours < <(python3 "$here/xwd_to_png.py" "$work/shot.xwd" "$out/$2")
  if [ "$colours" -le 2 ]; then
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    xwd -silent -root > "$work/shot.xwd"
    python3 "$here/xwd_to_png.py" "$work/shot.xwd" "$out/$2" "$x" "$y" "$w" "$h" > /dev/null
  fi
  md5sum < "$out/$2" | cut -d' ' -f1
}

# The screen with the given windows on it, bottom first. Under the window manager the screen
# shows some windows as black and their own screenshots have them; without one the screen
# has them all.
screen_shot() {
  local name=$1 args=() w x y i=0
  shift
  xwd -silent -root > "$work/root.xwd"
  [ "$wm" = 1 ] || set --
  for w in "$@"; do
    read -r x y < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xwd -silent -id "$w" > "$work/w$i.xwd"
    args+=("$work/w$i.xwd" "$x" "$y")
    i=$((i + 1))
  done
  python3 "$here/xwd_screen.py" "$out/$name" "$work/root.xwd" "${args[@]}"
}

size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }

# Qt writes the buttons and functions it asks for into the Motif hints: flags 1 (functions)
# and 2 (decorations); function 0x10 and decoration 0x40 are maximise.
no_maximise() {
  local hints flags functions decorations
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r flags functions decorations _ <<<"$hints"
  [ -n "$flags" ] || fail "$2 sets no Motif hints: the window manager chooses its buttons"
  (( (flags & 3) == 3 )) || fail "$2: Motif hints $hints leave the buttons to the window manager"
  (( (functions & 0x10) == 0 && (decorations & 0x40) == 0 )) ||
    fail "$2 offers a maximise function or button (Motif hints $hints)"
  # Its size is fixed (minimum = maximum = its size): what the window managers go by for a
  # window that cannot be resized, nor maximised.
  local size hints
  size=$(size_of "$1" | tr ' ' x)
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  grep -q "minimum size: ${size/x/ by }\$" <<<"$hints" && grep -q "maximum size: ${size/x/ by }\$" <<<"$hints" ||
    fail "$2 ($size) is not of fixed size: $(tr '\n\t' '  ' <<<"$hints")"
  [ "$wm" = 1 ] || return 0
  if xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
    fail "$2: the window manager offers to maximise it"
  fi
  # What openbox does with a click on its title bar's maximise button (its default theme
  # draws one on every titled window, a dead one where maximising is not allowed): nothing.
  # The button's middle is 26 pixels left of the frame's right edge, 11 above the client.
  local x y w h before after
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  xwd -silent -root > "$work/root.xwd"
  read -r w h < <(size_of "$1")
  python3 "$here/xwd_to_png.py" "$work/root.xwd" "$out/varnix-$tag-$3-title-bar.png" \
    "$x" $((y - 30)) "$w" 30 > /dev/null
  before="$(size_of "$1") $(xprop -id "$1" _NET_WM_STATE)"
  xdotool mousemove $((x + w - 26)) $((y - 11)) click 1
  sleep 0.8
  after="$(size_of "$1") $(xprop -id "$1" _NET_WM_STATE)"
  [ "$before" = "$after" ] && ! grep -q MAXIMIZED <<<"$after" ||
    fail "$2 was maximised from its title bar: $before -> $after"
}

cd "$work/run"
"$varnix" &
pid=$!

# The host from its first appearance: an icon all the time (no normal window for a moment),
# until the sheet shows and two seconds more.
host=""
sheet=""
states=""
for _ in $(seq 1 400); do
  kill -0 "$pid" 2>/dev/null || fail "Varnix ended at start"
  [ -n "$host" ] || host=$(find_host)
  [ -n "$host" ] && [ "$wm" = 1 ] && states+="$(wm_state "$host") "
  [ -n "$sheet" ] || sheet=$(find_window "$sheet_title")
  [ -n "$sheet" ] && { [ -n "$host" ] || [ "$wm" = 0 ]; } && break
  sleep 0.02
done
[ -n "$sheet" ] || fail "no sheet window appeared"
[ -n "$host" ] || [ "$wm" = 0 ] || fail "no host window"
for _ in $(seq 1 20); do
  [ "$wm" = 1 ] && states+="$(wm_state "$host") "
  sleep 0.1
done
if [ "$wm" = 1 ]; then
  xprop -id "$host" WM_HINTS | grep -q 'Initial state is Iconic' ||
    fail "the host is not mapped as an icon: $(xprop -id "$host" WM_HINTS | tr '\n' ' ')"
  # (No state yet while the window manager takes the window over.)
  seen=$(echo "$states" | tr ' ' '\n' | grep . | sort -u | tr '\n' ' ')
  [ "$seen" = "Iconic " ] || fail "the host's WM_STATE went through: $seen"
else
  # Without a window manager nothing makes the host an icon: it stays unshown, and the sheet is
  # the one window of the program the server shows.
  shown=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
  [ "$shown" = 1 ] || fail "$shown windows of the program are shown without a window manager"
fi
no_maximise "$sheet" "the sheet" sheet
screen_shot "varnix-$tag-sheet-all-pages.png" "$sheet"

# Minimize from the sheet's right-click menu (its first item), then the sheet restored as the
# taskbar would; twice, so the window's state and the program's agree after a restore.
read -r sw sh < <(size_of "$sheet")
for round in 1 2; do
  xdotool mousemove --window "$sheet" $((sw * 3 / 4)) $((sh - 12)) click 3
  sleep 0.8
  xdotool key --delay 150 Down Return
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "Minimize from the sheet's menu ended the program"
  if [ "$wm" = 1 ]; then
    [ "$(wm_state "$sheet")" = Iconic ] || fail "Minimize left the sheet $(wm_state "$sheet") (round $round)"
    [ "$(wm_state "$host")" = Iconic ] || fail "the host is $(wm_state "$host") with the sheet minimised"
    xdotool windowactivate "$sheet"
    for _ in $(seq 1 25); do
      [ "$(wm_state "$sheet")" = Normal ] && break
      sleep 0.2
    done
    [ "$(wm_state "$sheet")" = Normal ] || fail "the sheet did not come back (round $round)"
    [ "$(wm_state "$host")" = Iconic ] || fail "restoring the sheet made the host $(wm_state "$host")"
    sleep 0.5
  fi
done
[ -n "$(find_window "$sheet_title")" ] || fail "the sheet is not shown after Minimize and restore"

# A data view that opens takes the keyboard: Esc, sent to whatever has the focus, closes it.
# (Alt+R refreshes the PC list, Tab Tab reach it, Down Down select ASCAN.CSV, Alt+V opens.)
keys "$sheet" alt+r Tab Tab Down Down alt+v
view=$(wait_window '^Data View - ')
[ -n "$view" ] || fail "no data view opened from the transfer page"
sleep 1
no_maximise "$view" "the data view" dataview
xdotool key Escape
for _ in $(seq 1 25); do
  [ -z "$(find_window '^Data View - ')" ] && break
  sleep 0.2
done
[ -z "$(find_window '^Data View - ')" ] || fail "a new data view did not take the keyboard (Esc)"

# Again, and then a file-creation dialog beside it: the File Create page (Ctrl+Tab four
# times), its type list (Tab) and the first type (Down) opens the LINEAR dialog.
keys "$sheet" alt+v
view=$(wait_window '^Data View - ')
[ -n "$view" ] || fail "the data view did not open a second time"
sleep 1
keys "$sheet" ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab Tab Down
dialog=$(wait_window '^LINEAR$')
[ -n "$dialog" ] || fail "no LINEAR dialog opened from the File Create page"
sleep 1
no_maximise "$dialog" "the LINEAR dialog" linear-dialog

# The data view takes a click on a reading row and a key while the dialog runs, and stays in
# front of the sheet. (The dialog opens over the sheet's middle; the user moves it off the
# data view's table first.)
xdotool windowmove "$dialog" 20 700
sleep 0.5
read -r vw vh < <(size_of "$view")
before=$(shot "$view" "varnix-$tag-view-beside-dialog-before.png")
xdotool mousemove --window "$view" $((vw * 60 / 504)) $((vh * 13 / 281 + 44)) click 1
sleep 0.8
clicked=$(shot "$view" "varnix-$tag-view-beside-dialog-clicked.png")
[ "$before" != "$clicked" ] || fail "the data view did not take a click with the dialog open"
xdotool key Down
sleep 0.8
keyed=$(shot "$view" "varnix-$tag-view-beside-dialog-key.png")
[ "$clicked" != "$keyed" ] || fail "the data view did not take a key with the dialog open"
if [ "$wm" = 1 ]; then
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  position() { local i=0 w; for w in $stacking; do [ $((w)) -eq $(($1)) ] && echo $i; i=$((i + 1)); done; }
  [ "$(position "$view")" -gt "$(position "$sheet")" ] || fail "the click sent the data view behind the sheet"
fi

screen_shot "varnix-$tag-dataview-beside-filecreate-dialog.png" "$sheet" "$dialog" "$view"

# The sheet, whose run the dialog blocks, takes no click: its Close button does nothing.
xdotool mousemove --window "$sheet" $((sw / 2)) $((sh - 20)) click 1
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the sheet's Close button ended the program while the dialog ran"
[ -n "$(find_window '^LINEAR$')" ] || fail "the dialog went away"

# A message box of the dialog (Create File with no file name) is of fixed size too; Enter
# closes it.
xdotool mousemove --window "$dialog" 4 4 click 1
sleep 0.5
xdotool key alt+c
box=""
for _ in $(seq 1 25); do
  for w in $(xdotool search --onlyvisible --name '^Varnix$' 2>/dev/null); do
    xprop -id "$w" WM_NORMAL_HINTS | grep -q 'minimum size' && box=$w
  done
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "Create File with no file name showed no message box"
sleep 0.5
no_maximise "$box" "the message box" message-box
keys "$box" Return
xwininfo -id "$box" 2>/dev/null | grep -q IsViewable && fail "the message box did not close with Enter"

# Back to the dialog (a click on its margin): it takes Esc, which closes it.
xdotool mousemove --window "$dialog" 4 4 click 1
sleep 0.5
xdotool key Escape
for _ in $(seq 1 25); do
  [ -z "$(find_window '^LINEAR$')" ] && break
  sleep 0.2
done
[ -z "$(find_window '^LINEAR$')" ] || fail "the dialog did not take Esc after the user went back to it"
[ -n "$(find_window '^Data View - ')" ] || fail "the data view went away with the dialog"

# The data view's Close button (351, 256, 50 x 14 units), then the sheet's.
xdotool mousemove --window "$view" $((vw * 376 / 504)) $((vh * 263 / 281)) click 1
for _ in $(seq 1 25); do
  [ -z "$(find_window '^Data View - ')" ] && break
  sleep 0.2
done
[ -z "$(find_window '^Data View - ')" ] || fail "the data view did not close with its Close button"
[ "$wm" = 0 ] || [ "$(wm_state "$host")" = Iconic ] || fail "the host is $(wm_state "$host") at the end"
keys "$sheet" alt+c
wait_exit
echo "$check: host iconic (unshown without a window manager), Minimize and restore, data view beside a dialog, exit code 0"
