# Paints the flat-lying pieces of the skins from height fields: the two faceplates with their printed
# labels, the button plates, the Steel button art, arrows, the step rail and the logo.
#
#   python3 paint_panels.py BASE_DIR ART_DIR
#
# BASE_DIR receives the pieces of the first resource set, ART_DIR those of the second.
import math
import os
import sys

import numpy as np
from PIL import Image

from shading import (FONT_BOLD, blur, brushed, circle_mask, compose_shadow, drop_shadow, enamel, lighting, over,
                     rounded_rect_mask, specular, text_mask, text_width, to_image)

INK = (0.16, 0.14, 0.12)
# Faceplate tones: mid tones near each scheme's window colour, so that the dark printed labels and the
# light labels the panel draws over the plate both read.
PLATE_TONE = {"cream": (0.56, 0.50, 0.42), "steel": (0.54, 0.53, 0.50)}
PLATE_INK = {"cream": (0.15, 0.115, 0.09), "steel": (0.11, 0.10, 0.09)}
DESIGN = (720, 572)  # the desktop panel the faceplates are laid out for


# --------------------------------------------------------------------------------------------------
# Desktop panel geometry (panel pixels), as the panel lays itself out at its design size.
L = 14 + max(0, (DESIGN[0] - 28 - 674) // 2)
T, T2, T3 = 70, 195, 320
T4 = T3 + 208
SECTIONS = {
    "top": (L, 14, 674, 48),
    "MODE CONTROLS": (L, T, 466, 117),
    "LEVELS": (L + 478, T, 196, 117),
    "TONE": (L, T2, 306, 117),
    "ENVELOPE FOLLOWER": (L + 318, T2, 216, 117),
    "DRY / WET": (L + 546, T2, 128, 117),
    "MODULATOR": (L, T3, 674, 200),
    "status": (L, T4, 674, 30),
}


def knob_columns(box, count):
    x0 = box[0] + (box[2] - 90 * count) // 2
    return [x0 + 90 * i for i in range(count)]


def chain_positions():
    """(label, knob centre, label rectangle) of the six chain knobs."""
    out = []
    offsets = {"Low Cut": (-2.2, 0.2), "Tube": (-1.6, 0.1), "High Cut": (-1.4, 0.2), "Dynamics": (-0.7, 0.2),
               "Release": (-0.9, 0.1), "Mix": (-0.5, 0.0)}
    for box, names in (("TONE", ["Low Cut", "Tube", "High Cut"]), ("ENVELOPE FOLLOWER", ["Dynamics", "Release"]),
                       ("DRY / WET", ["Mix"])):
        b = SECTIONS[box]
        for x, name in zip(knob_columns(b, len(names)), names):
            dx, dy = offsets[name]
            out.append((name, (x + 1 + 43.5 + dx, b[1] + 14 + 43.5 + dy), (x, b[1] + 95, 90, 16)))
    return out


def dial_centres():
    return [(L + 8 + 90 * i + 1 + 43.5, T + 14 + 43.5) for i in range(5)]


R0 = L + 674
LEVEL_LABELS = [("Vol", (R0 - 80, T + 44, 64, 12)), ("Clip", (R0 - 80, T + 99, 64, 12)),
                ("In", (L + 484, T + 95, 38, 16)), ("Out", (L + 526, T + 95, 38, 16))]
SMALL_KNOBS = [(R0 - 48, T + 26), (R0 - 48, T + 81)]
METERS = [(L + 493, T + 19, 20, 75), (L + 536, T + 18, 20, 75)]
# The row under the sixteen step sliders where the panel writes the step numbers (grey, the playhead's in
# the accent colour): Cream prints a dark scale strip there, so that both read on the mid-tone enamel.
STEP_VIEW = (L + 10, T3 + 8 + 38, 654, 106)
STEP_NUMBERS = (STEP_VIEW[0] + 2 - 3, STEP_VIEW[1] + STEP_VIEW[3] - 15, 16 * 35 + 15 * 6 + 6, 15)


# --------------------------------------------------------------------------------------------------
def faceplate(style, width, height, to_image_xy):
    """A faceplate: style "cream" (enamel) or "steel" (brushed); to_image_xy maps panel to image."""
    sx = to_image_xy(1, 0)[0] - to_image_xy(0, 0)[0]
    sy = to_image_xy(0, 1)[1] - to_image_xy(0, 0)[1]

    def rect(r, grow=0.0):
        x0, y0 = to_image_xy(r[0] - grow, r[1] - grow)
        return (x0, y0, (r[2] + 2 * grow) * sx, (r[3] + 2 * grow) * sy)

    h, w = height, width
    steel = style == "steel"
    base = np.array(PLATE_TONE[style], np.float32)
    grain = brushed(h, w, 11, streak=w / 6, amount=0.03) if steel else enamel(h, w, 7, amount=0.02)

    height_field = np.zeros((h, w), np.float32)
    # Sections are shallow pressed-in trays; the status row a deep window.
    for name, r in SECTIONS.items():
        depth = 1.4 if name == "status" else 0.7
        m = rounded_rect_mask(h, w, rect(r, 2), 9 * sx, soft=1.2)
        height_field -= blur(m, 2.2 * sx) * depth * sx
    # Knob sockets: a ring recessed into the plate around every dial.
    for cx, cy in dial_centres() + [c for _, c, _ in chain_positions()]:
        x, y = to_image_xy(cx, cy)
        m = circle_mask(h, w, x, y, 38 * sx, soft=1.5)
        height_field -= blur(m, 1.5 * sx) * 0.8 * sx
    for cx, cy in SMALL_KNOBS:
        x, y = to_image_xy(cx, cy)
        height_field -= blur(circle_mask(h, w, x, y, 17 * sx, soft=1.5), 1.2 * sx) * 0.6 * sx
    # Screws in the four corners.
    screws = [(7.5, 7.5), (DESIGN[0] - 7.5, 7.5), (7.5, DESIGN[1] - 7.5), (DESIGN[0] - 7.5, DESIGN[1] - 7.5)]
    screw_masks = []
    for cx, cy in screws:
        x, y = to_image_xy(cx, cy)
        m = circle_mask(h, w, x, y, 4.2 * sx, soft=1.2)
        dome = np.clip(1 - (np.hypot(*np.mgrid[0:h, 0:w][::-1] - np.array([x, y])[:, None, None]) / (4.2 * sx)) ** 2,
                       0, 1)
        height_field += np.sqrt(dome) * 1.6 * sx * m
        slot = rounded_rect_mask(h, w, (x - 3.4 * sx, y - 0.45 * sx, 6.8 * sx, 0.9 * sx), 0.4 * sx, soft=1.0) * m
        height_field -= blur(slot, 0.8) * 1.2 * sx
        screw_masks.append(m)
    # Steel: slots of the sixteen step sliders.
    if steel:
        step = SECTIONS["MODULATOR"]
        view_x, view_y = step[0] + 10, step[1] + 8 + 38
        c = (654 - 4 - 90) / 16
        for i in range(16):
            x0 = view_x + 2 + i * (c + 6) + c / 2 - 3
            m = rounded_rect_mask(h, w, rect((x0, view_y + 4, 6, 84)), 3 * sx, soft=1.2)
            height_field -= blur(m, 1.0 * sx) * 1.6 * sx

    diffuse, normals = lighting(height_field, strength=1.0)
    rgb = base[None, None, :] * (1 + grain[..., None]) * diffuse[..., None]
    spec = specular(normals, 30 if steel else 60) * (0.35 if steel else 0.2)
    rgb = rgb + spec[..., None]
    # Light falls from the top left across the whole plate.
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    rgb *= (1.04 - 0.08 * (xx / w + yy / h) / 2)[..., None]

    # Status window: dark smoked glass.
    sr = rect(SECTIONS["status"], 0)
    glass = rounded_rect_mask(h, w, (sr[0] + 2 * sx, sr[1] + 2 * sy, sr[2] - 4 * sx, sr[3] - 4 * sy), 6 * sx, soft=1.2)
    glass_colour = np.array([0.10, 0.10, 0.09] if steel else [0.16, 0.13, 0.11], np.float32)
    sheen = 0.06 * np.clip(1 - (yy - sr[1]) / max(1.0, sr[3]), 0, 1)
    rgb = rgb * (1 - glass[..., None]) + (glass_colour[None, None, :] + sheen[..., None]) * glass[..., None]
    # Steel meters sit in black wells.
    if steel:
        for r in METERS:
            m = rounded_rect_mask(h, w, rect(r, 1), 2 * sx, soft=1.2)
            rgb = over(rgb, (0.05, 0.05, 0.05), m)
    for m in screw_masks:
        rgb = rgb * (1 - 0.25 * m[..., None])

    if not steel:
        strip = rounded_rect_mask(h, w, rect(STEP_NUMBERS), 4 * sx, soft=1.2)
        rgb = engrave(rgb, strip, colour=(0.19, 0.16, 0.13), strength=0.92)

    # Printed section titles, and on Steel the labels the panel leaves to the plate.
    ink = np.array(PLATE_INK[style], np.float32)
    for name, r in SECTIONS.items():
        if name in ("top", "status"):
            continue
        # The modulator's title sits between its master switch and its destination arrows.
        x, y = to_image_xy(r[0] + 56, r[1] + 11 + 8) if name == "MODULATOR" else to_image_xy(r[0] + 10, r[1] + 3 + 8)
        m = text_mask(h, w, name, (x, y), 10.5 * sy, font=FONT_BOLD, spacing=1.2 * sx, anchor="lm")
        rgb = over(rgb, ink, m * 0.9)
    if steel:
        for name, _, r in chain_positions():
            x, y = to_image_xy(r[0] + r[2] / 2, r[1] + r[3] / 2)
            rgb = over(rgb, ink, text_mask(h, w, name, (x, y), 12.5 * sy, font=FONT_BOLD))
        for name, r in LEVEL_LABELS:
            x, y = to_image_xy(r[0] + r[2] / 2, r[1] + r[3] / 2)
            rgb = over(rgb, ink, text_mask(h, w, name, (x, y), (11 if r[3] == 12 else 12.5) * sy, font=FONT_BOLD))
    return to_image(rgb)


# --------------------------------------------------------------------------------------------------
def key(w, h, rect, radius, colour, metal, pressed=False, seed=1, bevel=0.18, dome=0.0):
    """A raised key or plate of the given rectangle: (rgb, alpha) with its own drop shadow."""
    m = rounded_rect_mask(h, w, rect, radius, soft=1.5)
    b = max(1.0, bevel * min(rect[2], rect[3]))
    height_field = blur(m, b * 0.5) * b
    if dome:
        yy = np.mgrid[0:h, 0:w][0].astype(np.float32)
        height_field += dome * b * np.sin(np.clip((yy - rect[1]) / rect[3], 0, 1) * math.pi) * m
    if pressed:
        height_field = -height_field * 0.6
    diffuse, normals = lighting(height_field, strength=1.0)
    c = np.asarray(colour, np.float32)
    big = w * h > 400000  # plates: smooth grain, so the large PNGs stay small
    grain = (brushed(h, w, seed, streak=w / 5, amount=0.05, fine=0.0 if big else 0.25) if metal
             else enamel(h, w, seed, amount=0.006 if big else 0.012))
    rgb = c[None, None, :] * (1 + grain[..., None]) * np.clip(diffuse, 0.2, 1.6)[..., None]
    rgb += (specular(normals, 24 if metal else 50) * (0.45 if metal else 0.25))[..., None]
    yy = np.mgrid[0:h, 0:w][0].astype(np.float32)
    rgb *= (1.06 - 0.12 * np.clip((yy - rect[1]) / rect[3], 0, 1))[..., None]
    if pressed:
        rgb *= 0.86
    # A thin dark edge where the key meets the plate.
    edge = np.clip(m - blur(m, 1.2) * 1.0, 0, 1)
    rgb = over(rgb, (0.05, 0.05, 0.05), edge * 0.5)
    shadow = drop_shadow(m, 0.03 * h if not pressed else 0.01 * h, 0.05 * h if not pressed else 0.015 * h,
                         0.05 * h, 0.55 if not pressed else 0.35)
    return compose_shadow(rgb, m, shadow)


def engrave(rgb, mask, colour=INK, strength=1.0):
    """Printed or engraved marking: dark fill with a faint light lip below it."""
    lip = np.roll(np.roll(mask, 1, axis=0), 1, axis=1)
    rgb = over(rgb, (1.0, 1.0, 0.95), np.clip(lip - mask, 0, 1) * 0.25 * strength)
    return over(rgb, colour, mask * strength)


def supersampled(w, h, draw, scale=4):
    """Draws at scale× and reduces, so small art keeps clean edges."""
    rgb, alpha = draw(w * scale, h * scale, scale)
    img = to_image(rgb, alpha)
    return img.resize((w, h), Image.LANCZOS)


def label_key(label, colour=(0.80, 0.80, 0.78), metal=True, glyph=None, lamp=None, font_px=None):
    def draw(w, h, s):
        rect = (2.5 * s, 2.0 * s, w - 6 * s, h - 7 * s)
        rgb, alpha = key(w, h, rect, 0.22 * rect[3], colour, metal, seed=len(label or "x") * 7 + w)
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        if lamp is not None:
            lit, hue = lamp
            lx, ly, lr = rect[0] + rect[2] * 0.24, cy, rect[3] * 0.17
            ring = circle_mask(h, w, lx, ly, lr * 1.35, soft=1.5)
            rgb = over(rgb, (0.12, 0.12, 0.12), ring)
            bulb = circle_mask(h, w, lx, ly, lr, soft=1.5)
            hue = np.asarray(hue, np.float32)
            rgb = over(rgb, hue * (1.0 if lit else 0.32), bulb)
            if lit:
                glow = blur(circle_mask(h, w, lx, ly, lr, soft=2.0), lr * 0.9) * 0.9
                rgb = np.clip(rgb + hue[None, None, :] * glow[..., None] * 0.6, 0, 1)
                hot = circle_mask(h, w, lx - lr * 0.3, ly - lr * 0.3, lr * 0.35, soft=2.0)
                rgb = over(rgb, (1.0, 0.95, 0.85), hot * 0.8)
            cx = rect[0] + rect[2] * 0.63
        if label:
            size = (font_px or 0.42 * rect[3] / s) * s
            fit = (rect[2] * (0.55 if lamp else 0.84)) / max(1.0, text_width(label, size))
            size = min(size, size * fit)
            rgb = engrave(rgb, text_mask(h, w, label, (cx, cy + 0.03 * rect[3]), size, font=FONT_BOLD))
        if glyph is not None:
            rgb = engrave(rgb, glyph(h, w, cx, cy, rect[3]))
        return rgb, alpha
    return draw


def polygon_mask(h, w, points):
    from PIL import ImageDraw
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).polygon([(float(x), float(y)) for x, y in points], fill=255)
    return blur(np.asarray(img, np.float32) / 255.0, 0.6)


