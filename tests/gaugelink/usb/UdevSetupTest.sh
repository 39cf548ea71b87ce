#!/usr/bin/env bash
# scripts/install-udev-rules (run by scripts/setup) into a rules folder of the test: twice
# leaves one copy equal to the shipped file; without udev it installs the file and fails
# nothing; with udev running it reloads the rules and applies them to the USB devices.
# Usage: UdevSetupTest.sh <source folder> <scratch folder>
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
trap 'rm -rf "$scratch"' EXIT
shipped="$source_dir/gaugelink/protocol/70-varnix-gauges.rules"
# The copy for the program run from the tree has a name of its own (never the package's).
copy=69-varnix-gauges-source.rules

# A stand-in udevadm: answers the ping as FAKE_UDEV_RUNNING says and logs the other calls.
cat > "$scratch/bin/udevadm" <<'FAKE'
#!/usr/bin/env bash
if [ "$*" = "control --ping" ]; then [ "${FAKE_UDEV_RUNNING:-0}" = 1 ]; exit; fi
echo "$*" >> "$FAKE_UDEV_LOG"
FAKE
chmod +x "$scratch/bin/udevadm"
export PATH="$scratch/bin:$PATH" FAKE_UDEV_LOG="$scratch/udevadm.log"

fail() { echo "FAILED: $*" >&2; exit 1; }

for udev in 0 1; do
  rules="$scratch/rules-$udev/rules.d"
  : > "$FAKE_UDEV_LOG"
  for run in 1 2; do
    VARNIX_UDEV_RULES_DIR="$rules" FAKE_UDEV_RUNNING=$udev \
      bash "$source_dir/scripts/install-udev-rules" || fail "run $run (udev $udev) failed"
  done
  [ "$(ls "$rules")" = "$copy" ] || fail "udev $udev: not one copy: $(ls "$rules")"
  cmp -s "$shipped" "$rules/$copy" || fail "udev $udev: the copy differs"
  [ "$(stat -c %a "$rules/$copy")" = 644 ] || fail "udev $udev: mode"
  if [ "$udev" = 1 ]; then
    expected=$'control --reload-rules\ntrigger --subsystem-match=usb --action=change'
    [ "$(cat "$FAKE_UDEV_LOG")" = "$expected" ] || fail "reload: $(cat "$FAKE_UDEV_LOG")"
  else
    [ ! -s "$FAKE_UDEV_LOG" ] || fail "udevadm called without udev: $(cat "$FAKE_UDEV_LOG")"
  fi
done
echo "udev rules: one copy after two runs, reload only where udev runs"
