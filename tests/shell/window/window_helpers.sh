# Helpers of the window checks that drive the real program with xdotool (sourced; the script
# sets `check` to its name and `pid` to the program's process, and `source_dir` and `out` to
# its arguments before make_work).

# The sheet's title as a pattern of `xdotool search`: "Varnix - Version " and the build's
# version, which the tests' environment gives as VARNIX_VERSION (tests/shell/CMakeLists.txt).
# Without it there is no sheet_title, and a check that uses it (under set -u) stops there.
if [ -n "${VARNIX_VERSION:-}" ]; then
  sheet_title="^Varnix - Version ${VARNIX_VERSION//./\\.}\$"
fi

# A private folder below the output folder, removed on exit: $work/run holds the shipped
# AppConfig.ini and Language.ini, $work/home is HOME with the XDG folders below it, so no run
# sees the user's own settings or data. $1 names the folder.
make_work() {
  work=$(mktemp -d "$out/$1-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" "$work/home"
  cp "$source_dir/resources/AppConfig.ini" "$source_dir/resources/Language.ini" "$work/run/"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_DOCUMENTS_DIR=$work/home/Documents XDG_RUNTIME_DIR=$work/home/runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=xcb
}

# Two datalogger files in the PC data folder: ASCAN.CSV (with A-scans) and PLAIN.CSV.
add_datalogger_files() {
  mkdir -p "$XDG_DOCUMENTS_DIR/Varnix/data"
  cp "$source_dir/tests/fixtures/datalog/plain-ascan.csv" "$XDG_DOCUMENTS_DIR/Varnix/data/ASCAN.CSV"
  cp "$source_dir/tests/fixtures/datalog/plain.csv" "$XDG_DOCUMENTS_DIR/Varnix/data/PLAIN.CSV"
}

fail() {
  echo "$check: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# The visible window whose name matches, wider than 400 pixels (the host dialog has the
# sheet's title but is small); "" when none.
find_window() {
  local found="" w width
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
    [ "${width:-0}" -gt 400 ] && found=$w
  done
  echo "$found"
}

# Waits up to 20 s for such a window; fails when the program ends first.
wait_window() {
  local w=""
  for _ in $(seq 1 100); do
    w=$(find_window "$1")
    [ -n "$w" ] && break
    kill -0 "$pid" 2>/dev/null || fail "Varnix ended while waiting for a window '$1'"
    sleep 0.2
  done
  echo "$w"
}

# Waits up to 20 s for the program to end and checks its exit code 0.
wait_exit() {
  local status=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e
      wait "$pid"
      status=$?
      set -e
      break
    fi
    sleep 0.2
  done
  [ -n "$status" ] || fail "Varnix did not end after its Close button"
  pid=""
  [ "$status" -eq 0 ] || fail "Varnix ended with exit code $status"
}

# Focuses the window $1 and types the keys that follow.
keys() {
  xdotool windowfocus --sync "$1"
  sleep 0.3
  shift
  xdotool key --delay 150 "$@"
  sleep 0.5
}
