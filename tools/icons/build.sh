#!/bin/sh
# Draws the desktop icons into dist/icons/hicolor/ (committed; installed as the icon theme lays them
# out): the red letter block of the logo (tools/icons/block.svg) for the small sizes and the
# scalable icon, where the wide logo would shrink to an unreadable strip, and the whole logo
# (Assets/Library/AppLogo.svg) centred in a square from 128 px up.
# Needs: librsvg2-bin (rsvg-convert), optipng (optional, shrinks the PNGs).
set -e
cd "$(dirname "$0")/../.."
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
id=example.abcplay.AbcPlay
out=dist/icons/hicolor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/scalable/apps"
cp tools/icons/block.svg "$out/scalable/apps/$id.svg"
# The logo is 360x150: a 370 square viewBox leaves a small margin around it.
sed -e 's/ width="360" height="150" viewBox="0 0 360 150"/ width="370" height="370" viewBox="-5 -110 370 370"/' \
  Assets/Library/AppLogo.svg >"$work/logo.svg"
grep -q 'viewBox="-5 -110 370 370"' "$work/logo.svg" || { echo "the logo's size changed; update $0" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256 512; do
  source=tools/icons/block.svg
  [ "$size" -ge 128 ] && source="$work/logo.svg"
  mkdir -p "$out/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$source" -o "$out/${size}x${size}/apps/$id.png"
  if command -v optipng >/dev/null; then optipng -quiet -o5 "$out/${size}x${size}/apps/$id.png"; fi
done
