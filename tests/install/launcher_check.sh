#!/usr/bin/env bash
# The installed launcher (app/varnix.in) with a stand-in for Varnix that reports where and how
# it was started: the working folder $XDG_DATA_HOME/varnix (~/.local/share/varnix when
# XDG_DATA_HOME is unset or relative) is made, gets the shipped INI files on the first start
# and keeps the user's own on later ones (a changed one, a link), gets back a deleted one, and
# holds a link to the installed converter; two launchers started at once on a new folder both
# find the shipped files there whole and say nothing; the program runs there with the arguments given,
# its exit code is the launcher's; the launcher works through a link to it. A working folder
# it cannot write (read-only, or not to be made) never keeps the program from starting: what
# it cannot make there it says on stderr (without AppConfig.ini, why only two pages show), and
# a link that is right already is left as it is; one it cannot make at all is replaced by a
# new temporary folder of the user's, filled and named, never the folder it was started from.
# Where it has no folder at all (no temporary one either, HOME not set or relative, each said
# as it is) it says so in words of its own, never the shell's, starts nothing and ends with
# exit code 2; a relative TMPDIR is /tmp. A relative HOME never reaches the program. An empty
# INI file is kept and said. On a full disk (a small tmpfs in a mount namespace) each shipped
# file is put whole or not at all, and the next start with room puts the missing ones.
# Usage: launcher_check.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "launcher_check: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" --component varnix >/dev/null
cmake --install "$build" --prefix "$prefix" --component converter >/dev/null
launcher=$prefix/bin/varnix
[ -x "$launcher" ] || fail "no launcher bin/varnix"
shipped=$prefix/share/varnix
for f in AppConfig.ini Language.ini; do
  [ -f "$shipped/$f" ] || fail "no shipped $f in share/varnix"
done

# The program is installed in the package's own folder, not on the PATH.
program=$(find "$prefix" -path '*/varnix/Varnix')
[ -n "$program" ] || fail "no program Varnix in lib/varnix"
[ ! -e "$prefix/bin/Varnix" ] || fail "the program Varnix is in bin"
# The stand-in for Varnix: its folder, arguments and files, then the exit code asked for.
cat > "$program" <<'STANDIN'
#!/bin/sh
echo "folder=$(pwd)"
echo "args=$*"
echo "env=$(env | grep -c '^VARNIX_' || true)"
echo "home=${HOME-(not set)}"
exit "${STANDIN_EXIT:-0}"
STANDIN
chmod +x "$program"

home=$scratch/home
run() { env -i PATH=/usr/bin:/bin HOME="$home" "$@"; }
# As a user without root's right to write everywhere (root keeps its user id, without its
# capabilities).
as_user() {
  local drop=()
  [ "$(id -u)" -ne 0 ] || drop=(setpriv --bounding-set=-all --inh-caps=-all)
  "${drop[@]}" env -i PATH=/usr/bin:/bin HOME="$home" "$@"
}

# The first start: the folder is made and filled, the program runs in it with the arguments.
out=$(run "$launcher" one "two words")
work=$home/.local/share/varnix
[ "$(grep '^folder=' <<<"$out")" = "folder=$work" ] || fail "not started in $work: $out"
[ "$(grep '^args=' <<<"$out")" = "args=one two words" ] || fail "arguments: $out"
[ "$(grep '^env=' <<<"$out")" = "env=0" ] || fail "the launcher's settings reached the program"
[ "$(grep '^home=' <<<"$out")" = "home=$home" ] || fail "the program's HOME: $out"
for f in AppConfig.ini Language.ini; do
  cmp -s "$shipped/$f" "$work/$f" || fail "$f is not the shipped one"
  [ -w "$work/$f" ] || fail "$f cannot be changed by its user"
done
[ "$(readlink "$work/Talvos_DL_File_Converter")" = "$(readlink -f "$prefix/bin/Talvos_DL_File_Converter")" ] ||
  fail "the working folder's converter is not the installed one"
[ -x "$work/Talvos_DL_File_Converter" ] || fail "the converter cannot be run from the folder"

# Launchers started at once on a new working folder: each finds both shipped files there whole
# (the one that copies second, and one that looks while the other copies), none says a file is
# missing, both files are the shipped ones and nothing is left beside them. Many pairs, as a
# pair meets in the copy only now and then.
race=$scratch/race
for i in $(seq 1 50); do
  run XDG_DATA_HOME="$race/$i" "$launcher" >/dev/null 2>"$race-$i-a" &
  run XDG_DATA_HOME="$race/$i" "$launcher" >/dev/null 2>"$race-$i-b" &
  wait
  for f in "$race-$i-a" "$race-$i-b"; do
    [ ! -s "$f" ] || fail "two launchers at once: one said: $(cat "$f")"
  done
  for f in AppConfig.ini Language.ini; do
    cmp -s "$shipped/$f" "$race/$i/varnix/$f" || fail "two launchers at once: $f is not the shipped one"
  done
  left=$(find "$race/$i/varnix" -mindepth 1 -name ".*")
  [ -z "$left" ] || fail "two launchers at once: left beside the files: $left"
