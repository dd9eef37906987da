#!/usr/bin/env bash
# Builds the given targets with the compiler's output kept in a log: one progress line, and the log's
# errors only when the build fails. Usage: quiet-build.sh BUILD_DIR JOBS LABEL [TARGET...]
set -uo pipefail
build="$1"; jobs="$2"; label="$3"; shift 3
log="$build/logs/build.log"
mkdir -p "$build/logs"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
echo "==> Building $label"
start=$(date +%s)
if ! cmake --build "$build" -j "$jobs" "${targets[@]}" >"$log" 2>&1; then
  echo "Build failed; the compiler said:" >&2
  grep -E -A3 "error|Error|FAILED" "$log" | head -n 60 >&2
  echo "(full log: $log)" >&2
  exit 1
fi
warnings=$(grep -c "warning:" "$log" || true)
note=""
[ "$warnings" -gt 0 ] && note=", $warnings compiler warnings (see $log)"
echo "    done in $(( $(date +%s) - start )) s$note"
