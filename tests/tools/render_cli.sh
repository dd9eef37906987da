#!/usr/bin/env bash
# Command-line behaviour of tinplate-render: clear one-line errors with a non-zero exit for bad input,
# latency-compensated output of the input's length, the tail, --init, the clip warning and the help.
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

# WAV facts for the checks below: frames, the peak level (dBFS) of the last SECONDS, and the samples beyond
# full scale; 16/24-bit PCM and 32-bit float.
wav_fact() { # wav_fact frames|tail_db SECONDS|over FILE
  python3 - "$@" <<'PY'
import math, struct, sys
what, path = sys.argv[1], sys.argv[-1]
data = open(path, 'rb').read()
pos, fmt, samples = 12, None, None
while pos + 8 <= len(data):
    cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    body = data[pos + 8:pos + 8 + size]
    if cid == b'fmt ':
        fmt = struct.unpack('<HHIIHH', body[:16])
    elif cid == b'data':
        bits = fmt[5]
        if bits == 32:
            samples = struct.unpack('<%df' % (len(body) // 4), body)
        else:
            width = bits // 8
            scale = float(1 << (bits - 1))
            samples = [int.from_bytes(body[k:k + width], 'little', signed=True) / scale
                       for k in range(0, len(body) - width + 1, width)]
    pos += 8 + size + (size & 1)
channels, rate = fmt[1], fmt[2]
if what == 'frames':
    print(len(samples) // channels)
elif what == 'tail_db':
    last = samples[-int(float(sys.argv[2]) * rate) * channels:]
    peak = max(abs(x) for x in last)
    print('%.1f' % (20 * math.log10(peak) if peak > 0 else -200.0))
elif what == 'over':
    print(sum(1 for x in samples if abs(x) > 1.0))
PY
}
check() { # check DESCRIPTION CONDITION...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# Exit statuses: 2 for a bad command line (naming the option and pointing at --help), 1 for a bad file.
"$render" --bogus "$drums" "$work/o.wav" > /dev/null 2> "$work/err.txt"; rc=$?
check "a bad option exits 2 and names itself ($(cat "$work/err.txt"))" \
  test $rc -eq 2 -a "$(cat "$work/err.txt")" = "tinplate-render: unknown option --bogus (see tinplate-render --help)"
"$render" "$work/text.wav" "$work/o.wav" > /dev/null 2>&1; rc=$?
check "a bad input file exits 1 (got $rc)" test $rc -eq 1
"$render" --help > "$work/help.txt"; rc=$?
check "--help exits 0 with the usage" test $rc -eq 0 -a "$(head -c 22 "$work/help.txt")" = "Usage: tinplate-render"
check "--version prints the version" grep -qxE "tinplate-render [0-9]+\.[0-9]+\.[0-9]+" <<< "$("$render" --version)"
if command -v man > /dev/null; then
  "$render" --man > "$work/tinplate-render.1"
  check "the manual page formats without warnings" \
    test -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/tinplate-render.1" 2>&1 > /dev/null)"
fi

# --tail: a fixed length past the input, or until the repeats have died away (in silence at the end).
in_frames="$(wav_fact frames "$drums")"
"$render" --float --preset "Delay Tinplate" --tail 1.5 "$drums" "$work/tail-fixed.wav" > /dev/null
check "--tail 1.5 adds 1.5 s" test "$(wav_fact frames "$work/tail-fixed.wav")" -eq $((in_frames + 66150))
"$render" --float --preset "Delay Tinplate" --tail auto "$drums" "$work/tail-auto.wav" > "$work/tail.txt"
auto_frames="$(wav_fact frames "$work/tail-auto.wav")"
auto_end_db="$(wav_fact tail_db 0.5 "$work/tail-auto.wav")"
fixed_end_db="$(wav_fact tail_db 0.5 "$work/tail-fixed.wav")"
check "--tail auto rings out past the input ($in_frames -> $auto_frames frames, still $fixed_end_db dBFS 1.5 s on) \
and ends below -90 dBFS ($auto_end_db)" \
  python3 -c "import sys; sys.exit(0 if $auto_frames > $in_frames + 22050 and $auto_frames < $in_frames + 60 * 44100 \
and $auto_end_db < -90 and $fixed_end_db > -90 else 1)"
check "the result line gives the tail" grep -q ", tail [0-9.]* s$" "$work/tail.txt"

# --init: every parameter at its default, modulators off; the same as the starting preset with every
# parameter set to its default by hand (so it cannot leave one of the preset's settings behind).
sets=()
while IFS=$'\t' read -r id _ _ default _; do sets+=(--set "$id=${default#default }"); done < <("$render" --list-params)
"$render" --float --init --mode Soft "$drums" "$work/init.wav" > /dev/null
"$render" --float "${sets[@]}" --mode Soft "$drums" "$work/by-hand.wav" > /dev/null
"$render" --float --mode Soft "$drums" "$work/preset-soft.wav" > /dev/null
check "--init renders what every default gives, unlike the starting preset" python3 - "$work" <<'PY'
import struct, sys
def floats(path):
    data = open(path, 'rb').read()
    at = data.index(b'data')
    size = struct.unpack('<I', data[at + 4:at + 8])[0]
    return struct.unpack('<%df' % (size // 4), data[at + 8:at + 8 + size])
w = sys.argv[1]
init, by_hand, preset = floats(w + '/init.wav'), floats(w + '/by-hand.wav'), floats(w + '/preset-soft.wav')
same = len(init) == len(by_hand) and max(abs(a - b) for a, b in zip(init, by_hand)) < 1e-4
differs = len(init) != len(preset) or max(abs(a - b) for a, b in zip(init, preset)) > 1e-2
sys.exit(0 if same and differs else 1)
PY

# A loud setting into a 16-bit file: the warning counts the samples the float render has beyond full scale.
loud=(--set outputVolDb=6 --set clipCeilingDb=0)
"$render" "${loud[@]}" "$drums" "$work/loud.wav" > /dev/null 2> "$work/loud.err"; rc=$?
"$render" --float "${loud[@]}" "$drums" "$work/loud-float.wav" > /dev/null 2> "$work/loud-float.err"
over="$(wav_fact over "$work/loud-float.wav")"
check "a clipped 16-bit render says how many samples clipped ($over) and suggests --float: $(cat "$work/loud.err")" \
  test $rc -eq 0 -a "$over" -gt 0 -a "$(grep -c "warning: $over samples of .*loud.wav clipped.*--float" "$work/loud.err")" -eq 1
check "no warning for the float render" test ! -s "$work/loud-float.err"

exit $failures
