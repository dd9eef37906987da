#!/bin/bash
# CPU use of the idle editor (no audio, modulators off) in each scheme, on a private virtual display.
#   bench/idle_editor_cpu.sh [BUILD_DIR] [SECONDS] [SCHEMES...]     (default: build 30 dark light cream steel)
# The machine's other load shows up only as wall time, not as this process's CPU time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
seconds=${2:-30}
shift $(( $# > 2 ? 2 : $# ))
schemes=("$@")
[ ${#schemes[@]} -gt 0 ] || schemes=(dark light cream steel)
tool="$build/tinplate_idle_editor"
[ -x "$tool" ] || { echo "no $tool: build the tinplate_idle_editor target first" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "Idle editor CPU, $seconds s per scheme (goal: below 3 % of one core)"
for scheme in "${schemes[@]}"; do
  # A private home, so no saved preferences or presets change what the editor shows.
  HOME="$home" "$here/tests/host/run-with-display.sh" "$tool" "$scheme" "$seconds"
done
