#!/bin/sh
# Makes the .deb from a build tree, as `make package` does, and has lintian check it: the suite
# fails on any error or warning (informational tags are printed, not failed on).
set -eu
build=$1
command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
set -- "$out"/*.deb
echo "lintian $(basename "$1")"
# Lintian warns when run as root, as CI does; that line is no finding about the package.
status=0
lintian --info --display-info --fail-on error,warning "$1" >"$out/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$out/lintian.log" || true
exit "$status"
