#!/usr/bin/env bash
# Sondlink as other programs get it: installed with `cmake --install` (the library and its
# development files) into a prefix of the test, a C program outside the tree built with
# `pkg-config --cflags --libs sondlink`, run with the gauge emulator preloaded in place of
# libusb, lists the emulated gauge's files; another asks for the thickness reading, of a gauge
# that took only part of the command first, and of a silent gauge.
# Usage: InstalledLibraryTest.sh <build folder> <emulator .so> <scratch folder>
set -euo pipefail
build=$1
emulator=$2
scratch=$3
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch/client"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" --component sondlink >/dev/null
cmake --install "$build" --prefix "$scratch/prefix" --component sondlink-dev >/dev/null
lib=$(find "$scratch/prefix" -name 'libSondlink.so.1.0.0.11' -printf '%h\n')
[ "$(readlink "$lib/libSondlink.so")" = libSondlink.so.1 ] || fail "no link libSondlink.so"
[ "$(readlink "$lib/libSondlink.so.1")" = libSondlink.so.1.0.0.11 ] || fail "no soname link"
[ -f "$scratch/prefix/include/sondlink.h" ] || fail "no header"

cp "$here/list_files.c" "$here/ask_thickness.c" "$scratch/client/"
export PKG_CONFIG_PATH="$lib/pkgconfig"
cd "$scratch/client"
for program in list_files ask_thickness; do
  # shellcheck disable=SC2046
  cc -std=c99 -Wall -Wextra -Werror $program.c $(pkg-config --cflags --libs sondlink) \
    -Wl,-rpath,"$lib" -o $program
done

cat > gauge.scenario <<'SCENARIO'
gauge old
pending-at-connect ""
file "/dev/datalog" "PLANT1.CSV" "LINEAR" "12/18/2026 09:45:00" "a\r\n"
file "/dev/datalog" "BOILER.CSV" "GRID" "07/04/2024 14:05:00" "b\r\n"
SCENARIO
out=$(LD_PRELOAD="$emulator" VARNIX_EMU_SCENARIO=gauge.scenario ./list_files) || fail "run"
expected=$'PLANT1.CSV,LINEAR,12/18/2026 09:45:00,\r\nBOILER.CSV,GRID,07/04/2024 14:05:00,\r'
[ "$out" = "$expected" ] || fail "listing: $(printf '%q' "$out")"
echo "installed Sondlink: the outside program lists the gauge's files"

# The gauge takes only "get" of each form's first "get thk" (and answers it: "Invalid
# command"); the command written again goes whole.
cat > short-write.scenario <<'SCENARIO'
gauge new 0x237A 0x1000
force-write 3 1
force-write 7 1
force-write 3 1
SCENARIO
out=$(LD_PRELOAD="$emulator" VARNIX_EMU_SCENARIO=short-write.scenario ./ask_thickness) ||
  fail "run after a short write"
expected=$'Ext: 0.2500 IN\nplain: 0.2500 IN'
[ "$out" = "$expected" ] || fail "after a short write: $(printf '%q' "$out")"
echo "installed Sondlink: a command the gauge took only part of brings the reading"

# A silent gauge: each form fails after its 10-s window and leaves the last reading as it was.
printf 'gauge new 0x237A 0x1000\nsilent\n' > silent.scenario
out=$(LD_PRELOAD="$emulator" VARNIX_EMU_SCENARIO=silent.scenario ./ask_thickness) ||
  fail "run on a silent gauge"
expected=$'Ext: -1004, then 0.1000 IN 77\nplain: -1004, then 0.1000 IN 77'
[ "$out" = "$expected" ] || fail "silent gauge: $(printf '%q' "$out")"
echo "installed Sondlink: a silent gauge leaves the caller's last reading"
