#!/usr/bin/env bash
# The gauges' udev rules that scripts/setup installs for the program run from the source tree
# (scripts/install-udev-rules), in a scratch rules folder (VARNIX_UDEV_RULES_DIR): the copy
# never hides the Debian package's rules (a file of /etc/udev/rules.d hides one of the same
# name in /lib/udev/rules.d), so it has a name of its own that sorts before the package's; a
# copy an earlier setup left under the package's name is removed, another file of that name
# is left and reported; setup installs no rules with --no-udev-rules, for the tests (test) or
# for the packages' build (package).
# Usage: udev_rules_check.sh <source dir> <scratch folder>
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "udev_rules_check: $*" >&2; exit 1; }

rules=$source_dir/gaugelink/protocol/70-varnix-gauges.rules
# The package's name of the file (cmake/Package.cmake installs it in /lib/udev/rules.d).
package_name=$(basename "$rules")
grep -q 'gaugelink/protocol/'"$package_name" "$source_dir/cmake/Package.cmake" ||
  fail "cmake/Package.cmake does not install $package_name"
install_rules() { VARNIX_UDEV_RULES_DIR=$1 bash "$source_dir/scripts/install-udev-rules" 2>"$scratch/err"; }

# A copy left under the package's name by an earlier setup: replaced by one of its own name.
folder=$scratch/rules
mkdir -p "$folder"
cp "$rules" "$folder/$package_name"
install_rules "$folder"
copies=$(ls "$folder")
[ "$(wc -l <<<"$copies")" -eq 1 ] || fail "the rules folder holds: $copies"
[ "$copies" != "$package_name" ] || fail "the copy has the package's name $package_name"
cmp -s "$rules" "$folder/$copies" || fail "$copies is not the tree's rules"
[ "$(printf '%s\n' "$copies" "$package_name" | LC_ALL=C sort | head -1)" = "$copies" ] ||
  fail "$copies sorts after the package's $package_name"
# Run again: nothing changes.
install_rules "$folder"
[ "$(ls "$folder")" = "$copies" ] || fail "a second run left: $(ls "$folder")"

# Another file of the package's name (the administrator's): left, and said.
echo '# the administrator'"'"'s own' >"$folder/$package_name"
install_rules "$folder"
grep -qx '# the administrator'"'"'s own' "$folder/$package_name" || fail "the administrator's file was changed"
grep -q "$package_name hides the package's rules" "$scratch/err" || fail "nothing said of $package_name: $(cat "$scratch/err")"

# setup: the rules for the program run from the tree (everything, or its run command's group),
# none with --no-udev-rules nor for the tests or the packages' build (its packages are there
# already; its exit code is not this test's).
while read -r expected arguments; do
  rm -rf "$scratch/setup"
  # shellcheck disable=SC2086 # the arguments are words
  VARNIX_UDEV_RULES_DIR=$scratch/setup bash "$source_dir/scripts/setup" $arguments >/dev/null 2>&1 || true
  if [ "$expected" = rules ]; then
    [ "$(ls "$scratch/setup" 2>/dev/null)" = "$copies" ] || fail "setup $arguments did not install $copies"
  else
    [ ! -e "$scratch/setup" ] || fail "setup $arguments installed: $(ls "$scratch/setup")"
  fi
done <<'END'
rules
rules run
rules package run
none --no-udev-rules
none --no-udev-rules run
none test
none package
END
echo "udev_rules_check: the tree's copy $copies never hides the package's $package_name"