def triangle(direction, double=False, size=0.34):
    def glyph(h, w, cx, cy, kh):
        a = size * kh
        def tri(x):
            return polygon_mask(h, w, [(x - direction * a * 0.5, cy - a * 0.6), (x + direction * a * 0.55, cy),
                                       (x - direction * a * 0.5, cy + a * 0.6)])
        if double:
            return np.clip(tri(cx - a * 0.45) + tri(cx + a * 0.45), 0, 1)
        return tri(cx)
    return glyph


def plus_minus(plus):
    def glyph(h, w, cx, cy, kh):
        a, t = 0.26 * kh, 0.06 * kh
        m = rounded_rect_mask(h, w, (cx - a, cy - t, 2 * a, 2 * t), t * 0.5)
        if plus:
            m = np.maximum(m, rounded_rect_mask(h, w, (cx - t, cy - a, 2 * t, 2 * a), t * 0.5))
        return m
    return glyph


def gear_glyph(h, w, cx, cy, kh):
    e = 0.33 * kh
    pts = []
    for i in range(32):
        r = e if (i & 2) == 0 else 0.66 * e
        a = 2 * math.pi * i / 32
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    m = polygon_mask(h, w, pts)
    return np.clip(m - circle_mask(h, w, cx, cy, 0.32 * e, soft=1.5), 0, 1)


