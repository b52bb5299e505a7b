#!/usr/bin/env bash
# Bitmap copies of the letter and word drawings, which the content file names: the content box
# centres and fits bitmaps only. Each gets a 1x file at the drawing's natural size and an @2x file
# beside it for dense screens. Usage: bitmaps.sh IMAGES_DIR (the folder holding Letters/, WordImages/).
set -euo pipefail
images=${1:?usage: bitmaps.sh IMAGES_DIR}
for tool in rsvg-convert pngquant optipng; do
  command -v "$tool" >/dev/null || { echo "pictures: $tool is missing (apt install librsvg2-bin pngquant optipng)" >&2; exit 1; }
done

# Renders $1 (an SVG) to $2 at $3 x $4 with its transparency, then shrinks the file. pngquant's
# palette is invisible on these flat shapes and gradients; where it cannot hold the quality floor
# the lossless optipng result stays.
render() {
  rsvg-convert -w "$3" -h "$4" "$1" -o "$2"
  if ! pngquant --quality=85-100 --speed 1 --strip --force --output "$2" -- "$2"; then
    optipng -quiet -o2 -strip all "$2"
  fi
}

export -f render
jobs=$(nproc)
{
  for svg in "$images"/Letters/*.svg; do
    base=${svg%.svg}
    printf '%s\0%s\0%s\0%s\0' "$svg" "$base.png" 480 320 "$svg" "$base@2x.png" 960 640
  done
  for svg in "$images"/WordImages/*.svg; do
    base=${svg%.svg}
    printf '%s\0%s\0%s\0%s\0' "$svg" "$base.png" 360 360 "$svg" "$base@2x.png" 720 720
  done
} | xargs -0 -n4 -P "$jobs" bash -c 'render "$@"' render

echo "pictures: $(find "$images/Letters" "$images/WordImages" -name '*.png' | wc -l) bitmaps," \
  "$(find "$images/Letters" "$images/WordImages" -name '*.png' -print0 | du -ch --files0-from=- | tail -1 | cut -f1)"
