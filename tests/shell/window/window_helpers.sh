# Helpers of the window checks that drive the real program with xdotool (sourced; the script
# sets `check` to its name and `pid` to the program's process).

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