# --------------------------------------------------------------------------------------------------
def plate(w, h, margin_x, margin_y, radius_ratio, colour, metal, pressed, seed):
    def draw(W, H, s):
        rect = (margin_x * s, margin_y * s, W - 2 * margin_x * s, H - 2 * margin_y * s)
        return key(W, H, rect, radius_ratio * rect[3], colour, metal, pressed=pressed, seed=seed, bevel=0.16,
                   dome=0.0 if metal else 0.5)
    return supersampled(w, h, draw, scale=1)


def arrow_button(right):
    def draw(w, h, s):
        rect = (5 * s, 5 * s, w - 12 * s, h - 12 * s)
        rgb, alpha = key(w, h, rect, rect[3] / 2, (0.90, 0.85, 0.74), False, seed=5, bevel=0.2, dome=0.6)
        rgb = engrave(rgb, triangle(1 if right else -1, size=0.36)(h, w, rect[0] + rect[2] / 2 + (2 if right else -2) * s,
                                                                  rect[1] + rect[3] / 2, rect[3]))
        return rgb, alpha
    return draw


def rail(w, h):
    def draw(W, H, s):
        slot = rounded_rect_mask(H, W, (W * 0.30, 2 * s, W * 0.40, H - 4 * s), W * 0.2, soft=1.5)
        lip = rounded_rect_mask(H, W, (W * 0.18, 0.5 * s, W * 0.64, H - 1 * s), W * 0.32, soft=1.5)
        height_field = blur(lip, 2 * s) * 3 * s - blur(slot, 2 * s) * 6 * s
        diffuse, normals = lighting(height_field)
        rgb = np.full((H, W, 3), 0.72, np.float32) * diffuse[..., None] + specular(normals, 20)[..., None] * 0.4
        rgb = over(rgb, (0.06, 0.055, 0.05), slot * 0.92)
        return rgb, lip
    return supersampled(w, h, draw, scale=2)


