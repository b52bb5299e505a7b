#!/usr/bin/env bash
# Contact sheets of the generated pictures, for looking at them: letters.png, words.png, bingo.png
# and app.png in the folder given (default: a temporary folder, printed at the end).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
images=$(cd "$here/../../../Assets/Images" && pwd)
out=${1:-$(mktemp -d)}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir "$tmp/letters" "$tmp/words" "$tmp/bingo" "$tmp/app"
for f in "$images"/Letters/*.svg; do rsvg-convert -w 240 "$f" -o "$tmp/letters/$(basename "$f" .svg).png"; done
for i in $(seq 1 26); do
  rsvg-convert -w 150 "$images/BingoImages/$i.svg" -o "$tmp/bingo/$(printf %02d "$i").png"
done
n=0
grep -v '^#' "$here/../words.tsv" | cut -f2 | while read -r word; do
  n=$((n + 1))
  rsvg-convert -w 120 "$images/WordImages/$word.svg" -o "$tmp/words/$(printf %02d "$n")_$word.png"
done
for f in AppTitle App1 App2; do cp "$images/AppImages/$f.png" "$tmp/app/"; done
cp "$images/BingoImages/QuestionMark.png" "$tmp/app/"
rsvg-convert "$images/AppImages/Congratulations.svg" -o "$tmp/app/Congratulations.png"

montage "$tmp"/letters/*.png -tile 7x -geometry +6+6 -background '#fff4d6' "$out/letters.png"
montage "$tmp"/bingo/*.png -tile 7x -geometry +8+8 -background '#8fd3f4' "$out/bingo.png"
montage -label '%t' -pointsize 13 "$tmp"/words/*.png -tile 12x -geometry 120x120+6+4 -background white "$out/words.png"
montage "$tmp"/app/*.png -tile 3x -geometry +10+10 -background '#cfe8ff' "$out/app.png"
convert "$images/AppImages/slash.jpg" -resize 50% "$out/slash.png"
convert "$images/AppImages/AppBg.jpg" -write mpr:t +delete -size 1230x1230 tile:mpr:t "$out/tile3x3.png"
echo "sheets in $out"
