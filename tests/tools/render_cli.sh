#!/usr/bin/env bash
# Command-line behaviour of tinplate-render: clear one-line errors with a non-zero exit for bad input,
# and latency-compensated output of the input's length.
set -u
render="$1"
samples="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

expect_error() { # expect_error "message part" args...
  local want="$1"; shift
  local out
  out="$("$render" "$@" 2>&1 >/dev/null)"
  local rc=$?
  if [ $rc -eq 0 ] || [[ "$out" != *"$want"* ]] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
    echo "FAIL: '$*' gave exit $rc and: $out (wanted: $want)"; failures=$((failures + 1))
  else
    echo "ok: $want"
  fi
}

drums="$samples/Full_Drums_120.wav"
cp "$drums" "$work/in.wav"
printf 'not a wav file at all' > "$work/text.wav"

expect_error 'unknown mode "Bogus"' --mode Bogus "$drums" "$work/o.wav"
expect_error 'unknown parameter ID "nope"' --set nope=1 "$drums" "$work/o.wav"
expect_error 'outside' --set morph=101 "$drums" "$work/o.wav"
expect_error 'outside' --set dlyFeedback=-1 "$drums" "$work/o.wav"
expect_error 'no such file' "$work/missing.wav" "$work/o.wav"
expect_error 'not a WAV file' "$work/text.wav" "$work/o.wav"
expect_error 'cannot write output' "$drums" "$work/no/such/dir/o.wav"
expect_error 'refusing to overwrite the input' "$work/in.wav" "$work/in.wav"
expect_error 'refusing to overwrite the input' "$work/in.wav" "$work/../$(basename "$work")/in.wav"
expect_error '--block expects' --block 0 "$drums" "$work/o.wav"
expect_error 'usage' "$drums"

cmp -s "$drums" "$work/in.wav" || { echo "FAIL: the input was modified"; failures=$((failures + 1)); }

# Vocoder at resolution 10 reports 1024 samples of latency; the output keeps the input's length.
if "$render" --mode Vocoder --set resolution=10 --block 256 "$work/in.wav" "$work/out.wav" > "$work/log.txt"; then
  frames() { python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes())' "$1"; }
  if [ "$(frames "$work/in.wav")" -eq "$(frames "$work/out.wav")" ] && grep -q "latency 1024 samples" "$work/log.txt" \
     && grep -q "dBFS" "$work/log.txt"; then
    echo "ok: latency-compensated render keeps the length"
  else
    echo "FAIL: render length or report: $(cat "$work/log.txt")"; failures=$((failures + 1))
  fi
else
  echo "FAIL: render failed"; failures=$((failures + 1))
fi

"$render" --list-modes | grep -qx "Distorted Vocoder (Spectral)" || { echo "FAIL: --list-modes"; failures=$((failures + 1)); }
[ "$("$render" --list-params | wc -l)" -eq 208 ] || { echo "FAIL: --list-params"; failures=$((failures + 1)); }

exit $failures
