#!/usr/bin/env bash
# The part of installed_check.sh that runs away from the trees, from a copy in the scratch
# folder: in its mount namespace it covers the source and build trees with empty folders,
# builds and runs the Sondlink client, then runs itself again on an X server of its own
# (--on-display) in an environment as a user's session has it, and drives the installed
# program there. Usage: installed_session.sh <scratch> <source dir> <build dir> [--on-display]
set -euo pipefail
scratch=$1
source_dir=$2
build_dir=$3
tools=$scratch/tools
prefix=$scratch/prefix
check=installed_check
fail() {
  echo "$check: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

if [ "${4:-}" != --on-display ]; then
  # The build tree may lie in the source tree (covered with it) or elsewhere. Not where the
  # machine gives no mount namespace (installed_check.sh).
  if [ ! -e "$scratch/no-cover" ]; then
    for tree in "$source_dir" "$build_dir"; do
      [ -d "$tree" ] && mount -t tmpfs -o ro,size=64k varnix-covered "$tree"
    done
    [ ! -e "$source_dir/CMakeLists.txt" ] || fail "the source tree is still reachable"
    [ ! -e "$build_dir/CMakeCache.txt" ] || fail "the build tree is still reachable"
  fi

  # Someone else's C program, built with pkg-config against the installed Sondlink, lists the
  # emulated gauge's files.
  pc=$(find "$prefix" -name sondlink.pc)
  [ -n "$pc" ] || fail "no sondlink.pc installed"
  cd "$scratch/client"
  # shellcheck disable=SC2046
  cc -std=c99 -Wall -Wextra -Werror list_files.c \
    $(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs sondlink) \
    -Wl,-rpath,"$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --variable=libdir sondlink)" \
    -o list_files || fail "the C program does not build against the installed Sondlink"
  printf '%s\n' 'gauge old' 'pending-at-connect ""' \
    'file "/dev/datalog" "PLANT1.CSV" "LINEAR" "12/18/2026 09:45:00" "a\r\n"' > gauge.scenario
  listing=$(LD_PRELOAD=$scratch/client/emulator.so VARNIX_EMU_SCENARIO=gauge.scenario \
    ./list_files) || fail "the C program did not list the gauge's files"
  [[ "$listing" == PLANT1.CSV,LINEAR,* ]] || fail "the C program listed: $listing"
  echo "$check: a C program built with pkg-config against the installed Sondlink lists the gauge"
  cd "$scratch"

  # A user's session: no variable of the build or the tests, nothing of the trees on PATH. No
  # printer either, as on this machine and CI's: CUPS_SERVER names no server, so that a
  # machine with printers sends nothing to them.
  exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8 \
    CUPS_SERVER=/nonexistent/varnix-no-cups.sock \
    bash "$tools/with-display" bash "$tools/installed_session.sh" "$scratch" "$source_dir" \
    "$build_dir" --on-display
fi

home=$HOME
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export PATH=$prefix/bin:$PATH
# shellcheck source=/dev/null
source "$tools/window_helpers.sh"
# window_helpers' fail knows the program as $pid.
fail() {
  echo "$check: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
work=$home/.local/share/varnix

# Started as the desktop entry starts it, every path its processes use recorded (where the
# machine lets strace trace: installed_check.sh).
command=$(sed -n 's/^Exec=//p' "$prefix/share/applications/varnix.desktop")
trace=(strace -f -qq -o "$scratch/strace.log" -e trace=%file)
[ ! -e "$scratch/no-trace" ] || trace=()
# shellcheck disable=SC2086
"${trace[@]}" $command 2>"$scratch/varnix.err" &
pid=$!
version=$(cat "$scratch/version")
sheet=$(wait_window "^Varnix - Version ${version//./\\.}\$")
[ -n "$sheet" ] || fail "no sheet window appeared"
sleep 1
program=$(xdotool getwindowpid "$sheet")

# The working folder as the launcher made it; the sheet read its AppConfig.ini (every page).
for f in AppConfig.ini Language.ini; do
  cmp -s "$prefix/share/varnix/$f" "$work/$f" || fail "$work/$f is not the shipped $f"
done
[ "$(readlink "$work/Talvos_DL_File_Converter")" = "$prefix/bin/Talvos_DL_File_Converter" ] ||
  fail "the working folder has no link to the installed converter"
grep -q "Before reading config file: $work/AppConfig.ini" "$work/varnix-trace.log" ||
  fail "the trace log does not name $work/AppConfig.ini"
grep -q 'Read from config file: ExcelInterface=1' "$work/varnix-trace.log" ||
  fail "the shipped AppConfig.ini was not read (not every page is on the sheet)"

# The program's icon on its window.
xprop -id "$sheet" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the sheet has no icon"
echo "$check: the sheet is shown from $work with the program's icon"

# A data view from the transfer page (Alt+R, Tab, Tab, Down, Down, Alt+V), its Print Page
# (Alt+P): the installed print module is loaded and, with no printer installed, the print
# dialog shows all the same and offers a PDF file: the file's name typed into its output file
# field (Alt+F), Return prints the page there, a PDF of one page.
keys "$sheet" alt+r Tab Tab Down Down alt+v
view=$(wait_window '^Data View - ')
[ -n "$view" ] || fail "no data view opened from the transfer page"
grep -q '/varnix/varnix-qt-print.so' "/proc/$program/maps" && fail "the print module was loaded before a print"
keys "$view" alt+p
for _ in $(seq 1 50); do
  grep -q "$prefix/lib.*/varnix/varnix-qt-print.so" "/proc/$program/maps" && break
  sleep 0.2
done
grep -q "$prefix/lib.*/varnix/varnix-qt-print.so" "/proc/$program/maps" ||
  fail "Print Page did not load the installed print module ($(cat "$scratch/varnix.err"))"
echo "$check: Print Page loaded the installed print module"
dialog=""
for _ in $(seq 1 50); do
  dialog=$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || fail "Print Page showed no print dialog ($(cat "$scratch/varnix.err"))"
pdf=$scratch/printed-page.pdf
# The field completes a path from the folder's names as it is typed: where its list of names is
# up when Return comes, Return only closes the list, and the dialog stays. The user then types
# the name again and presses Return once more.
print_shown() { [ -n "$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null)" ]; }
for _ in 1 2 3; do
  keys "$dialog" alt+f ctrl+a
  xdotool type --delay 20 "$pdf"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 1 25); do
    print_shown || break
    sleep 0.2
  done
  print_shown || break
done
print_shown && fail "the print dialog did not take the file name $pdf and Return"
for _ in $(seq 1 50); do
  [ -s "$pdf" ] && break
  sleep 0.2
done
pages=$(pdfinfo "$pdf" 2>&1 | awk '/^Pages:/ {print $2}') ||
  fail "pdfinfo read no PDF at $pdf (scripts/setup installs poppler-utils)"
[ "$pages" = 1 ] || fail "Print Page printed $pages pages into $pdf, not the one of its job"
echo "$check: Print Page showed the print dialog without a printer and printed its page to a PDF file"
keys "$view" Escape
for _ in $(seq 1 25); do
  [ -z "$(find_window '^Data View - ')" ] && break
  sleep 0.2
done
[ -z "$(find_window '^Data View - ')" ] || fail "the data view did not close"

# The File Converter page, the ninth of ten: back from the first page over the last
# (Ctrl+Shift+Tab twice; only a sheet with every page has it there). Browse (Alt+B), the file
# typed into the chooser, Convert (Alt+C: on this page the page's Convert, not Close).
xdotool windowfocus --sync "$sheet"
sleep 0.3
xdotool key --delay 400 ctrl+shift+Tab ctrl+shift+Tab
sleep 0.5
keys "$sheet" alt+b
chooser=""
for _ in $(seq 1 50); do
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xwininfo -id "$w" 2>/dev/null | awk -F'"' '/xwininfo/ {print $2}')
    width=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
    [[ "$name" == Varnix* || -z "$name" ]] && continue
    [ "${width:-0}" -gt 400 ] && chooser=$w
  done
  [ -n "$chooser" ] && break
  sleep 0.2
