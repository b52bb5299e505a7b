#!/bin/sh
# Draws the desktop icons from the app's logo (Assets/Library/AppLogo.svg): a square SVG with the
# logo centred, and PNGs of it at the hicolor theme's usual sizes, into dist/icons/hicolor/
# (committed; installed as the icon theme lays them out).
# Needs: librsvg2-bin (rsvg-convert), optipng (optional, shrinks the PNGs).
set -e
cd "$(dirname "$0")/../.."
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
id=example.abcplay.AbcPlay
out=dist/icons/hicolor
mkdir -p "$out/scalable/apps"
# The logo is 360x150: a 370 square viewBox leaves a small margin around it.
sed -e 's/ width="360" height="150" viewBox="0 0 360 150"/ width="370" height="370" viewBox="-5 -110 370 370"/' \
  Assets/Library/AppLogo.svg >"$out/scalable/apps/$id.svg"
grep -q 'viewBox="-5 -110 370 370"' "$out/scalable/apps/$id.svg" || { echo "the logo's size changed; update $0" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$out/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$out/scalable/apps/$id.svg" -o "$out/${size}x${size}/apps/$id.png"
  if command -v optipng >/dev/null; then optipng -quiet -o5 "$out/${size}x${size}/apps/$id.png"; fi
done