done
rm -rf "$race" "$race"-*

# Later starts keep what the user has: a changed file, a file made a link; a deleted one comes
# back; a stale converter link is pointed at the installed converter again.
echo "; the user's line" >> "$work/AppConfig.ini"
cp "$work/AppConfig.ini" "$scratch/users-config"
rm "$work/Language.ini"
ln -s "$scratch/elsewhere.ini" "$work/Language.ini"
ln -sfn /nowhere "$work/Talvos_DL_File_Converter"
run "$launcher" >/dev/null
cmp -s "$scratch/users-config" "$work/AppConfig.ini" || fail "the user's AppConfig.ini was overwritten"
[ "$(readlink "$work/Language.ini")" = "$scratch/elsewhere.ini" ] || fail "the user's link was replaced"
rm "$work/Language.ini"
run "$launcher" >/dev/null
cmp -s "$shipped/Language.ini" "$work/Language.ini" || fail "a deleted Language.ini did not come back"
[ "$(readlink "$work/Talvos_DL_File_Converter")" = "$(readlink -f "$prefix/bin/Talvos_DL_File_Converter")" ] ||
  fail "a stale converter link was kept"

# An empty AppConfig.ini (an earlier launcher's on a full disk, or the user's own) is kept, as
# every file of the user's is, and said: the program runs on its built-in settings then.
cp "$work/AppConfig.ini" "$scratch/users-config"
: >"$work/AppConfig.ini"
run "$launcher" >/dev/null 2>"$scratch/err"
[ ! -s "$work/AppConfig.ini" ] || fail "an empty AppConfig.ini was overwritten"
[ "$(cat "$scratch/err")" = "varnix: $work/AppConfig.ini is empty: Varnix starts with its built-in settings; remove it and the next start copies the shipped one there" ] ||
  fail "an empty AppConfig.ini: said: $(cat "$scratch/err")"
cp "$scratch/users-config" "$work/AppConfig.ini"

# The program's exit code is the launcher's.
set +e
run STANDIN_EXIT=3 "$launcher" >/dev/null
status=$?
set -e
[ "$status" -eq 3 ] || fail "exit code $status, not the program's 3"

# XDG_DATA_HOME, when absolute; a relative one is no base folder (XDG's rule).
out=$(run XDG_DATA_HOME="$scratch/data" "$launcher")
[ "$(grep '^folder=' <<<"$out")" = "folder=$scratch/data/varnix" ] || fail "XDG_DATA_HOME not used: $out"
out=$(cd "$scratch" && run XDG_DATA_HOME=relative "$launcher")
[ "$(grep '^folder=' <<<"$out")" = "folder=$work" ] || fail "a relative XDG_DATA_HOME was used: $out"

# A read-only working folder: the program starts in it all the same. Filled already, nothing
# is to be made (the right converter link is left as it is) and nothing is said; empty, each
# file and the link it cannot make is said on stderr.
chmod a-w "$work"
out=$(as_user "$launcher" 2>"$scratch/err") || fail "a read-only filled folder: exit code $?: $(cat "$scratch/err")"
[ "$(grep '^folder=' <<<"$out")" = "folder=$work" ] || fail "a read-only folder: not started in it: $out"
[ ! -s "$scratch/err" ] || fail "a read-only filled folder: the launcher said: $(cat "$scratch/err")"
readonly=$scratch/readonly/varnix
mkdir -p "$readonly"
chmod a-w "$readonly"
out=$(as_user VARNIX_WORK="$readonly" "$launcher" one 2>"$scratch/err") ||
  fail "a read-only empty folder: exit code $?: $(cat "$scratch/err")"
[ "$(grep '^folder=' <<<"$out")" = "folder=$readonly" ] || fail "a read-only empty folder: not started in it: $out"
[ "$(grep '^args=' <<<"$out")" = "args=one" ] || fail "a read-only empty folder: arguments: $out"
for what in AppConfig.ini Language.ini "no link to"; do
  grep -q "^varnix: .*$what" "$scratch/err" || fail "a read-only empty folder: nothing said of $what: $(cat "$scratch/err")"
done
# Without AppConfig.ini the program shows the two pages of its built-in settings: said why.
grep -q "^varnix: no AppConfig.ini in $readonly: .*built-in settings, which switch on only two pages (Data File Transfer and Software Upgrade); $shipped/AppConfig.ini copied there" \
  "$scratch/err" || fail "a read-only empty folder: the two pages are not explained: $(cat "$scratch/err")"
