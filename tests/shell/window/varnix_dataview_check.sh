#!/usr/bin/env bash
# The real Varnix on an X server without a window manager, driven by xdotool alone: two
# datalogger files in the PC folder; the PC list is reached with the keyboard (Alt+R, Tab,
# Down) and "Data &View" pressed (Alt+V). The data view that opens takes a mouse click on a
# reading row (its table repaints), the sheet behind it still takes keys while it is open (its
# list repaints), the data view closes with its Close button, and the sheet then closes with
# its own (Alt+C) and the program ends with exit code 0. Screenshots of each step go to the
# output folder.
# Run under xvfb-run: varnix_dataview_check.sh <Varnix> <source dir> <output dir>
set -euo pipefail
varnix=$1
source_dir=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)

check=varnix_dataview_check
source "$here/window_helpers.sh"
make_work varnix-dataview
add_datalogger_files

# A screenshot of a window as PNG; prints its checksum over the pixels.
shot() {
  xwd -silent -id "$1" > "$work/shot.xwd"
  python3 "$here/xwd_to_png.py" "$work/shot.xwd" "$out/$2" > /dev/null
  md5sum < "$work/shot.xwd" | cut -d' ' -f1
}

cd "$work/run"
"$varnix" &
pid=$!

sheet=$(wait_window "$sheet_title")
[ -n "$sheet" ] || fail "no sheet window appeared"
sleep 1

# Alt+R presses Refresh Directory; Tab, Tab reach the PC list; Down, Down select its second
# row (the page enables Data View for a datalogger file); Alt+V presses Data View.
keys "$sheet" alt+r Tab Tab Down Down alt+v
view=$(wait_window '^Data View - ')
[ -n "$view" ] || fail "no data view opened from the transfer page"
sleep 1
before=$(shot "$view" varnix-xvfb-dataview-opened.png)

# A click on the second reading row of the table (the table's rectangle in dialog units,
# scaled by the window's size: 504 x 281 units).
read -r vw vh < <(xwininfo -id "$view" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
row_x=$((vw * 60 / 504))
row_y=$((vh * 13 / 281 + 44))
xdotool mousemove --window "$view" "$row_x" "$row_y" click 1
sleep 0.8
after=$(shot "$view" varnix-xvfb-dataview-clicked.png)
[ "$before" != "$after" ] || fail "the data view did not take the click on its table"

# The sheet still takes keys while the data view is open: Up moves the PC list's selection.
sheet_before=$(shot "$sheet" varnix-xvfb-sheet-with-view.png)
keys "$sheet" Up
sheet_after=$(shot "$sheet" varnix-xvfb-sheet-key-with-view.png)
[ "$sheet_before" != "$sheet_after" ] || fail "the sheet did not take a key with the data view open"
[ -n "$(find_window '^Data View - ')" ] || fail "the data view went away"

# The data view's Close button (351, 256, 50 x 14 units).
close_x=$((vw * 376 / 504))
close_y=$((vh * 263 / 281))
xdotool mousemove --window "$view" "$close_x" "$close_y" click 1
for _ in $(seq 1 25); do
  [ -z "$(find_window '^Data View - ')" ] && break
  sleep 0.2
done
[ -z "$(find_window '^Data View - ')" ] || fail "the data view did not close with its Close button"

keys "$sheet" alt+c
wait_exit
echo "varnix_dataview_check: data view took a click, the sheet a key, both closed; exit code 0"
