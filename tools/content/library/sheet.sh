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
# The pieces put together on their screens, at the README's positions.
(cd "$here/.." && /usr/bin/python3 -m library.scenes "$tmp/scenes" >/dev/null)
for f in "$tmp"/scenes/*.svg; do rsvg-convert "$f" -o "${f%.svg}.png"; done
montage -label '%t' -font DejaVu-Sans -pointsize 14 -background '#DDDDDD' -geometry 300x500+6+6 -tile 7x \
  "$tmp"/scenes/*.png "${out%.png}_scenes.png"
echo "scenes: ${out%.png}_scenes.png"
