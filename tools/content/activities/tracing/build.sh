#!/usr/bin/env bash
# Regenerates the stroke file of the English pack, Assets/xml/strokes.xml, from strokes.tsv and the
# pack's children's font. Needs (Debian): python3-fonttools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
if ! "$py" -c 'import fontTools' 2>/dev/null; then
  echo "tracing: missing python3-fonttools; install with: apt-get install python3-fonttools" >&2
  exit 1
fi
cd "$here/../.."
"$py" -m activities.tracing.strokes "$@"
