# The checks' way to the program's input (sourced): the generic plugin of
# tests/shell/window/input reads commands from the FIFO $scratch/input and says on
# $scratch/stderr what it did; the script sets `scratch`, `pid` and `fail` first.
# A FIFO's writer waits for its reader: the wait is bounded, so a program that ended meanwhile
# (after the last box it showed was answered) ends it, and the caller sees that it ended.
say() {
  timeout 20 bash -c 'echo "$1" >"$2"' say "$1" "$scratch/input" && return 0
  kill -0 "$pid" 2>/dev/null && fail "the program took no input within 20 s: $1"
  return 0
}
# Asks the plugin one thing and waits for its answer, the plugin's next line, in $answer: a
# command asked again before the answer to the last (a slow start) could do it twice, and a
# second Ctrl+Tab would leave the page.
answer=""
ask() {
  local before
  before=$(grep -c "varnixtestinput:" "$scratch/stderr" || true)
  say "$1"
  for _ in $(seq 1 600); do
    answer=$(grep "varnixtestinput:" "$scratch/stderr" | sed -n "$((before + 1))p")
    [ -n "$answer" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "Varnix ended before: $1"
    sleep 0.1
  done
  fail "no answer within a minute to: $1"
}
