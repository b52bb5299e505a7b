#!/usr/bin/env bash
# Regenerates the content packs (Assets/, then packs/hi) from the manifests in this folder. The
# output is committed, so building and testing the app never needs these tools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for step in pictures library activities/tracing audio hi; do
  if [ -x "$here/$step/build.sh" ]; then
    echo "== content: $step"
    "$here/$step/build.sh"
  fi
done
