#!/usr/bin/env bash
# End to end: the built standalone application on a virtual display, driven by the auto-run variables.
# 1. TINPLATE_AUTORUN=screenshots, stage stills: it quits by itself with status "done", and every still
#    of the shot table exists for every scheme as a PNG of four times the panel size.
# 2. TINPLATE_AUTORUN=demo with a short tour of this test's own and a go file that appears after a
#    second: the status file goes "armed", "running", "done".
# Exit 77 (skipped) without a display.
set -euo pipefail
app="$1"; samples="$2"
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/Resources" "$tree/bin" "$work/home"
printf 'project(Tinplate)\n' >"$tree/CMakeLists.txt"   # marks the source tree for the screenshot session
ln -s "$samples" "$tree/samples"
cp "$app" "$tree/bin/Tinplate"
cat >"$tree/Resources/demo_script_e2e.json" <<'JSON'
{"name": "Short", "steps": [
  {"preset": "Dry", "sample": "Full_Drums_120", "mix": 0, "bars": 0.25},
  {"preset": "Growler", "modify": ["Mix", 50, 80], "bars": 0.25}]}
JSON
export HOME="$work/home"

state_of() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["state"])' "$1" 2>/dev/null || true; }
fail() { echo "FAIL: $*"; [ -f "$work/status.json" ] && cat "$work/status.json"; exit 1; }

# --- 1. stills -------------------------------------------------------------------------------
status="$work/status.json"
TINPLATE_AUTORUN=screenshots TINPLATE_AUTORUN_STAGE=stills TINPLATE_AUTORUN_STATUS="$status" \
  timeout 240 "$tree/bin/Tinplate" >"$work/stills.log" 2>&1 || fail "the screenshot run did not quit by itself ($?)"
[ "$(state_of "$status")" = "done" ] || fail "screenshot status is not done"
python3 - "$tree/Screenshots" <<'PY' || fail "stills missing or of the wrong size"
import os, struct, sys
folder = sys.argv[1]
shots = ["Main", "Modes", "Settings", "Vocoder", "Granular", "Delay"]
missing = []
for scheme in ["Dark", "Steel", "Light", "Cream"]:
    for shot in shots:
        if shot == "Delay" and scheme in ("Light", "Cream"):
            continue
        path = os.path.join(folder, "Screenshot_Desktop_%s_%s.PNG" % (shot, scheme))
        if not os.path.exists(path):
            missing.append(path); continue
        with open(path, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (2880, 2288):
            missing.append(path + " " + repr(struct.unpack(">II", head[16:24])))
if missing:
    print("\n".join(missing)); sys.exit(1)
print("22 stills at 2880x2288")
PY

# --- 2. demo with a go file ------------------------------------------------------------------
rm -f "$status"
go="$work/go"
TINPLATE_AUTORUN=demo TINPLATE_AUTORUN_SCRIPT=Short TINPLATE_AUTORUN_GO="$go" TINPLATE_AUTORUN_STATUS="$status" \
  timeout 120 "$tree/bin/Tinplate" >"$work/demo.log" 2>&1 &
pid=$!
seen=""
armed_at=""
for _ in $(seq 2000); do
  s="$(state_of "$status")"
  case " $seen " in *" $s "*) ;; *) [ -n "$s" ] && seen="$seen $s" ;; esac
  if [ "$s" = "armed" ] && [ -z "$armed_at" ]; then armed_at=$(date +%s); fi
  if [ -n "$armed_at" ] && [ ! -e "$go" ] && [ $(( $(date +%s) - armed_at )) -ge 1 ]; then touch "$go"; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
wait "$pid" || fail "the demo run did not quit by itself"
s="$(state_of "$status")"
case " $seen " in *" $s "*) ;; *) seen="$seen $s" ;; esac
[ "$(echo $seen)" = "armed running done" ] || fail "demo states were:$seen"
echo "demo states: $seen"
