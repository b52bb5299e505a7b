#!/usr/bin/env bash
# Copies the app's fonts into Assets/Fonts/ exactly as their packages ship them, each with its
# licence. Andika's licence reserves the font name, so no file here is ever altered or subset.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
out="$repo/Assets/Fonts"
scratch=${SOURCE_SANS_DIR:-/tmp/srcsans-3.52.0}

need() { [ -f "$1" ] || { echo "fonts: missing $1 (install $2)" >&2; exit 1; }; }

andika=/usr/share/fonts/truetype/andika/Andika-Regular.ttf
opensans=/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf
noto=/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf
need "$andika" fonts-sil-andika
need "$opensans" fonts-open-sans
need "$noto" fonts-noto-core

# Source Sans 3 is not packaged by Debian; the npm package (pinned) carries the release TTFs.
srcsans="$scratch/node_modules/source-sans"
if [ ! -f "$srcsans/TTF/SourceSans3-Regular.ttf" ]; then
  mkdir -p "$scratch"
  (cd "$scratch" && { [ -f package.json ] || npm init -y >/dev/null; } && npm install --no-audit --no-fund source-sans@3.52.0 >/dev/null)
fi
need "$srcsans/TTF/SourceSans3-Regular.ttf" "npm package source-sans"

mkdir -p "$out"
install -m 644 "$andika" "$out/Andika-Regular.ttf"
install -m 644 /usr/share/doc/fonts-sil-andika/copyright "$out/Andika-OFL.txt"
install -m 644 "$opensans" "$out/OpenSans-Regular.ttf"
cat /usr/share/doc/fonts-open-sans/copyright /usr/share/common-licenses/Apache-2.0 >"$out/OpenSans-LICENSE.txt"
chmod 644 "$out/OpenSans-LICENSE.txt"
install -m 644 "$noto" "$out/NotoSansDevanagari-Regular.ttf"
install -m 644 /usr/share/doc/fonts-noto-core/copyright "$out/NotoSansDevanagari-OFL.txt"
install -m 644 "$srcsans/TTF/SourceSans3-Regular.ttf" "$out/SourceSans3-Regular.ttf"
install -m 644 "$srcsans/TTF/SourceSans3-Bold.ttf" "$out/SourceSans3-Bold.ttf"
install -m 644 "$srcsans/LICENSE.md" "$out/SourceSans3-LICENSE.md"
echo "fonts: $(ls "$out" | wc -l) files in Assets/Fonts"
