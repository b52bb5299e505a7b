#!/usr/bin/env bash
# Regenerates every sound of the English pack (speech, music, effects) into Assets/Audios/ and the
# three content files into Assets/xml/, then checks that every sound they name exists and is audible,
# that levels agree, and that a speech recogniser tells every word and letter name apart at least as
# well as in the raw synthesis.
# Needs (Debian): festival festvox-us-slt-hts festival-hi festvox-hi-nsk lame sox libsox-fmt-mp3
# abcmidi fluidsynth fluid-soundfont-gm python3-numpy libxml2-utils pocketsphinx pocketsphinx-en-us
# python3-pocketsphinx.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
py=/usr/bin/python3

missing=()
for tool in festival lame sox abc2midi fluidsynth xmllint; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ] || missing+=(festvox-us-slt-hts)
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || missing+=(fluid-soundfont-gm)
[ -d /usr/share/pocketsphinx/model/en-us/en-us ] || missing+=(pocketsphinx-en-us)
"$py" -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
"$py" -c 'import pocketsphinx' 2>/dev/null || missing+=(python3-pocketsphinx)
if [ ${#missing[@]} -gt 0 ]; then
  echo "audio: missing ${missing[*]}; install with:" >&2
  echo "  apt-get install festival festvox-us-slt-hts festival-hi festvox-hi-nsk lame sox libsox-fmt-mp3 abcmidi fluidsynth fluid-soundfont-gm python3-numpy libxml2-utils pocketsphinx pocketsphinx-en-us python3-pocketsphinx" >&2
  exit 1
fi

# Build beside the target and swap at the end, so a failed run leaves the committed sounds alone.
work=$(mktemp -d "$root/Assets/.audios-build.XXXXXX")
raw=$(mktemp -d)
trap 'rm -rf "$work" "$raw"' EXIT
# The tools are modules of one package tree, run from its root.
cd "$here/.."
"$py" -m audio.speech "$work" --raw "$raw"
# Every speech file against its raw synthesis: trimming kept the first and the last sound of each.
"$py" -m audio.trimcheck "$raw" "$work" "$here/speech.tsv"
"$py" -m audio.music "$work"
"$py" -m audio.effects "$work"
"$py" -m audio.levels "$work"
"$py" -m audio.recognise "$work" "$here/speech.tsv"
rm -rf "$root/Assets/Audios"
mv "$work" "$root/Assets/Audios"
chmod 755 "$root/Assets/Audios"

"$py" -m audio.make_xml "$root/Assets/xml"
xmllint --noout "$root/Assets/xml/data.xml" "$root/Assets/xml/bingo.xml" "$root/Assets/xml/ride.xml"
"$py" -m audio.check "$root"
echo "audio: $(find "$root/Assets/Audios" -name '*.mp3' | wc -l) files, $(du -sh "$root/Assets/Audios" | cut -f1)"
