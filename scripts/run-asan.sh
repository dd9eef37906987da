#!/usr/bin/env bash
# Runs the tests that feed bad audio, presets and states in a build instrumented with ASan and UBSan
# (the fuzz build); a sanitizer report or a failing test fails the run.
# Usage: run-asan.sh BUILD_DIR
set -u
build="$1"
log="$build/asan.log"
filter='*BadInput*:SignalGuard*:PresetFormat*:PluginState*:ModulatorProcessorTest*:FuzzReplay*'
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "asan: bad audio, presets and states under AddressSanitizer and UndefinedBehaviorSanitizer ..."
start=$(date +%s)
"$build/tinplate_tests" --gtest_brief=1 --gtest_filter="$filter" >"$log" 2>&1
status=$?
reports=$(grep -c -E 'runtime error:|ERROR: AddressSanitizer' "$log")
echo "asan: $(grep -E '^\[  (PASSED|FAILED)' "$log" | tr '\n' ' ')in $(( $(date +%s) - start ))s, $reports reports"
if [ $status -ne 0 ] || [ "$reports" -ne 0 ]; then
  grep -m3 -A12 -E 'runtime error:|ERROR: AddressSanitizer|Failure' "$log" | head -60
  echo "asan: FAILED (full log in $log)"
  exit 1
fi
echo "asan: clean"
