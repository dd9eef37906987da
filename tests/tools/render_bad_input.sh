#!/usr/bin/env bash
# tinplate-render on a float WAV that carries NaN and infinite samples: every mode must render it
# (exit 0, a finite level report) and sound in its last second as it does on the same file without them.
set -u
render="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# 3 s of a 220 Hz sine at 44.1 kHz, 32-bit float stereo; the bad copy has 10 NaN then 10 infinite
# samples one second in.
python3 - "$work/clean.wav" "$work/bad.wav" <<'EOF'
import math, struct, sys
rate, frames = 44100, 3 * 44100
def write(path, bad):
    data = bytearray()
    for i in range(frames):
        x = 0.5 * math.sin(2 * math.pi * 220 * i / rate)
        if bad and rate <= i < rate + 10: x = float('nan')
        elif bad and rate + 10 <= i < rate + 20: x = float('inf')
        data += struct.pack('<ff', x, x)
    fmt = struct.pack('<HHIIHH', 3, 2, rate, rate * 8, 8, 32)  # format 3: IEEE float
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + bytes(data)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)
write(sys.argv[1], False)
write(sys.argv[2], True)
EOF

# RMS in dB of a PCM WAV's last second.
last_second_db() {
  python3 - "$1" <<'EOF'
import math, sys, wave
w = wave.open(sys.argv[1])
width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
w.setpos(w.getnframes() - rate)
raw = w.readframes(rate)
scale = float(1 << (8 * width - 1))
total = 0.0
count = len(raw) // width
for k in range(count):
    v = int.from_bytes(raw[k * width:(k + 1) * width], 'little', signed=True) / scale
    total += v * v
print('%.2f' % (10 * math.log10(max(total / max(count, 1), 1e-20))))
EOF
}

while IFS= read -r line; do
  mode="${line% (*}"
  if ! "$render" --mode "$mode" "$work/bad.wav" "$work/bad-out.wav" > "$work/log.txt" 2>&1; then
    echo "FAIL: $mode: exit status $? on NaN input: $(cat "$work/log.txt")"; failures=$((failures + 1)); continue
  fi
  if sed 's/^.*: peak/peak/' "$work/log.txt" | grep -Eqi '(^|[^a-z])(nan|inf)'; then
    echo "FAIL: $mode: report not finite: $(cat "$work/log.txt")"; failures=$((failures + 1)); continue
  fi
  "$render" --mode "$mode" "$work/clean.wav" "$work/clean-out.wav" > /dev/null 2>&1
  clean_db="$(last_second_db "$work/clean-out.wav")"
  bad_db="$(last_second_db "$work/bad-out.wav")"
  if python3 -c "import sys; sys.exit(0 if abs($clean_db - ($bad_db)) <= 1.0 else 1)"; then
    echo "ok: $mode renders NaN input and recovers ($bad_db dB, clean $clean_db dB)"
  else
    echo "FAIL: $mode: last second at $bad_db dB after the burst, $clean_db dB without it"; failures=$((failures + 1))
  fi
done < <("$render" --list-modes)

[ "$("$render" --list-modes | wc -l)" -eq 28 ] || { echo "FAIL: --list-modes does not list 28 modes"; failures=$((failures + 1)); }
exit $failures
