#!/usr/bin/env bash
# The main job, headless: renders the bundled demo loops through the plug-in into out/, and every
# factory preset over every loop with its loudness table into out/presets/.
set -euo pipefail
build="${1:-build}"
render="$build/tinplate-render"
log="$build/logs/render.log"
mkdir -p out "$build/logs"
echo "==> Rendering the demo loops through the effect"
: >"$log"
count=0
for input in samples/*.wav; do
  name="$(basename "$input" .wav)"
  "$render" "$input" "out/${name} - Tinplate.wav" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  count=$((count + 1))
done
"$render" --preset-report --out-dir out/presets samples/*.wav >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
echo "    $count loops and the factory presets rendered into out/ and out/presets/"
