#!/usr/bin/env bash
# Makes the Debian package of a build and has lintian look at it: no error and no warning.
# Usage: package_lint.sh BUILD_FOLDER
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! made=$(cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" 2>&1); then
  echo "$made"
  exit 1
fi
# Root is warned against for reading untrusted packages; this one we have just built.
lintian --fail-on error,warning --display-level '>=warning' "$out"/*.deb 2>&1 |
  grep -v 'running with root privileges is not recommended' || true
lintian --fail-on error,warning "$out"/*.deb >/dev/null 2>&1
