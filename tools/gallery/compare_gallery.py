#!/usr/bin/python3
"""Compares two gallery renders pixel for pixel.

Usage: compare_gallery.py REFERENCE_DIR CANDIDATE_DIR [--diff-dir DIR]

Every PNG of either folder is compared by its name: same size and the same RGBA value at every pixel.
Prints one line per image that differs (how many pixels, the largest channel difference and the box that
holds them), per image that is missing on one side, and a summary; exits 1 when anything differs.
With --diff-dir, writes for each differing image a picture of the candidate with the differing pixels in
magenta, to look at.

Runs on Debian's interpreter with its python3-pil and python3-numpy packages (scripts/install-deps.sh
--measuring installs NumPy; Pillow is python3-pil).
"""
import argparse
import sys
from pathlib import Path

import numpy as np
from PIL import Image


def load(path: Path) -> np.ndarray:
    with Image.open(path) as image:
        return np.asarray(image.convert("RGBA"), dtype=np.int16)


def compare(reference: Path, candidate: Path, diff_dir: Path | None) -> str | None:
    """None when the images are identical, else what differs."""
    a, b = load(reference), load(candidate)
    if a.shape != b.shape:
        return f"size {a.shape[1]}x{a.shape[0]} became {b.shape[1]}x{b.shape[0]}"
    delta = np.abs(a - b)
    differing = delta.max(axis=2) > 0
    count = int(differing.sum())
    if count == 0:
        return None
    ys, xs = np.nonzero(differing)
    box = f"x {xs.min()}..{xs.max()}, y {ys.min()}..{ys.max()}"
    if diff_dir is not None:
        marked = b.astype(np.uint8).copy()
        marked[differing] = (255, 0, 255, 255)
        Image.fromarray(marked, "RGBA").save(diff_dir / candidate.name)
    return f"{count} pixels differ (largest channel difference {int(delta.max())}; {box})"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("reference", type=Path)
    parser.add_argument("candidate", type=Path)
    parser.add_argument("--diff-dir", type=Path)
    args = parser.parse_args()

    for folder in (args.reference, args.candidate):
        if not folder.is_dir():
            print(f"not a folder: {folder}", file=sys.stderr)
            return 2
    if args.diff_dir is not None:
        args.diff_dir.mkdir(parents=True, exist_ok=True)

    names = sorted({p.name for p in args.reference.glob("*.png")} | {p.name for p in args.candidate.glob("*.png")})
    problems = 0
    for name in names:
        reference, candidate = args.reference / name, args.candidate / name
        if not reference.exists() or not candidate.exists():
            print(f"{name}: only in {'the candidate' if candidate.exists() else 'the reference'}")
            problems += 1
            continue
        difference = compare(reference, candidate, args.diff_dir)
        if difference is not None:
            print(f"{name}: {difference}")
            problems += 1

    if problems:
        print(f"{problems} of {len(names)} images differ")
        return 1
    print(f"all {len(names)} images identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