def step_thumb(w, h):
    """The Cream step thumb: a wide aluminium fader cap with a dark index line across its middle."""
    def draw(W, H, s):
        rect = (8 * s, 8 * s, W - 18 * s, H - 19 * s)
        rgb, alpha = key(W, H, rect, 0.2 * rect[3], (0.86, 0.86, 0.84), True, seed=31, bevel=0.22, dome=0.4)
        cy = rect[1] + rect[3] / 2
        line = rounded_rect_mask(H, W, (rect[0] + 0.1 * rect[2], cy - 0.05 * rect[3], 0.8 * rect[2], 0.1 * rect[3]),
                                 0.03 * rect[3])
        return engrave(rgb, line, colour=(0.10, 0.09, 0.08)), alpha
    return supersampled(w, h, draw, scale=3)


def logo(w, h):
    m = text_mask(h, w, "TINPLATE", (w / 2, h / 2), h * 0.78, font=FONT_BOLD, spacing=h * 0.09)
    rgb = np.zeros((h, w, 3), np.float32)
    return to_image(rgb, m)


# --------------------------------------------------------------------------------------------------
STEEL_KEY = (0.78, 0.78, 0.76)
CREAM_KEY = (0.90, 0.85, 0.74)


def art_pieces():
    red, amber = (1.0, 0.16, 0.10), (1.0, 0.66, 0.18)
    return {
        "clear": (92, 44, label_key("Clear")),
        "flip": (94, 44, label_key("Flip")),
        "shape": (96, 44, label_key("Shape")),
        "random": (106, 44, label_key("Random")),
        "random#2": (110, 48, label_key("Random")),
        "sync": (94, 44, label_key("Sync")),
        "free": (94, 44, label_key("Free")),
        "shift_left": (48, 50, label_key(None, glyph=triangle(-1, double=True, size=0.28))),
        "shift_right": (48, 50, label_key(None, glyph=triangle(1, double=True, size=0.28))),
        "target_previous": (48, 50, label_key(None, glyph=triangle(-1))),
        "target_next": (48, 50, label_key(None, glyph=triangle(1))),
        "minus": (48, 50, label_key(None, glyph=plus_minus(False))),
        "plus": (48, 50, label_key(None, glyph=plus_minus(True))),
        "modulator_on_red_lit": (72, 50, label_key("On", lamp=(True, red))),
        "modulator_on_red_unlit": (72, 50, label_key("On", lamp=(False, red))),
        "modulator_on_cream_lit": (70, 50, label_key("On", colour=CREAM_KEY, metal=False, lamp=(True, amber))),
        "modulator_on_cream_unlit": (70, 50, label_key("On", colour=CREAM_KEY, metal=False, lamp=(False, amber))),
        "mode_previous": (48, 48, label_key(None, glyph=triangle(-1))),
        "mode_next": (48, 48, label_key(None, glyph=triangle(1))),
        "preset_previous": (48, 48, label_key(None, glyph=triangle(-1))),
        "preset_next": (48, 48, label_key(None, glyph=triangle(1))),
        "save": (86, 48, label_key("Save")),
        "edit": (86, 48, label_key("Edit")),
        "settings": (50, 48, label_key(None, glyph=gear_glyph)),
    }


