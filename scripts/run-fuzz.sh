#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, starting from the checked-in corpus.
# New interesting inputs collect in BUILD/fuzz-corpus/TARGET; a crash leaves its input in BUILD/fuzz-crashes.
# Usage: run-fuzz.sh BUILD_DIR SECONDS_PER_TARGET
set -u
build="$1"
seconds="${2:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build/fuzz-crashes"
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1"
failed=()
for target in state state-xml preset user-file; do
  exe="$build/tinplate_fuzz_${target//-/_}"
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  log="$build/fuzz-$target.log"
  printf 'fuzz %-10s %ss ... ' "$target" "$seconds"
  if "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=16384 -print_final_stats=1 \
       -artifact_prefix="$build/fuzz-crashes/$target-" "$work" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    ubsan=$(grep -c 'runtime error:' "$log")
    echo "ok, ${runs:-?} inputs, corpus $(ls "$work" | wc -l) files, $ubsan undefined-behaviour reports"
  else
    echo "FAILED (see $log)"
    grep -m3 -E 'ERROR|SUMMARY|: .*(parameter|output|preset|state|saving)' "$log" | sed 's/^/    /'
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] && echo "fuzzing found nothing" && exit 0
echo "fuzzing failed: ${failed[*]}; crash inputs in $build/fuzz-crashes"
exit 1
