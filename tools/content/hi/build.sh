#!/usr/bin/env bash
# Regenerates the Hindi pack in packs/hi/Assets/ from the Unicode manifest in this folder: the three
# content files (texts in the legacy encoding), letter and word pictures, and the Hindi speech.
# Music, sound effects and fonts are the English pack's, linked (relative symbolic links to folders,
# which the app follows like plain folders); the library artwork and the app's title, splash and
# banner are drawn anew with Hindi lettering.
# Needs (Debian): festival festival-hi festvox-hi-nsk lame sox libsox-fmt-mp3 python3-numpy
# python3-fonttools librsvg2-bin imagemagick pngquant optipng libxml2-utils npm libharfbuzz-bin
# fonts-noto-core fonts-sil-andika (Twemoji is fetched at a pinned version into a scratch folder
# outside the repository, as ../pictures/build.sh does).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
assets="$repo/packs/hi/Assets"
py=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1

missing=()
for tool in festival lame sox rsvg-convert convert pngquant optipng xmllint npm hb-shape; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -d /usr/share/festival/voices/hindi/hindi_NSK_diphone ] || missing+=(festvox-hi-nsk)
[ -f /usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf ] || missing+=(fonts-noto-core)
[ -f /usr/share/fonts/truetype/andika/Andika-Bold.ttf ] || missing+=(fonts-sil-andika)
"$py" -c 'import numpy, fontTools' 2>/dev/null || missing+=(python3-numpy python3-fonttools)
if [ ${#missing[@]} -gt 0 ]; then
  echo "hi: missing ${missing[*]}; install with:" >&2
  echo "  apt-get install festival festival-hi festvox-hi-nsk lame sox libsox-fmt-mp3 python3-numpy python3-fonttools librsvg2-bin imagemagick pngquant optipng libxml2-utils npm libharfbuzz-bin fonts-noto-core fonts-sil-andika" >&2
  exit 1
fi
. "$here/../common/twemoji.sh"

# Build beside the target and swap at the end, so a failed run leaves the committed pack alone.
mkdir -p "$repo/packs/hi"
work=$(mktemp -d "$repo/packs/hi/.build.XXXXXX")
raw=$(mktemp -d)
checked=$(mktemp -d)  # an app folder whose Assets is the new pack, for the checker
trap 'rm -rf "$work" "$raw" "$checked"' EXIT
mkdir -p "$work/xml" "$work/Images" "$work/Audios"
# The tools are modules of one package tree, run from its root.
cd "$here/.."
"$py" -m hi.make_xml "$work/xml"
"$py" -m hi.pictures "$work/Images" "$twemoji"
bash "$here/../pictures/bitmaps.sh" "$work/Images"
"$py" -m hi.speech "$work/Audios" --raw "$raw"
# Every speech file against its raw synthesis: trimming kept the first and the last sound of each
# sentence, and nothing of the voice's run-on after the last phone is left.
"$py" -m audio.trimcheck "$raw" "$work/Audios" "$here/speech.tsv"

# The English pack's shared parts, linked relative to where each link stands.
# The app pictures: the title, the splash and the banner with Hindi lettering, the rest the English
# pack's (copied: the app follows a link to a file only when it stays inside the pack).
mkdir -p "$work/Images/AppImages" "$raw/app"
cp "$repo"/Assets/Images/AppImages/{App1.png,App2.png,AppBg.jpg,AppBg@2x.jpg} "$work/Images/AppImages/"
"$py" -m hi.app_pictures "$raw/app"
rsvg-convert "$raw/app/slash.svg" -o "$raw/slash.png" && convert "$raw/slash.png" -strip -quality 88 "$work/Images/AppImages/slash.jpg"
rsvg-convert -z 2 "$raw/app/slash.svg" -o "$raw/slash@2x.png" && convert "$raw/slash@2x.png" -strip -quality 88 "$work/Images/AppImages/slash@2x.jpg"
rsvg-convert "$raw/app/AppTitle.svg" -o "$work/Images/AppImages/AppTitle.png"
rsvg-convert -z 2 "$raw/app/AppTitle.svg" -o "$work/Images/AppImages/AppTitle@2x.png"
cp "$raw/app/Congratulations.svg" "$work/Images/AppImages/"
# Copied, not linked: the app follows a link to a file only when it stays inside the pack.
cp "$repo"/Assets/Images/BingoImages/QuestionMark{.png,@2x.png,.svg} \
  "$work/Images/BingoImages/"
cp "$here/credits.md" "$work/Images/CREDITS.md"
ln -s ../../../../Assets/Audios/Music "$work/Audios/Music"
ln -s ../../../../Assets/Audios/Effects "$work/Audios/Effects"
ln -s ../../../Assets/Fonts "$work/Fonts"
# The library artwork with its captions in Hindi.
"$py" -m hi.library "$work/Library"

xmllint --noout "$work/xml/data.xml" "$work/xml/bingo.xml" "$work/xml/ride.xml"
# Every sound the content files name is there; every file is audible, unclipped, without DC.
ln -s "$work" "$checked/Assets"
"$py" -m audio.check "$checked"
rm -rf "$assets"
mv "$work" "$assets"
chmod 755 "$assets"
echo "hi: $(find "$assets" -type f | wc -l) files, $(du -sh "$assets" | cut -f1) in packs/hi/Assets"