def main(base_dir, art_dir):
    os.makedirs(base_dir, exist_ok=True)
    os.makedirs(os.path.join(art_dir, "second"), exist_ok=True)

    # Cream faceplate: scaled uniformly by width and drawn 3.85 px low (its top rows fill the band).
    cw, ch = 2336, 1844
    s = cw / DESIGN[0]
    faceplate("cream", cw, ch, lambda x, y: (x * s, (y - 3.85) * s)).save(os.path.join(base_dir, "faceplate.png"))
    sw, sh = 1168, 912
    faceplate("steel", sw, sh, lambda x, y: (x * sw / DESIGN[0], y * sh / DESIGN[1])).save(
        os.path.join(art_dir, "faceplate.png"))

    plate(2000, 800, 70, 60, 0.46, STEEL_KEY, True, False, 21).save(
        os.path.join(art_dir, "metallic_button_plate_normal.png"))
    plate(2000, 800, 70, 60, 0.46, STEEL_KEY, True, True, 21).save(
        os.path.join(art_dir, "metallic_button_plate_pressed.png"))
    plate(1983, 793, 120, 70, 0.30, CREAM_KEY, False, False, 23).save(os.path.join(base_dir, "button_flip.png"))
    supersampled(94, 94, arrow_button(False)).save(os.path.join(base_dir, "arrow_left.png"))
    supersampled(94, 94, arrow_button(True)).save(os.path.join(base_dir, "arrow_right.png"))
    rail(48, 512).save(os.path.join(base_dir, "metal_step_rail.png"))
    step_thumb(168, 110).save(os.path.join(base_dir, "metal_step_thumb.png"))
    logo(2108, 401).save(os.path.join(base_dir, "tinplate_logo.png"))

    for name, (w, h, draw) in art_pieces().items():
        if name.endswith("#2"):
            # A second "random.png" in its own folder: the resource compiler names it random_png2.
            supersampled(w, h, draw).save(os.path.join(art_dir, "second", name[:-2] + ".png"))
        else:
            supersampled(w, h, draw).save(os.path.join(art_dir, name + ".png"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
