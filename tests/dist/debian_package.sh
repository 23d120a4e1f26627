#!/usr/bin/env bash
# Builds the Debian source and binary packages from the files that git tracks, as Debian's own
# tools do (dpkg-buildpackage with debian/), and has lintian look at them: no error and no
# warning. Prints every tag lintian gives, pedantic and informational ones too, and checks that
# the binary was built with the hardening flags and that a -dbgsym package came with it.
# Usage: tests/dist/debian_package.sh   (from anywhere in the clone; exits 77 outside a git clone)
set -euo pipefail
cd "$(dirname "$0")/../.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
  echo "debian_package: not a git clone" >&2
  exit 77
}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tree=$out/tervanok
mkdir "$tree"
git ls-files -z | tar --null -T - -cf - | tar -C "$tree" -xf -
log=$out/build.log
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc >"$log" 2>&1); then
  tail -n 60 "$log"
  echo "debian_package: dpkg-buildpackage failed"
  exit 1
fi
failed=0
for made in "$out"/tervanok_*.dsc "$out"/tervanok_*_*.deb "$out"/tervanok-dbgsym_*_*.deb; do
  [ -e "$made" ] || { echo "debian_package: not made: $made"; failed=1; }
done
binary=$out/unpacked/usr/bin/tervanok
dpkg-deb -x "$out"/tervanok_*_*.deb "$out/unpacked"
# The page as one file ships beside the program.
[ -s "$out/unpacked/usr/share/tervanok/tervanok.html" ] ||
  { echo "debian_package: no page as one file in the package"; failed=1; }
# Each flag leaves a mark in the binary: fortified calls, a stack protector, full RELRO, PIE.
grep -q '__[a-z]*_chk' <(readelf --dyn-syms -W "$binary") ||
  { echo "debian_package: no fortified call in $binary"; failed=1; }
grep -q '__stack_chk_fail' <(readelf --dyn-syms -W "$binary") ||
  { echo "debian_package: no stack protector in $binary"; failed=1; }
readelf -d "$binary" | grep -q 'BIND_NOW' ||
  { echo "debian_package: no -z now in $binary"; failed=1; }
readelf -l "$binary" | grep -q 'GNU_RELRO' ||
  { echo "debian_package: no RELRO in $binary"; failed=1; }
readelf -h "$binary" | grep -q 'DYN' || { echo "debian_package: $binary is no PIE"; failed=1; }
echo "lintian on $(cd "$out" && echo tervanok_*.changes), every tag:"
# Root is warned against for reading untrusted packages; these we have just built.
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$out"/tervanok_*.changes \
    >"$out/lintian.log" 2>&1 || failed=1
grep -v 'running with root privileges is not recommended' "$out/lintian.log" || true
[ "$failed" -eq 0 ]
