#!/usr/bin/env bash
# Runs scripts/setup as a normal user with sudo on a machine that has none of the packages:
# stand-ins for id, sudo (which resets the environment, as the real one does, and runs only
# apt-get: what else setup does as root is recorded), dpkg-query and apt-get record what
# apt-get was asked. Checks that apt-get runs non-interactively, that every outside tool a
# test calls comes from a package the script installs, and that each command's group (run,
# test, package) installs what that command uses and not what only another one does.
# Then, in a mount namespace of its own where the machine's service links and policy-rc.d are
# copies, apt-get installs cups-daemon the way its package's scripts enable and start it: no
# service is started while it installs, the print service is not enabled at boot afterwards
# (nor after an upgrade of the package), what the machine had enabled before and its own
# policy-rc.d are kept. Skipped (77) where the machine allows no mount namespace, once the
# rest has passed.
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
if [ "$1" = env ] || [ -n "${SUDO_RUNS_ALL:-}" ]; then
  exec env -i PATH="$PATH" APT_LOG="$APT_LOG" ${SUDO_RUNS_ALL:+SUDO_RUNS_ALL=1} "$@"
fi
echo "$*" >> "$APT_LOG.root"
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
env -u DEBIAN_FRONTEND PATH="$work/bin:$PATH" VARNIX_UDEV_RULES_DIR="$work/udev" \
  bash "$source_dir/scripts/setup"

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

# Each command's group: what it uses, and not what only the others use.
installs() {
  rm -f "$APT_LOG"
  env PATH="$work/bin:$PATH" VARNIX_UDEV_RULES_DIR="$work/udev" bash "$source_dir/scripts/setup" "$@"
  grep ' install ' "$APT_LOG"
}
while read -r group wanted unwanted; do
  install=$(installs "$group")
  for package in ${wanted//,/ }; do
    [[ " $install " == *" $package "* ]] || fail "setup $group does not install $package"
  done
  for package in ${unwanted//,/ }; do
    [[ " $install " != *" $package "* ]] || fail "setup $group installs $package"
  done
done <<'END'
run qt6-base-dev,libreoffice-dev,libgtest-dev,fonts-dejavu-core,xdg-utils,qt6-wayland,libreoffice-calc cups-daemon,weston,clang,lintian,debootstrap
test qt6-base-dev,libgtest-dev,xdg-utils,qt6-wayland,libreoffice-calc,cups-daemon,weston,clang,lintian none
package qt6-base-dev,libreoffice-dev,dpkg-dev,file libgtest-dev,libbenchmark-dev,libreoffice-calc,cups-daemon,weston,clang,xvfb
END
echo "setup_check: apt-get non-interactive through sudo, every test tool installed, each" \
  "command's group what it uses"

# The print service: cups-daemon installed as its package's scripts do it (systemd's links and
# the SysV start links made, the start asked of policy-rc.d), in a mount namespace whose
# service links, deb-systemd-helper's state, run-level folders and /usr/sbin are copies.
namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m)
if ! "${namespace[@]}" true 2>/dev/null || ! command -v deb-systemd-helper >/dev/null ||
  ! command -v update-rc.d >/dev/null || [ ! -f /lib/systemd/system/cups.service ] ||
  [ ! -x /etc/init.d/cups ]; then
  echo "setup_check: skipped, not checked on this machine: the print service's installation" \
    "(no mount namespace, or no cups-daemon, deb-systemd-helper or update-rc.d to model it by)"
  exit 77
fi
cat > "$work/bin/dpkg-query" <<'END'
#!/bin/sh
for a in "$@"; do last=$a; done
[ "$last" != cups-daemon ] && echo "install ok installed"
END
cat > "$work/bin/apt-get" <<'END'
#!/bin/sh
echo "$*" >> "$APT_LOG"
case " $* " in *" install "*) ;; *) exit 0 ;; esac
# cups-daemon's scripts: enabled where the administrator did not disable it before, then
# started as invoke-rc.d and deb-systemd-invoke start it, where policy-rc.d allows.
export DPKG_MAINTSCRIPT_PACKAGE=cups-daemon DPKG_MAINTSCRIPT_NAME=postinst
for unit in cups.path cups.service cups.socket; do
  if deb-systemd-helper --quiet was-enabled "$unit"; then
    deb-systemd-helper enable "$unit" >/dev/null
  else
    deb-systemd-helper update-state "$unit" >/dev/null
  fi
