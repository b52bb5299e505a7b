#!/usr/bin/env bash
# Regenerates Assets/Library/ (artwork, README) and tools/content/library.md.
# Needs /usr/bin/python3 with python3-fonttools and the Andika font (fonts-sil-andika). The Twemoji
# pieces are copied from the npm package @twemoji/svg (the version common/twemoji.sh pins),
# installed outside the repo on first use.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
codes=(2b50 1f447 1f3c6 2728 23f0 1f388 1f389 2600 1f31f)
missing=0
for c in "${codes[@]}"; do [ -f "$here/twemoji/$c.svg" ] || missing=1; done
if [ "$missing" = 1 ]; then
  . "$here/../common/twemoji.sh"
  mkdir -p "$here/twemoji"
  for c in "${codes[@]}"; do cp "$twemoji/$c.svg" "$here/twemoji/"; done
fi
cd "$here/.." && /usr/bin/python3 -m library.make_library
