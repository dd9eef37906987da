#!/usr/bin/env bash
# The main job, headless: renders the bundled demo loops through the plug-in into out/.
set -euo pipefail
build="${1:-build}"
render="$build/tinplate-render"
mkdir -p out
for input in samples/*.wav; do
  name="$(basename "$input" .wav)"
  "$render" "$input" "out/${name} - Tinplate.wav"
done
# Every factory preset over every loop (input at -12 dBFS peak), with the loudness table.
"$render" --preset-report --out-dir out/presets samples/*.wav
