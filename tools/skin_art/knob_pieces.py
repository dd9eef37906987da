# The rendered pieces of the skins: name -> (final width, final height, kind, shape options), and
# the resource set each belongs to ("base": first set, "art": second set).
GOLD = (1.0, 0.74, 0.36)
COPPER = (0.93, 0.50, 0.33)
COPPER_TINT = (1.0, 0.56, 0.28)  # copper as seen through a gold render
STEEL = (0.80, 0.80, 0.79)
ALU = (0.91, 0.91, 0.90)
BLACK = (0.018, 0.017, 0.016)
CREAM = (0.80, 0.72, 0.58)

# Pieces Blender renders: name -> (final width, final height, kind, shape options).
PIECES = {
    "big_dial_gold_1": (1254, 1254, "dial", dict(metal=GOLD, knurl=60, skirt=0.030, cap=0.78, rings=0)),
    "big_dial_gold_2": (1254, 1254, "dial", dict(metal=GOLD, knurl=24, skirt=0.060, cap=0.72, rings=3)),
    "big_dial_gold_3": (1254, 1254, "dial", dict(metal=GOLD, knurl=96, skirt=0.018, cap=0.82, rings=1)),
    "big_dial_copper_1": (1254, 1254, "dial", dict(metal=COPPER, knurl=60, skirt=0.030, cap=0.78, rings=0)),
    "knob": (648, 654, "dial", dict(metal=ALU, knurl=40, skirt=0.04, cap=0.74, rings=0, top=BLACK, shadow_y=0.012)),
    "small_cream_knob": (1254, 1254, "dial", dict(metal=CREAM, knurl=36, skirt=0.04, cap=0.78, rings=0, plastic=True)),
    "clip": (370, 370, "dial", dict(metal=STEEL, knurl=40, skirt=0.045, cap=0.74, rings=0)),
    "step_slider_square_v2": (1254, 1254, "cap", dict(metal=(0.62, 0.62, 0.63), grooves=3)),
}

# Pieces made from a rendered one by changing the metal: name -> (width, height, rendered piece, finish).
# A metal reflects its surroundings tinted by its own colour, so re-tinting a render changes the metal
# while keeping its light; "dark" turns the piece into black anodising.
DERIVED = {
    "big_dial_copper_2": (1254, 1254, "big_dial_gold_2", ("retint", GOLD, COPPER_TINT)),
    "big_dial_copper_3": (1254, 1254, "big_dial_gold_3", ("retint", GOLD, COPPER_TINT)),
    "vol": (840, 840, "big_dial_gold_1", ("steel", GOLD, STEEL)),
    "depth": (440, 440, "big_dial_gold_3", ("steel", GOLD, STEEL)),
    "smoothing": (500, 500, "big_dial_gold_2", ("steel", GOLD, STEEL)),
    "compact_dark_knob": (200, 200, "big_dial_gold_1", ("steel", GOLD, (0.16, 0.16, 0.17))),
    "step_slider_square_v1": (1254, 1254, "step_slider_square_v2", ("retint", (0.62, 0.62, 0.63), STEEL)),
    "step_slider_square_v3": (1254, 1254, "step_slider_square_v2", ("retint", (0.62, 0.62, 0.63), (0.80, 0.74, 0.62))),
}

BASE_SET = {"knob", "compact_dark_knob", "small_cream_knob"}
