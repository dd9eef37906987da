# Finishes the rendered pieces and files every image under its resource name.
#
#   python3 finish.py WORK_DIR RESOURCE_DIR
#
# WORK_DIR holds knobs/ (Blender renders), base/ and art/ (painted pieces). The rendered pieces get
# a clean shadow (the path tracer leaves grain in the shadow catcher's alpha) and their final size.
import os
import shutil
import sys

import numpy as np
from PIL import Image, ImageFilter

from knob_pieces import BASE_SET, DERIVED, PIECES
from shading import blur


def edge_fade(h, w, share=0.08):
    """1 inside, falling smoothly to 0 over the outer share of each side: a shadow that the camera's
    frame cuts off would otherwise end in a hard edge at the image border."""
    def ramp(n):
        x = np.arange(n, dtype=np.float32)
        r = np.clip(np.minimum(x + 0.5, n - 0.5 - x) / max(1.0, share * n), 0, 1)
        return r * r * (3 - 2 * r)
    return ramp(h)[:, None] * ramp(w)[None, :]


def clean_shadow(img):
    rgba = np.asarray(img.convert("RGBA"), np.float32) / 255.0
    alpha = rgba[..., 3]
    solid = Image.fromarray(((alpha > 0.98) * 255).astype(np.uint8), "L").filter(ImageFilter.MaxFilter(5))
    solid = np.asarray(solid, np.float32) / 255.0
    smooth = blur(alpha, max(1.5, 0.012 * max(alpha.shape)))
    shadow = np.clip((smooth - 0.035) / 0.965, 0, 1) * edge_fade(*alpha.shape)
    out = rgba.copy()
    out[..., 3] = solid * alpha + (1 - solid) * shadow
    out[..., :3] *= solid[..., None]
    return Image.fromarray((np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")


def refinish(img, finish):
    """Another metal from a rendered one (see DERIVED): re-tinted, or made grey and tinted."""
    kind, source, target = finish
    px = np.asarray(img.convert("RGBA"), np.float32) / 255.0
    rgb = px[..., :3]
    if kind == "retint":
        rgb = rgb * (np.asarray(target) / np.asarray(source))[None, None, :]
    else:
        luma = rgb @ np.array([0.2126, 0.7152, 0.0722], np.float32)
        ref = float(np.dot(source, [0.2126, 0.7152, 0.0722]))
        rgb = luma[..., None] / ref * np.asarray(target, np.float32)[None, None, :]
    px[..., :3] = np.clip(rgb, 0, 1)
    return Image.fromarray((px * 255 + 0.5).astype(np.uint8), "RGBA")


def coarse(img):
    """Drops low colour bits of large pieces: the panel shows them at a quarter of their size or less,
    where the averaging hides the steps, and the PNGs shrink by half."""
    px = np.asarray(img.convert("RGBA")).copy()
    if max(img.size) >= 1000:
        px[..., :3] &= 0xF8
    elif max(img.size) >= 400:
        px[..., :3] &= 0xFC
    return Image.fromarray(px, "RGBA")


def main(work, resources):
    base_out = os.path.join(resources, "base")
    art_out = os.path.join(resources, "art")
    for d in (base_out, art_out, os.path.join(art_out, "second")):
        os.makedirs(d, exist_ok=True)
    rendered = {}
    for name in PIECES:
        # A touch of blur takes the path tracer's grain out before the image is enlarged.
        img = clean_shadow(Image.open(os.path.join(work, "knobs", name + ".png")))
        rendered[name] = img.filter(ImageFilter.GaussianBlur(0.6))
    pieces = {name: (w, h, rendered[name]) for name, (w, h, _, _) in PIECES.items()}
    pieces.update({name: (w, h, refinish(rendered[src], fin)) for name, (w, h, src, fin) in DERIVED.items()})
    for name, (w, h, img) in pieces.items():
        if img.size != (w, h):
            img = img.resize((w, h), Image.LANCZOS)
        coarse(img).save(os.path.join(base_out if name in BASE_SET else art_out, name + ".png"))
    for src, dst in (("base", base_out), ("art", art_out)):
        for root, _, files in os.walk(os.path.join(work, src)):
            rel = os.path.relpath(root, os.path.join(work, src))
            for f in files:
                os.makedirs(os.path.join(dst, rel), exist_ok=True)
                shutil.copyfile(os.path.join(root, f), os.path.join(dst, rel, f))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
