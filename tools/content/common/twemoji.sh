# Sourced by the build scripts: sets $twemoji to the folder of the Twemoji SVG files, installed from
# npm at the pinned version into a scratch folder outside the repository on first use.
TWEMOJI_VERSION=15.0.0
twemoji_scratch=${TWEMOJI_DIR:-/tmp/twemoji-$TWEMOJI_VERSION}
twemoji="$twemoji_scratch/node_modules/@twemoji/svg"
if [ ! -f "$twemoji/1f34e.svg" ]; then
  mkdir -p "$twemoji_scratch"
  (cd "$twemoji_scratch" && { [ -f package.json ] || npm init -y >/dev/null; } &&
    npm install --no-audit --no-fund "@twemoji/svg@$TWEMOJI_VERSION" >/dev/null)
fi
