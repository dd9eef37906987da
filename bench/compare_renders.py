#!/usr/bin/python3
"""Compares two folders of float WAV renders file by file: identical, or the largest difference.

    bench/compare_renders.py REFERENCE_DIR CANDIDATE_DIR [--tolerance 1e-6]

Exit status 1 when a file is missing or differs by more than the tolerance (0: every bit must match)."""
import argparse
import pathlib
import sys

import numpy as np


def read_float_wav(path):
    # The standard wave module refuses float WAVs, so walk the RIFF chunks by hand.
    data = path.read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = (int.from_bytes(body[0:2], "little"), int.from_bytes(body[2:4], "little"),
                   int.from_bytes(body[14:16], "little"))
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, bits = fmt
    if tag == 0xFFFE:  # extensible: the sub-format decides, float here by construction of the renders
        tag = 3
    if tag != 3 or bits != 32:
        raise ValueError(f"{path}: not 32-bit float (format {tag}, {bits} bits)")
    return np.frombuffer(samples, dtype="<f4").reshape(-1, channels)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference", type=pathlib.Path)
    parser.add_argument("candidate", type=pathlib.Path)
    parser.add_argument("--tolerance", type=float, default=0.0)
    args = parser.parse_args()

    files = sorted(p.name for p in args.reference.glob("*.wav"))
    if not files:
        print(f"no WAV files in {args.reference}")
        return 1
    worst, worst_name, failures, identical = 0.0, "", 0, 0
    for name in files:
        other = args.candidate / name
        if not other.exists():
            print(f"MISSING  {name}")
            failures += 1
            continue
        a, b = read_float_wav(args.reference / name), read_float_wav(other)
        if a.shape != b.shape:
            print(f"SHAPE    {name}: {a.shape} against {b.shape}")
            failures += 1
            continue
        if a.tobytes() == b.tobytes():
            identical += 1
            continue
        diff = np.abs(a.astype(np.float64) - b.astype(np.float64))
        largest = float(diff.max())
        first = int(np.argmax(diff.max(axis=1) > 0))
        print(f"DIFFERS  {name}: largest {largest:.3g}, {int((diff > 0).sum())} samples differ, first at frame {first}")
        if largest > worst:
            worst, worst_name = largest, name
        if largest > args.tolerance:
            failures += 1
    print(f"{identical} of {len(files)} files identical bit for bit"
          + (f"; largest difference {worst:.3g} in {worst_name}" if worst > 0 else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
