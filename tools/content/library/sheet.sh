#!/usr/bin/env bash
# Renders a contact sheet of every drawing in Assets/Library/ (needs librsvg2-bin and imagemagick).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lib="$here/../../../Assets/Library"
out=${1:?usage: sheet.sh OUT.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$lib"/*.svg; do
  n=$(basename "$f" .svg)
  rsvg-convert "$f" -o "$tmp/$n.png"
done
montage -label '%t' -font DejaVu-Sans -pointsize 11 -background '#EAF4FB' -fill '#333' \
  -geometry '200x200>+8+8' -tile 8x "$tmp"/*.png "$out"
echo "sheet: $out"
