#!/usr/bin/env bash
# Runs the threaded tests of a ThreadSanitizer build; any race report fails the run.
# Usage: run-tsan.sh BUILD_DIR
set -u
build="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
log="$build/tsan.log"
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/threads/tsan.supp"
echo "tsan: threaded tests under ThreadSanitizer ..."
start=$(date +%s)
"$build/tinplate_thread_tests" >"$log" 2>&1
status=$?
races=$(grep -c 'WARNING: ThreadSanitizer' "$log")
echo "tsan: $(grep -E '^\[  (PASSED|FAILED)' "$log" | tr '\n' ' ')in $(( $(date +%s) - start ))s, $races reports"
if [ $status -ne 0 ] || [ "$races" -ne 0 ]; then
  grep -A12 'WARNING: ThreadSanitizer' "$log" | head -60
  echo "tsan: FAILED (full log in $log)"
  exit 1
fi
echo "tsan: clean"
