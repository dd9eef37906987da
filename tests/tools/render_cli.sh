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

# Batch: one output per input, named after it; a bad input is named on stderr while the others render.
mkdir -p "$work/a" "$work/b"
cp "$drums" "$work/a/loop.wav"
cp "$samples/Chord Sequence C Minor_120.wav" "$work/b/chords.wav"
cp "$drums" "$work/b/loop.wav"
"$render" --jobs 2 --out-dir "$work/batch" "$work/a/loop.wav" "$work/text.wav" "$work/b/chords.wav" \
  "$work/missing.wav" "$work/b/loop.wav" > "$work/batch.out" 2> "$work/batch.err"
rc=$?
if [ $rc -ne 0 ] && [ -f "$work/batch/loop.wav" ] && [ -f "$work/batch/chords.wav" ] && [ ! -e "$work/batch/text.wav" ] \
   && [ ! -e "$work/batch/missing.wav" ] && grep -q "text.wav\": not a WAV file" "$work/batch.err" \
   && grep -q "missing.wav\": no such file" "$work/batch.err" && grep -q "b/loop.wav\" has the same name" "$work/batch.err" \
   && [ "$(wc -l < "$work/batch.err")" -eq 3 ] && [ "$(grep -c "x real time" "$work/batch.out")" -eq 2 ]; then
  echo "ok: batch names its outputs after the inputs and reports each bad input by name"
else
  echo "FAIL: batch (exit $rc): $(cat "$work/batch.out" "$work/batch.err")"; failures=$((failures + 1))
fi
"$render" --out-dir "$work/batch" > /dev/null 2>&1 && { echo "FAIL: --out-dir without inputs"; failures=$((failures + 1)); }
expect_error '--jobs expects' --jobs 0 --out-dir "$work/batch" "$drums"

# The same preset over several files with 1 and with 4 workers: identical files (32-bit float, so every bit counts).
for i in 1 2 3 4; do cp "$drums" "$work/a/drums$i.wav"; cp "$samples/Chord Sequence C Minor_120.wav" "$work/a/chords$i.wav"; done
inputs=("$work"/a/drums?.wav "$work"/a/chords?.wav)
"$render" --float --preset "Delay Tinplate" --jobs 1 --out-dir "$work/one" "${inputs[@]}" > /dev/null 2>&1 \
  && "$render" --float --preset "Delay Tinplate" --jobs 4 --out-dir "$work/four" "${inputs[@]}" > /dev/null 2> "$work/four.err"
same=1
for f in "${inputs[@]}"; do
  name="$(basename "$f")"
  cmp -s "$work/one/$name" "$work/four/$name" || same=0
done
if [ $same -eq 1 ] && [ ! -s "$work/four.err" ] && ! cmp -s "$work/one/drums1.wav" "$work/one/chords1.wav"; then
  echo "ok: 1 and 4 workers render identical files, with no progress line when stderr is not a terminal"
else
  echo "FAIL: renders differ between 1 and 4 workers, or progress went to a pipe: $(cat "$work/four.err")"
  failures=$((failures + 1))
fi

# On a terminal the progress line counts files, seconds of audio and speed.
if script -qec "\"$render\" --jobs 2 --out-dir \"$work/tty\" \"$work/a/drums1.wav\" \"$work/a/drums2.wav\"" /dev/null \
     > "$work/tty.txt" 2>&1 && grep -q "2/2 files, 16.0 s of audio, .*x real time" "$work/tty.txt"; then
  echo "ok: progress line on a terminal"
else
  echo "FAIL: progress line: $(cat "$work/tty.txt")"; failures=$((failures + 1))
fi

"$render" --list-modes | grep -qx "Distorted Vocoder (Spectral)" || { echo "FAIL: --list-modes"; failures=$((failures + 1)); }
[ "$("$render" --list-params | wc -l)" -eq 208 ] || { echo "FAIL: --list-params"; failures=$((failures + 1)); }

exit $failures