done
[ -n "$chooser" ] || fail "Browse opened no file chooser (not on the File Converter page?)"
# As in the print dialog: where Return only closed the name field's completion list, the name
# is typed again and Return pressed again.
chooser_shown() { xwininfo -id "$chooser" 2>/dev/null | grep -q 'IsViewable'; }
for _ in 1 2 3; do
  keys "$chooser" ctrl+a
  xdotool type --delay 20 "$scratch/tvo/SAMPLE.TVO"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 1 25); do
    chooser_shown || break
    sleep 0.2
  done
  chooser_shown || break
done
chooser_shown && fail "the file chooser did not take the name $scratch/tvo/SAMPLE.TVO and Return"
sleep 1
keys "$sheet" alt+c
csv=$scratch/tvo/SAMPLE_detailed_output.csv
# The converter moves its whole CSV into place at the end of its run; on a loaded machine that
# can take a while after the click.
for _ in $(seq 1 150); do
  [ -s "$csv" ] && break
  sleep 0.2
done
[ -s "$csv" ] || fail "the File Converter page made no CSV"
sleep 1.5
cmp -s "$scratch/expected/SAMPLE_detailed_output.csv" "$csv" ||
  fail "the page's CSV differs from the converter's own"
echo "$check: the File Converter page converted a .TVO file with the installed converter"

# Over the last page to the first, and the sheet's Close button.
xdotool windowfocus --sync "$sheet"
sleep 0.3
xdotool key --delay 400 ctrl+Tab ctrl+Tab
sleep 0.5
keys "$sheet" alt+c
wait_exit
if [ -e "$scratch/no-trace" ]; then
  echo "$check: sheet closed with exit code 0"
  exit 0
fi

# No process opened, looked at or ran a path in the source or build tree. Each tree's folder
# itself may only be looked at, as an entry of the folder above it (the file chooser lists
# the scratch folder's parent, which may hold the trees).
looked_at='(statx|newfstatat|fstatat64|stat|lstat|access|faccessat|faccessat2)\('
literal() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g'; }
trees="$(literal "$source_dir")|$(literal "$build_dir")"
{
  grep -E "\"($trees)/" "$scratch/strace.log" || true
  grep -E "\"($trees)\"" "$scratch/strace.log" | grep -Ev "^[0-9]+ +$looked_at" || true
} >"$scratch/tree-paths"
if [ -s "$scratch/tree-paths" ]; then
  head -20 "$scratch/tree-paths" >&2
  fail "the installed program used paths of the source or build tree"
fi
# The page ran the converter through the working folder's link, and the print module came from
# the prefix.
grep -q "execve(\"$work/Talvos_DL_File_Converter\", .* = 0" "$scratch/strace.log" ||
  fail "the page did not run $work/Talvos_DL_File_Converter"
grep -q "open.*\"$prefix/[^\"]*varnix/varnix-qt-print.so\".* = [0-9]" "$scratch/strace.log" ||
  fail "strace saw no open of the installed print module"
echo "$check: sheet closed with exit code 0; no path of the source or build tree was used"