grep -v '^varnix: ' "$scratch/err" && fail "a read-only empty folder: the shell's own messages"
# A working folder that cannot be made: the program starts in a new temporary folder of the
# user's, filled as the working folder and named, never in the folder it was started from
# (its trace log and settings would go there).
mkdir -p "$scratch/no-data" "$scratch/tmp"
chmod a-w "$scratch/no-data"
out=$(cd "$scratch" && as_user XDG_DATA_HOME="$scratch/no-data" TMPDIR="$scratch/tmp" "$launcher" 2>"$scratch/err") ||
  fail "a folder that cannot be made: exit code $?: $(cat "$scratch/err")"
temporary=$(sed -n 's/^folder=//p' <<<"$out")
[ "$(dirname "$temporary")" = "$scratch/tmp" ] ||
  fail "a folder that cannot be made: not started in a new temporary folder: $out"
[ "$(stat -c '%u %a' "$temporary")" = "$(id -u) 700" ] ||
  fail "a folder that cannot be made: $temporary is not the user's alone: $(stat -c '%U %a' "$temporary")"
grep -q "^varnix: cannot use $scratch/no-data/varnix: Varnix works in $temporary for this run" "$scratch/err" ||
  fail "a folder that cannot be made: the temporary folder is not named: $(cat "$scratch/err")"
for f in AppConfig.ini Language.ini; do
  cmp -s "$shipped/$f" "$temporary/$f" || fail "a folder that cannot be made: no shipped $f in $temporary"
done
[ -x "$temporary/Talvos_DL_File_Converter" ] || fail "a folder that cannot be made: no converter in $temporary"
grep -v '^varnix: ' "$scratch/err" && fail "a folder that cannot be made: the shell's own messages"
# A relative TMPDIR is taken as not set: the temporary folder is made in /tmp, not below the
# folder the launcher was started from.
mkdir -p "$scratch/reltmp"
out=$(cd "$scratch" && as_user XDG_DATA_HOME="$scratch/no-data" TMPDIR=reltmp "$launcher" 2>"$scratch/err") ||
  fail "a relative TMPDIR: exit code $?: $(cat "$scratch/err")"
temporary=$(sed -n 's/^folder=//p' <<<"$out")
case $temporary in
  /tmp/varnix-?*) rm -rf "$temporary" ;;
  *) fail "a relative TMPDIR: not started in a temporary folder of /tmp: $out" ;;
esac
[ -z "$(find "$scratch/reltmp" -mindepth 1)" ] || fail "a relative TMPDIR: files below the start folder"
# No folder for the program at all: the launcher says why and ends with its exit code 2, the
# program not started (never in the folder the launcher was started from), and nothing but
# its own message is said. Neither a working nor a temporary folder can be made; HOME is not
# set (nor an absolute XDG_DATA_HOME), set but empty, or not set and XDG_DATA_HOME relative.
no_folder() {
  local what=$1 said=$2 status
  shift 2
  set +e
  out=$(cd "$scratch" && as_user "$@" "$launcher" 2>"$scratch/err")
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "$what: exit code $status, not 2: $out $(cat "$scratch/err")"
  [ -z "$out" ] || fail "$what: the program was started: $out"
  [ "$(cat "$scratch/err")" = "varnix: $said: Varnix is not started" ] ||
    fail "$what: said: $(cat "$scratch/err")"
}
no_folder "no folder to be made" \
  "cannot use $scratch/no-data/varnix nor a temporary folder in $scratch/no-data" \
  XDG_DATA_HOME="$scratch/no-data" TMPDIR="$scratch/no-data"
unset_home="HOME is not set, so there is no working folder ~/.local/share/varnix (set HOME, or XDG_DATA_HOME to an absolute path)"
no_folder "HOME not set" "$unset_home" env -u HOME
no_folder "HOME empty" "$unset_home" HOME=
no_folder "HOME not set, a relative XDG_DATA_HOME" "$unset_home" env -u HOME XDG_DATA_HOME=relative
# A relative HOME names no folder of the user's: it would put the working folder below the one
# the launcher was started from.
mkdir -p "$scratch/relative"
no_folder "HOME relative" "HOME is not an absolute path (relative), so there is no working folder ~/.local/share/varnix (set HOME or XDG_DATA_HOME to an absolute path)" HOME=relative
[ -z "$(find "$scratch/relative" -mindepth 1)" ] || fail "a relative HOME: files below the start folder"
# Without HOME, or with a relative one, an absolute XDG_DATA_HOME still names the working
# folder; the program never gets a relative HOME, which would put its settings and caches below
# the start folder, but the user's home from the user database (and without HOME, none).
user_home=$(getent passwd "$(id -u)" | cut -d: -f6)
for without in "env -u HOME|(not set)" "HOME=relative|$user_home"; do
  given=${without%%|*}
  # shellcheck disable=SC2086 # the words of the case
  out=$(cd "$scratch/relative" && as_user $given XDG_DATA_HOME="$scratch/data" "$launcher")
  [ "$(grep '^folder=' <<<"$out")" = "folder=$scratch/data/varnix" ] ||
    fail "$given: XDG_DATA_HOME not used: $out"
  [ "$(grep '^home=' <<<"$out")" = "home=${without#*|}" ] || fail "$given: the program's HOME: $out"
