#!/bin/bash
# Instruction counts of the processor's processBlock for one factory preset over one demo loop, under
# callgrind: a load-independent measure for before/after comparisons on a busy machine.
#   bench/callgrind_preset.sh RENDER_TOOL PRESET [full|still|alone] [BLOCK_SIZE] [LOOP.wav]
# "alone" measures the preset's mode alone: modulators off and the chain neutral (heat 0, dynamics 0, cuts
# open); "still" only turns the modulators off. Prints the total and the top functions; the raw profile
# stays in $CALLGRIND_OUT (default /tmp).
set -euo pipefail
tool=$1
preset=$2
variant=${3:-full}
block=${4:-512}
here=$(cd "$(dirname "$0")/.." && pwd)
loop=${5:-$here/samples/Full_Drums_120.wav}
out=${CALLGRIND_OUT:-/tmp/callgrind.$(echo "$preset-$variant-$block" | tr ' ' '_').out}

extra=()
if [ "$variant" = alone ]; then
  extra=(--set modsEnabled=0 --set heat=0 --set dynamics=0 --set fxLowCut=20 --set fxHiCut=20000)
elif [ "$variant" = still ]; then
  extra=(--set modsEnabled=0)
fi
wav=$(mktemp --suffix=.wav)
trap 'rm -f "$wav"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out" \
  --toggle-collect='tinplate::FerruleAudioProcessor::processBlock(*' \
  "$tool" --preset "$preset" --block "$block" "${extra[@]}" "$loop" "$wav" > /dev/null 2>&1
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
printf '%s (%s, block %s): %s instructions in processBlock\n' "$preset" "$variant" "$block" "$total"
callgrind_annotate --inclusive=no "$out" 2>/dev/null | awk '/file:function/ { on = 1; next } on && NF { print }' \
  | head -"${TOP:-12}"
