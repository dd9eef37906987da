#!/usr/bin/env bash
# Rebuilds every skin image from scratch into Resources/skin/ (base: first resource set, art: second).
# Needs blender, python3-pil, python3-numpy and optipng (Debian packages). The plug-in's build does
# not run this: the images are committed.
#   THREADS (2), SAMPLES (16) and MAX_SIDE (720) tune the Blender renders: pieces larger than MAX_SIDE are
#   rendered at that size and enlarged to their final size (the panel shows a dial at about 360 px at most, at
#   250 % on a pixel-scale-2 display); MAX_SIDE=1254 renders every piece at its final size, about seven
#   times the render time. NICE (19) is the renders' niceness; on a busy machine 0 finishes far sooner.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
for tool in blender optipng; do
  command -v "$tool" > /dev/null || { echo "skin art: $tool is missing (apt-get install $tool)"; exit 1; }
done
/usr/bin/python3 -c "import numpy, PIL" 2> /dev/null || { echo "skin art: apt-get install python3-pil python3-numpy"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
load_at_start=$(cut -d" " -f1 /proc/loadavg)
echo "skin art: rendering dials, knobs and slider caps with Blender (Cycles, CPU)"
nice -n "${NICE:-19}" blender -b --factory-startup -t "${THREADS:-2}" --python "$here/render_knobs.py" -- \
  "$work/knobs" "${SAMPLES:-16}" "${MAX_SIDE:-720}" > "$work/blender.log" 2>&1 \
  || { tail -20 "$work/blender.log"; exit 1; }
echo "skin art: painting faceplates, plates, button art, arrows, rail and logo"
(cd "$here" && nice -n 10 /usr/bin/python3 paint_panels.py "$work/base" "$work/art")
rm -rf "$repo/Resources/skin"
(cd "$here" && /usr/bin/python3 finish.py "$work" "$repo/Resources/skin")
echo "skin art: optimising PNGs"
find "$repo/Resources/skin" -name '*.png' -print0 | xargs -0 -n 8 nice -n 10 optipng -quiet -o2
echo "skin art: $(find "$repo/Resources/skin" -name '*.png' | wc -l) images, $(du -sh "$repo/Resources/skin" | cut -f1), $(( $(date +%s) - start )) s" \
  "(load average $load_at_start at the start, $(cut -d" " -f1 /proc/loadavg) at the end)"
