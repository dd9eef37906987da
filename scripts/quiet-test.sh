#!/usr/bin/env bash
# Runs every test; prints the summary, and the output of the tests that failed.
set -uo pipefail
build="$1"; jobs="$2"
log="$build/logs/test.log"
mkdir -p "$build/logs"
echo "==> Running the tests"
cd "$build" || exit 1
if ctest -j "$jobs" --output-on-failure >"logs/test.log" 2>&1; then
  grep -E "tests passed|Total Test time" "logs/test.log" | sed 's/^/    /'
  exit 0
fi
grep -E "tests passed|\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Not Run" "logs/test.log" | sed 's/^/    /'
echo "Failed tests and their output:"
ctest --rerun-failed --output-on-failure 2>&1 | tail -n 80
echo "(full log: $log)"
exit 1