done
[ -z "$(find "$scratch/relative" -mindepth 1)" ] || fail "a relative HOME: files below the start folder"
chmod -R u+w "$work" "$scratch/readonly" "$scratch/no-data"

# Through a link to the launcher (a user's ~/bin/varnix), the installed files are still found.
mkdir -p "$scratch/links"
ln -s "$launcher" "$scratch/links/varnix"
rm -rf "$work"
out=$(run "$scratch/links/varnix")
[ -f "$work/AppConfig.ini" ] || fail "through a link, the shipped files were not found"
# A full disk: the first start, without room for one file or for the larger one, leaves each
# shipped file whole or not there (no copy cut short, nothing beside them); the next start,
# with room made, puts the missing ones there whole (what it says goes to the scratch folder,
# off the full disk). On a small tmpfs in a mount namespace of
# its own; skipped (77) where the machine allows none, once the rest has passed.
namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m)
full=$scratch/full
mkdir -p "$full"
# shellcheck disable=SC2016 # the inner shell expands them
if "${namespace[@]}" true 2>/dev/null; then
  "${namespace[@]}" bash -c '
    set -euo pipefail
    launcher=$1 shipped=$2 full=$3 err=$4
    fail() { echo "launcher_check: a full disk: $*" >&2; exit 1; }
    mount -t tmpfs -o size=64k tmpfs "$full"
    # free: the pages left free on the first start (one page holds AppConfig.ini, not
    # Language.ini).
    for free in 0 1; do
      rm -rf "${full:?}"/*
      data=$full/data
      mkdir -p "$data/varnix" "$full/filler"
      n=0
      while dd if=/dev/zero of="$full/filler/$n" bs=4096 count=1 2>/dev/null; do n=$((n + 1)); done
      rm -f "$full/filler/$n"
      for i in $(seq 1 "$free"); do rm -f "$full/filler/$((n - i))"; done
      env -i PATH=/usr/bin:/bin HOME="$full" XDG_DATA_HOME="$data" "$launcher" >/dev/null 2>"$err" ||
        fail "$free pages free: the first start failed: $(cat "$err")"
      grep -q "^varnix: no Language.ini in $data/varnix" "$err" ||
        fail "$free pages free: nothing said of Language.ini: $(cat "$err")"
      ! grep -v "^varnix: " "$err" || fail "$free pages free: the shell spoke"
      for f in AppConfig.ini Language.ini; do
        if [ -e "$data/varnix/$f" ] && ! cmp -s "$shipped/$f" "$data/varnix/$f"; then
          fail "$free pages free: $f is there, but not whole ($(stat -c %s "$data/varnix/$f") bytes)"
        fi
      done
      [ "$free" -eq 0 ] || [ -f "$data/varnix/AppConfig.ini" ] ||
        fail "$free pages free: AppConfig.ini, which had room, is not there"
      rm -rf "$full/filler"
      env -i PATH=/usr/bin:/bin HOME="$full" XDG_DATA_HOME="$data" "$launcher" >/dev/null 2>"$err" ||
        fail "$free pages free, then room: the second start failed: $(cat "$err")"
      [ ! -s "$err" ] || fail "$free pages free, then room: said: $(cat "$err")"
      for f in AppConfig.ini Language.ini; do
        cmp -s "$shipped/$f" "$data/varnix/$f" ||
          fail "$free pages free, then room: $f is not the shipped one"
      done
      left=$(find "$data/varnix" -mindepth 1 -name ".*")
      [ -z "$left" ] || fail "$free pages free: left beside the files: $left"
    done
  ' launcher_check "$launcher" "$shipped" "$full" "$scratch/err"
else
  echo "launcher_check: skipped, not checked on this machine: a first start on a full disk" \
    "(no mount namespace allowed)"
  exit 77
fi

echo "launcher_check: working folder made, shipped files put and kept, converter linked;" \
  "the program starts from a folder the launcher cannot write, or in a temporary one of the" \
  "user's where it cannot make it"
