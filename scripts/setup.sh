#!/usr/bin/env bash
# Installs the Debian packages of a list (by default debian-packages.txt here: what the build and
# the tests need), only those that are missing. A line may name a command after the package: the
# package then counts as present when that command is on the PATH however it was installed (npm
# comes with some Node.js builds that conflict with Debian's npm package).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-$here/debian-packages.txt}
missing=()
while read -r pkg command; do
  [ -z "$pkg" ] && continue
  case "$pkg" in \#*) continue ;; esac
  [ -n "$command" ] && command -v "$command" >/dev/null 2>&1 && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$list"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