done
update-rc.d cups defaults >/dev/null
status=0
[ ! -x /usr/sbin/policy-rc.d ] || { /usr/sbin/policy-rc.d cups start; status=$?; }
echo "start cups: $status" >> "$APT_LOG"
END
chmod +x "$work/bin/"*
# shellcheck disable=SC2016 # the inner shell expands them
"${namespace[@]}" bash -c '
  set -euo pipefail
  source_dir=$1 work=$2 log=$3
  fail() { echo "setup_check: the print service: $*" >&2; cat "$log" >&2; exit 1; }
  copy() { mkdir -p "$work/copy$1"; cp -a "$1/." "$work/copy$1/"; mount --bind "$work/copy$1" "$1"; }
  for d in /etc/rc0.d /etc/rc1.d /etc/rc2.d /etc/rc3.d /etc/rc4.d /etc/rc5.d /etc/rc6.d /etc/rcS.d; do
    [ ! -d "$d" ] || copy "$d"
    rm -f "$d"/[SK][0-9][0-9]cups
  done
  mount -t tmpfs tmpfs /etc/systemd/system
  mount -t tmpfs tmpfs /var/lib/systemd
  copy /usr/sbin
  # Enabled by the administrator before: kept.
  mkdir -p /etc/systemd/system/multi-user.target.wants
  ln -s /lib/systemd/system/e2scrub_reap.service /etc/systemd/system/multi-user.target.wants/
  run() {
    rm -f "$log"
    env PATH="$work/bin:$PATH" SUDO_RUNS_ALL=1 APT_LOG="$log" bash "$source_dir/scripts/setup"       --no-udev-rules test 2>"$work/err"
  }
  enabled() {
    find /etc/systemd/system -name "cups.*" | grep -q . ||
      ls /etc/rc2.d /etc/rc3.d /etc/rc4.d /etc/rc5.d | grep -q "^S[0-9][0-9]cups$"
  }
  # Without a policy-rc.d of the machine: starts are denied while apt runs, and none is left.
  rm -f /usr/sbin/policy-rc.d
  run || fail "setup failed: $(cat "$work/err")"
  grep -qx "start cups: 101" "$log" || fail "the print service was allowed to start"
  [ ! -e /usr/sbin/policy-rc.d ] || fail "a policy-rc.d is left: $(cat /usr/sbin/policy-rc.d)"
  ! enabled || fail "the print service is enabled at boot: $(find /etc/systemd/system /etc/rc2.d -name "*cups*")"
  [ -L /etc/systemd/system/multi-user.target.wants/e2scrub_reap.service ] ||
    fail "a service the machine had enabled was disabled"
  # An upgrade of the package keeps it disabled.
  env PATH="$work/bin:$PATH" APT_LOG="$log" apt-get install cups-daemon
  ! enabled || fail "an upgrade of cups-daemon enabled the print service"
  # The machine'"'"'s own policy-rc.d decides and is kept.
  printf "#!/bin/sh
# the administrator'"'"'s
exit 104
" >/usr/sbin/policy-rc.d
  chmod 755 /usr/sbin/policy-rc.d
  cp /usr/sbin/policy-rc.d "$work/policy"
  mount -t tmpfs tmpfs /etc/systemd/system
  mount -t tmpfs tmpfs /var/lib/systemd
  for d in /etc/rc2.d /etc/rc3.d /etc/rc4.d /etc/rc5.d /etc/rc0.d /etc/rc1.d /etc/rc6.d; do rm -f "$d"/[SK][0-9][0-9]cups; done
  run || fail "setup beside the machine'"'"'s policy-rc.d failed: $(cat "$work/err")"
  grep -qx "start cups: 104" "$log" || fail "the machine'"'"'s policy-rc.d was not asked"
  cmp -s "$work/policy" /usr/sbin/policy-rc.d || fail "the machine'"'"'s policy-rc.d was changed"
  ! enabled || fail "beside the machine'"'"'s policy-rc.d, the print service is enabled at boot"
' setup_check "$source_dir" "$work" "$work/services.log"
echo "setup_check: the print service installed without being started or enabled at boot"
