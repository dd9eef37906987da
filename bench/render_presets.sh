#!/bin/bash
# Renders every factory preset over the demo loops into 32-bit float WAVs, one file per preset and loop,
# so two builds can be compared sample for sample with bench/compare_renders.py.
#   bench/render_presets.sh RENDER_TOOL OUT_DIR [BLOCK_SIZE]
# RENDER_FLAGS overrides the output format flag (default --float), for a tool that writes float by itself.
set -euo pipefail
tool=$1
out=$2
block=${3:-512}
flags=${RENDER_FLAGS---float}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"

"$tool" --list-presets | awk -F'\t' '$3 == "factory" { print $2 }' | while IFS= read -r preset; do
  for loop in "$here"/samples/*.wav; do
    name="$(basename "$loop" .wav) - $preset.wav"
    # shellcheck disable=SC2086
    "$tool" --preset "$preset" --block "$block" $flags "$loop" "$out/$name" > /dev/null
  done
done
echo "rendered $(ls "$out" | wc -l) files at block $block into $out"
