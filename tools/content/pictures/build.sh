#!/usr/bin/env bash
# Regenerates every picture of the content pack below Assets/Images/ and the fonts in Assets/Fonts/.
# Needs /usr/bin/python3 with python3-fonttools, fonts-sil-andika, librsvg2-bin, imagemagick, pngquant,
# optipng and npm
# (Twemoji and Source Sans 3 are fetched from npm at pinned versions into scratch folders outside the repo).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
images="$repo/Assets/Images"
py=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1

for tool in rsvg-convert convert pngquant optipng npm; do
  command -v "$tool" >/dev/null || { echo "pictures: $tool is missing" >&2; exit 1; }
done
"$py" -c 'import fontTools' 2>/dev/null || { echo "pictures: apt install python3-fonttools" >&2; exit 1; }

. "$here/../common/twemoji.sh"

"$here/fonts.sh"

# Start from empty folders so a word dropped from the list leaves no stale picture behind.
rm -rf "$images/Letters" "$images/BingoImages" "$images/WordImages" "$images/AppImages"
mkdir -p "$images/AppImages" "$images/BingoImages"

# The tools are modules of one package tree, run from its root.
cd "$here/.."
"$py" -m pictures.letters "$images"
"$py" -m pictures.words "$images" "$here/../words.tsv" "$twemoji"
"$here/bitmaps.sh" "$images"
# Every word picture stands out of the cream background and keeps its margin.
"$py" -m pictures.contrast "$images/WordImages"
"$py" -m pictures.app "$here/app"

app="$here/app"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A bitmap shown larger than 256 px also gets an @2x copy at twice the size, which dense screens
# take instead (the small app icons do without).
to_jpeg() {
  rsvg-convert "$app/$1.svg" -o "$tmp/$1.png" && convert "$tmp/$1.png" -strip -quality "$3" "$2.jpg"
  rsvg-convert -z 2 "$app/$1.svg" -o "$tmp/$1@2x.png" && convert "$tmp/$1@2x.png" -strip -quality "$3" "$2@2x.jpg"
}
to_png() { rsvg-convert "$app/$1.svg" -o "$2.png" && rsvg-convert -z 2 "$app/$1.svg" -o "$2@2x.png"; }
to_jpeg slash "$images/AppImages/slash" 88
to_jpeg AppBg "$images/AppImages/AppBg" 92
to_png AppTitle "$images/AppImages/AppTitle"
for name in App1 App2; do
  rsvg-convert "$app/$name.svg" -o "$images/AppImages/$name.png"
done
cp "$app/Congratulations.svg" "$images/AppImages/Congratulations.svg"
# The bingo board shows the question mark at its own size in the quarter-width centre spot (150 px on
# the 600-wide stage), with a sharp copy for dense screens.
rsvg-convert -w 150 -h 150 "$app/QuestionMark.svg" -o "$images/BingoImages/QuestionMark.png"
rsvg-convert -w 300 -h 300 "$app/QuestionMark.svg" -o "$images/BingoImages/QuestionMark@2x.png"
# The bingo file names the question mark as an SVG; the app shows the bitmap, the drawing is its source.
cp "$app/QuestionMark.svg" "$images/BingoImages/QuestionMark.svg"
cp "$here/credits.md" "$images/CREDITS.md"

echo "pictures: $(find "$images" -type f | wc -l) files, $(du -sh "$images" | cut -f1) in Assets/Images"
