# Small image toolkit of the skin generator: blurs, height-field lighting, brushed and enamel
# surfaces, printed text and trimming. Images are float32 numpy arrays in 0..1, light from the top left.
import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
FONT_PLAIN = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"
LIGHT = np.array([-0.55, -0.62, 0.56])  # x right, y down, z towards the viewer
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def rng(seed):
    return np.random.default_rng(seed)


def box_blur(a, radius, axis, mode="edge"):
    if radius < 1:
        return a
    r = int(radius)
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad, mode=mode), axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma, axes=(0, 1), mode="edge"):
    """Gaussian-like blur: three box passes per axis ("wrap" for noise, so borders stay even)."""
    if sigma <= 0.3:
        return a
    r = max(1, int(round(sigma * 0.95)))
    for axis in axes:
        for _ in range(3):
            a = box_blur(a, min(r, a.shape[axis] - 1), axis, mode)
    return a


def rounded_rect_mask(h, w, rect, radius, soft=1.0):
    """Anti-aliased mask of a rounded rectangle (x, y, w, h) in an h × w canvas."""
    x, y, rw, rh = rect
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32) + 0.5
    cx, cy = x + rw / 2, y + rh / 2
    qx = np.abs(xx - cx) - (rw / 2 - radius)
    qy = np.abs(yy - cy) - (rh / 2 - radius)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - radius
    return np.clip(0.5 - outside / soft, 0, 1).astype(np.float32)


def circle_mask(h, w, cx, cy, r, soft=1.0):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32) + 0.5
    return np.clip(0.5 - (np.hypot(xx - cx, yy - cy) - r) / soft, 0, 1).astype(np.float32)


def lighting(height, strength=1.0):
    """Diffuse factor (1 on flat ground) of a height field lit from the top left."""
    gy, gx = np.gradient(height.astype(np.float32))
    nx, ny, nz = -gx * strength, -gy * strength, np.ones_like(gx)
    norm = np.sqrt(nx * nx + ny * ny + nz * nz)
    dot = (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / norm
    return dot / LIGHT[2], (nx / norm, ny / norm, nz / norm)


def specular(normals, power=40.0):
    nx, ny, nz = normals
    half = LIGHT + np.array([0, 0, 1.0])
    half = half / np.linalg.norm(half)
    d = np.clip(nx * half[0] + ny * half[1] + nz * half[2], 0, 1)
    return d ** power


def brushed(h, w, seed, streak=220, amount=0.07, vertical=False, fine=0.25):
    """Brushed metal grain: per-row noise smeared along the brushing direction."""
    g = rng(seed)
    n = g.normal(0, 1, (h, w)).astype(np.float32)
    n = blur(n, streak, axes=(0 if vertical else 1,), mode="wrap")
    n = n / (n.std() + 1e-6)
    speckle = g.normal(0, 1, (h, w)).astype(np.float32) * fine if fine else 0
    return (n + speckle) * amount


def enamel(h, w, seed, amount=0.035):
    """Cream enamel: soft mottling plus a little orange-peel grain."""
    g = rng(seed)
    low = blur(g.normal(0, 1, (h, w)).astype(np.float32), max(h, w) / 25, mode="wrap")
    low = low / (low.std() + 1e-6)
    peel = blur(g.normal(0, 1, (h, w)).astype(np.float32), 1.4, mode="wrap")
    peel = peel / (peel.std() + 1e-6)
    return low * amount + peel * amount * 0.35


def text_mask(h, w, text, centre, size, font=FONT_BOLD, spacing=0.0, anchor="mm"):
    """Alpha mask of a line of text, drawn 4× larger and reduced for clean edges."""
    s = 4
    img = Image.new("L", (w * s, h * s), 0)
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(font, int(size * s))
    if spacing:
        widths = [d.textlength(ch, font=f) for ch in text]
        total = sum(widths) + spacing * s * (len(text) - 1)
        x = centre[0] * s - total / 2 if anchor[0] == "m" else centre[0] * s
        for ch, cw in zip(text, widths):
            d.text((x, centre[1] * s), ch, fill=255, font=f, anchor="l" + anchor[1])
            x += cw + spacing * s
    else:
        d.text((centre[0] * s, centre[1] * s), text, fill=255, font=f, anchor=anchor)
    img = img.resize((w, h), Image.LANCZOS)
    return np.asarray(img, dtype=np.float32) / 255.0


def text_width(text, size, font=FONT_BOLD):
    f = ImageFont.truetype(font, int(size * 4))
    return ImageDraw.Draw(Image.new("L", (1, 1))).textlength(text, font=f) / 4


def over(base_rgb, colour, alpha):
    """Paints a colour through an alpha mask onto an RGB image."""
    a = np.clip(alpha, 0, 1)[..., None]
    return base_rgb * (1 - a) + np.asarray(colour, np.float32)[None, None, :] * a


def to_image(rgb, alpha=None):
    rgb = np.clip(rgb, 0, 1)
    if alpha is None:
        return Image.fromarray((rgb * 255 + 0.5).astype(np.uint8), "RGB")
    rgba = np.concatenate([rgb, np.clip(alpha, 0, 1)[..., None]], axis=2)
    return Image.fromarray((rgba * 255 + 0.5).astype(np.uint8), "RGBA")


def drop_shadow(alpha, dx, dy, sigma, strength):
    """Alpha of a soft shadow cast towards the bottom right."""
    h, w = alpha.shape
    shifted = np.zeros_like(alpha)
    ix, iy = int(round(dx)), int(round(dy))
    shifted[max(0, iy):h, max(0, ix):w] = alpha[0:h - max(0, iy), 0:w - max(0, ix)]
    return blur(shifted, sigma) * strength


def compose_shadow(rgb, alpha, shadow):
    """Object over its shadow: returns (rgb, alpha) of the union; the shadow is black."""
    out_a = alpha + shadow * (1 - alpha)
    out_rgb = rgb * (alpha / np.maximum(out_a, 1e-6))[..., None]
    return out_rgb, out_a


def trim_box(alpha_u8, threshold=9):
    ys, xs = np.nonzero(alpha_u8 >= threshold)
    if len(xs) == 0:
        return None
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1
