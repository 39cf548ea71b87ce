#!/usr/bin/env bash
# Runs scripts/setup as a normal user with sudo on a machine that has none of the packages:
# stand-ins for id, sudo (which resets the environment, as the real one does), dpkg-query and
# apt-get record what apt-get was asked. Checks that apt-get runs non-interactively and that
# every outside tool a test calls comes from a package the script installs.
# setup_check.sh <source dir> <scratch folder>
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
trap 'rm -rf "$work"' EXIT

cat > "$work/bin/id" <<'END'
#!/bin/sh
echo 1000
END
cat > "$work/bin/sudo" <<'END'
#!/bin/sh
exec env -i PATH="$PATH" APT_LOG="$APT_LOG" "$@"
END
cat > "$work/bin/dpkg-query" <<'END'
#!/bin/sh
exit 1
END
cat > "$work/bin/apt-get" <<'END'
#!/bin/sh
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} DEBCONF_NOWARNINGS=${DEBCONF_NOWARNINGS:-unset} $*" >> "$APT_LOG"
END
chmod +x "$work/bin/"*

export APT_LOG=$work/apt.log
env -u DEBIAN_FRONTEND PATH="$work/bin:$PATH" bash "$source_dir/scripts/setup"

fail() {
  echo "setup_check: $*" >&2
  cat "$APT_LOG" >&2
  exit 1
}

[ "$(grep -c '' "$APT_LOG")" -eq 2 ] || fail "apt-get was not run twice (update, install)"
grep -v '^DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes ' "$APT_LOG" &&
  fail "apt-get ran without the non-interactive front end or with debconf's warnings"
install=$(grep ' install ' "$APT_LOG") || fail "no install"

# The outside tools the tests call, each with the package that brings it.
while read -r tool package; do
  [[ " $install " == *" $package "* ]] || fail "the tests call $tool, but setup does not install $package"
done <<'END'
xvfb-run xvfb
xauth xauth
xdotool xdotool
xwd x11-apps
xwininfo x11-utils
xprop x11-utils
openbox openbox
weston weston
python3 python3
nm binutils
readelf binutils
localedef(de_DE) locales
clang clang
strace strace
dpkg-shlibdeps dpkg-dev
file file
debootstrap debootstrap
END
echo "setup_check: apt-get non-interactive through sudo, every test tool installed"
