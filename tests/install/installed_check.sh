#!/usr/bin/env bash
# The installed program as a user has it, away from the source and build trees:
# `cmake --install` into a scratch prefix outside both trees, then, in a mount namespace of its
# own where both trees are covered by empty folders (unshare -m; without root, in a user
# namespace of its own), on an X server of its own (scripts/with-display, copied out first) and
# under strace, which records every path the programs use:
# - the desktop entry's command (the launcher) starts Varnix in ~/.local/share/varnix, which
#   it fills; the sheet maps with every page of the shipped AppConfig.ini (its trace log has
#   read ExcelInterface=1 from there; the File Converter page, the tenth, is reached);
# - the window carries the program's icon (_NET_WM_ICON);
# - the File Converter page converts a .TVO file with the installed converter (the CSV is the
#   one the converter of the build makes of it);
# - Print Page of a data view loads the installed print module (it is in the program's memory
#   map, from the prefix's lib/varnix) and, with no printer installed, shows the print dialog,
#   which prints the page into a PDF file (one page, as pdfinfo reads it);
# - the sheet closes with its Close button (Alt+C) and the launcher ends with exit code 0;
# - no path of the source or the build tree was opened, looked at or run (strace);
# - a C program builds against the installed Sondlink with pkg-config and lists the files of
#   the gauge emulator (copied out of the build first) through it.
# The .TVO file is a whole one of the converter's fuzz corpus.
# Usage: installed_check.sh <source dir> <build dir> <emulator preload .so> [scratch base, /tmp]
set -euo pipefail
source_dir=$(readlink -f "$1")
build_dir=$(readlink -f "$2")
emulator=$3
base=$(readlink -f "${4:-/tmp}")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "installed_check: $*" >&2; exit 1; }

for tool in unshare strace xdotool xprop xwininfo pkg-config cc; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup installs it)"
done
scratch=$(mktemp -d "$base/varnix-installed-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for tree in "$source_dir" "$build_dir"; do
  case "$scratch/" in "$tree"/*) fail "the scratch folder $scratch lies in $tree" ;; esac
done

# Everything the masked part needs, copied out of the trees first.
prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log"
mkdir -p "$scratch/tools" "$scratch/home/Documents/Varnix/data" "$scratch/tvo" "$scratch/client"
cp "$source_dir/scripts/with-display" "$here/installed_session.sh" \
  "$source_dir/tests/shell/window/window_helpers.sh" "$scratch/tools/"
cp "$source_dir/tests/fixtures/datalog/plain.csv" "$scratch/home/Documents/Varnix/data/PLAIN.CSV"
cp "$source_dir/tests/fixtures/datalog/plain-ascan.csv" "$scratch/home/Documents/Varnix/data/ASCAN.CSV"
cp "$source_dir/tests/commlib/outside/list_files.c" "$scratch/client/"
cp "$emulator" "$scratch/client/emulator.so"
cp "$source_dir/fuzz/converter/corpus/boiler5.tvo" "$scratch/tvo/SAMPLE.TVO"
# The build's version, which the sheet's title gives.
sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt" >"$scratch/version"
[ -s "$scratch/version" ] || fail "the build tree names no version"
mkdir "$scratch/expected"
cp "$scratch/tvo/SAMPLE.TVO" "$scratch/expected/"
"$build_dir/converter/program/Talvos_DL_File_Converter" "$scratch/expected/SAMPLE.TVO" d a \
  >/dev/null
[ -s "$scratch/expected/SAMPLE_detailed_output.csv" ] || fail "the build's converter made no CSV"

# What the prefix holds: on the PATH only the launcher and the converter, each with its manual
# page; the program with its modules in lib/varnix; the icon at the theme's sizes, the
# program's metainfo, the udev rules with theirs; sondlink.pc with the prefix written in.
for f in bin/varnix bin/Talvos_DL_File_Converter share/varnix/AppConfig.ini \
    share/varnix/Language.ini share/applications/varnix.desktop \
    share/man/man1/varnix.1.gz share/man/man1/Talvos_DL_File_Converter.1.gz \
    share/metainfo/org.example.Varnix.metainfo.xml lib/udev/rules.d/70-varnix-gauges.rules \
    share/metainfo/org.example.Sondlink.Gauges.metainfo.xml \
    include/sondlink.h; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "Talvos_DL_File_Converter varnix " ] ||
  fail "bin holds $(ls "$prefix/bin" | tr '\n' ' ')"
for size in 16 22 24 32 48 64 128 256; do
  [ -e "$prefix/share/icons/hicolor/${size}x$size/apps/varnix.png" ] || fail "no icon of $size x $size"
done
for f in Varnix varnix-qt-print.so varnix-calc.so; do
  [ -n "$(find "$prefix" -path "*/varnix/$f")" ] || fail "not installed: lib/varnix/$f"
done
pc=$(find "$prefix" -name sondlink.pc)
grep -qx "prefix=$prefix" "$pc" || fail "sondlink.pc does not name its prefix: $(cat "$pc")"
! grep -q '\.\.\|pcfiledir' "$pc" || fail "sondlink.pc has a relative folder: $(cat "$pc")"
grep -qx 'Exec=varnix' "$prefix/share/applications/varnix.desktop" || fail "the desktop entry does not start the launcher"
grep -qx 'Icon=varnix' "$prefix/share/applications/varnix.desktop" || fail "the desktop entry names another icon"

# The masked part: root gets a mount namespace, a normal user a user namespace with one.
# What the machine does not allow is left out and said (flag files the session reads), and the
# check ends as skipped (exit code 77) once everything else has passed: no mount namespace in a
# chroot (its / is no mount point, so the namespace's mounts could not be kept private) nor in
# an unprivileged container, where the trees stay uncovered; no ptrace for strace, where no
# path the programs use is recorded.
namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m)
if ! why=$("${namespace[@]}" true 2>&1); then
  echo "installed_check: no mount namespace here (${why:-${namespace[*]} failed}): the source" \
    "and build trees stay uncovered" >&2
  echo "the trees covered" >"$scratch/no-cover"
  namespace=()
fi
if ! why=$(strace -f -qq -o /dev/null true 2>&1); then
  echo "installed_check: strace cannot trace here (${why:-it failed}): the paths used go" \
    "unrecorded" >&2
  echo "no path of the trees used (strace)" >"$scratch/no-trace"
fi
cd "$scratch"
"${namespace[@]}" bash "$scratch/tools/installed_session.sh" "$scratch" "$source_dir" "$build_dir"
if [ -e "$scratch/no-cover" ] || [ -e "$scratch/no-trace" ]; then
  echo "installed_check: skipped, not checked on this machine: $(cat "$scratch"/no-* |
    paste -sd ';' | sed 's/;/; /g')"
  exit 77
fi
echo "installed_check: the installed program works away from the source and build trees"
