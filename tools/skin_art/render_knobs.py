# Blender scene script: renders the round and square hardware of the skins (dials, knobs, square
# slider caps) seen from straight above, with Cycles on the CPU, onto a transparent film whose shadow comes
# from a shadow-catcher floor. The light falls from the top left, as on every other piece of the skin.
#
#   blender -b --factory-startup --python render_knobs.py -- OUT_DIR SAMPLES MAX_SIDE [NAME ...]
#
# Pieces larger than MAX_SIDE are rendered at that size and brought to their final size by the
# finisher; the panel never shows a dial larger than about 360 px. The pointer is painted by the plug-in,
# so every piece is round-symmetric and carries no mark of its own.
import math
import os
import sys

import bpy

argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT_DIR = argv[0] if argv else "/tmp/skin_knobs"
SAMPLES = int(argv[1]) if len(argv) > 1 else 24
MAX_SIDE = int(argv[2]) if len(argv) > 2 else 720  # longest rendered side; the finisher resizes to the final size
ONLY = set(argv[3:])

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from knob_pieces import PIECES  # noqa: E402


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = SAMPLES
    scene.cycles.use_adaptive_sampling = True
    scene.cycles.use_denoising = False
    scene.cycles.max_bounces = 6
    scene.render.film_transparent = True
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.compression = 90
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "Medium High Contrast"
    return scene


def world(scene):
    w = bpy.data.worlds.new("studio")
    scene.world = w
    w.use_nodes = True
    nodes, links = w.node_tree.nodes, w.node_tree.links
    nodes.clear()
    coords = nodes.new("ShaderNodeTexCoord")
    sep = nodes.new("ShaderNodeSeparateXYZ")
    # A soft studio: bright overhead, a warm wall at the top left, dark floor.
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].position = 0.35
    ramp.color_ramp.elements[0].color = (0.02, 0.02, 0.02, 1)
    ramp.color_ramp.elements[1].position = 1.0
    ramp.color_ramp.elements[1].color = (0.30, 0.30, 0.29, 1)
    mapz = nodes.new("ShaderNodeMapRange")
    mapz.inputs["From Min"].default_value = -1.0
    mapz.inputs["From Max"].default_value = 1.0
    bg = nodes.new("ShaderNodeBackground")
    bg.inputs["Strength"].default_value = 0.6
    out = nodes.new("ShaderNodeOutputWorld")
    links.new(coords.outputs["Generated"], sep.inputs[0])
    links.new(sep.outputs["Z"], mapz.inputs["Value"])
    links.new(mapz.outputs["Result"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], bg.inputs["Color"])
    links.new(bg.outputs[0], out.inputs[0])


def lights():
    # Key: a large soft box high at the top left; it also gives the metal its broad highlight.
    key = bpy.data.lights.new("key", "AREA")
    key.energy = 700
    key.size = 5.0
    key_obj = bpy.data.objects.new("key", key)
    key_obj.location = (-4.2, 4.2, 6.5)
    point_at(key_obj, (0, 0, 0))
    bpy.context.collection.objects.link(key_obj)
    # Sun for a crisp, short shadow towards the bottom right.
    sun = bpy.data.lights.new("sun", "SUN")
    sun.energy = 1.3
    sun.angle = math.radians(9)
    sun_obj = bpy.data.objects.new("sun", sun)
    sun_obj.rotation_euler = (math.radians(35), 0, math.radians(-135))
    point_at(sun_obj, (0, 0, 0), origin=(-1.0, 1.0, 1.9))
    bpy.context.collection.objects.link(sun_obj)
    # Faint fill from the bottom right so the shaded side keeps some form.
    fill = bpy.data.lights.new("fill", "AREA")
    fill.energy = 70
    fill.size = 6.0
    fill_obj = bpy.data.objects.new("fill", fill)
    fill_obj.location = (4.0, -4.0, 4.0)
    point_at(fill_obj, (0, 0, 0))
    bpy.context.collection.objects.link(fill_obj)


def point_at(obj, target, origin=None):
    from mathutils import Vector
    loc = Vector(origin) if origin is not None else obj.location
    direction = Vector(target) - loc
    obj.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()


def camera(scene, width, height, extent):
    cam = bpy.data.cameras.new("cam")
    cam.type = "ORTHO"
    cam.ortho_scale = 2.0 * extent
    obj = bpy.data.objects.new("cam", cam)
    obj.location = (0, 0, 20)
    bpy.context.collection.objects.link(obj)
    scene.camera = obj
    scene.render.resolution_x = width
    scene.render.resolution_y = height
    scene.render.resolution_percentage = min(100, round(100 * MAX_SIDE / max(width, height)))


def floor():
    bpy.ops.mesh.primitive_plane_add(size=40, location=(0, 0, 0))
    plane = bpy.context.active_object
    plane.is_shadow_catcher = True
    return plane


def metal_material(name, colour, roughness, plastic=False, radial=True, knurl=0, knurl_depth=0.0, rings=0,
                   ring_from=0.0, ring_to=1.0):
    """Spun metal (concentric anisotropic brushing), optional knurl ridges by angle and ring grooves."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1)
    bsdf.inputs["Metallic"].default_value = 0.0 if plastic else 1.0
    bsdf.inputs["Roughness"].default_value = roughness
    if plastic:
        bsdf.inputs["Specular"].default_value = 0.45
        bsdf.inputs["Clearcoat"].default_value = 0.4
        bsdf.inputs["Clearcoat Roughness"].default_value = 0.15
    elif radial:
        bsdf.inputs["Anisotropic"].default_value = 0.75
        tangent = nodes.new("ShaderNodeTangent")
        tangent.direction_type = "RADIAL"
        tangent.axis = "Z"
        links.new(tangent.outputs[0], bsdf.inputs["Tangent"])

    coords = nodes.new("ShaderNodeTexCoord")
    sep = nodes.new("ShaderNodeSeparateXYZ")
    links.new(coords.outputs["Object"], sep.inputs[0])
    height = None
    if knurl > 0:
        # Ridges around the rim: sin(k * atan2(y, x)) sharpened.
        atan = nodes.new("ShaderNodeMath")
        atan.operation = "ARCTAN2"
        links.new(sep.outputs["Y"], atan.inputs[0])
        links.new(sep.outputs["X"], atan.inputs[1])
        mul = nodes.new("ShaderNodeMath")
        mul.operation = "MULTIPLY"
        mul.inputs[1].default_value = float(knurl)
        links.new(atan.outputs[0], mul.inputs[0])
        sine = nodes.new("ShaderNodeMath")
        sine.operation = "SINE"
        links.new(mul.outputs[0], sine.inputs[0])
        height = sine
    if rings > 0:
        # Machined grooves on the cap: a few narrow rings between two radii.
        length = nodes.new("ShaderNodeVectorMath")
        length.operation = "LENGTH"
        links.new(coords.outputs["Object"], length.inputs[0])
        wave = nodes.new("ShaderNodeMath")
        wave.operation = "MULTIPLY"
        wave.inputs[1].default_value = math.pi * 2 * rings / max(1e-3, ring_to - ring_from)
        links.new(length.outputs["Value"], wave.inputs[0])
        cos = nodes.new("ShaderNodeMath")
        cos.operation = "COSINE"
        links.new(wave.outputs[0], cos.inputs[0])
        sharp = nodes.new("ShaderNodeMath")
        sharp.operation = "POWER"
        sharp.inputs[1].default_value = 12.0
        absn = nodes.new("ShaderNodeMath")
        absn.operation = "ABSOLUTE"
        links.new(cos.outputs[0], absn.inputs[0])
        links.new(absn.outputs[0], sharp.inputs[0])
        height = sharp
    if height is not None:
        bump = nodes.new("ShaderNodeBump")
        bump.inputs["Strength"].default_value = 0.9 if knurl else 0.35
        bump.inputs["Distance"].default_value = knurl_depth if knurl else 0.004
        links.new(height.outputs[0], bump.inputs["Height"])
        links.new(bump.outputs[0], bsdf.inputs["Normal"])
    return mat


def add_bevel(obj, width, segments=4):
    mod = obj.modifiers.new("bevel", "BEVEL")
    mod.width = width
    mod.segments = segments
    mod.limit_method = "ANGLE"
    bpy.ops.object.shade_smooth()
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(40)


def dial(opts):
    metal = opts["metal"]
    plastic = opts.get("plastic", False)
    top = opts.get("top")
    # Skirt: a flared, knurled cone, visible from above.
    bpy.ops.mesh.primitive_cone_add(vertices=256, radius1=1.0, radius2=0.90, depth=0.30, location=(0, 0, 0.15))
    skirt = bpy.context.active_object
    add_bevel(skirt, 0.02, 3)
    skirt.data.materials.append(metal_material("skirt", metal, 0.30 if not plastic else 0.35, plastic=plastic,
                                               radial=False, knurl=opts["knurl"], knurl_depth=opts["skirt"]))
    # Cap: a bevelled cylinder with a spun top, slightly domed by the bevel.
    cap_r = opts["cap"]
    bpy.ops.mesh.primitive_cylinder_add(vertices=256, radius=cap_r, depth=0.34, location=(0, 0, 0.47))
    cap = bpy.context.active_object
    add_bevel(cap, 0.07 if not plastic else 0.12, 6)
    if top is not None:
        cap.data.materials.append(metal_material("cap", top, 0.22, plastic=True))
    else:
        cap.data.materials.append(metal_material("cap", metal, 0.22 if not plastic else 0.3, plastic=plastic,
                                                 rings=opts["rings"], ring_from=0.0, ring_to=cap_r))
    # Collar ring between skirt and cap on the metal dials.
    if not plastic:
        bpy.ops.mesh.primitive_torus_add(major_radius=cap_r + 0.025, minor_radius=0.03, location=(0, 0, 0.31))
        collar = bpy.context.active_object
        bpy.ops.object.shade_smooth()
        collar.data.materials.append(metal_material("collar", metal, 0.18))


def square_cap(opts):
    # A fader cap seen from above: rounded square, with cross grooves for the finger.
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=(0, 0, 0.3))
    cube = bpy.context.active_object
    cube.scale = (1.5, 1.5, 0.6)
    bpy.ops.object.transform_apply(scale=True)
    add_bevel(cube, 0.22, 8)
    cube.data.materials.append(metal_material("capbody", opts["metal"], 0.28, radial=False))
    grooves = opts["grooves"]
    for i in range(grooves):
        y = (i - (grooves - 1) / 2) * (0.9 / max(1, grooves))
        bpy.ops.mesh.primitive_cylinder_add(vertices=32, radius=0.035, depth=1.05, location=(0, y, 0.6),
                                            rotation=(0, math.radians(90), 0))
        g = bpy.context.active_object
        bpy.ops.object.shade_smooth()
        g.data.materials.append(metal_material("groove", (0.08, 0.08, 0.08), 0.5, plastic=True))


def render(name, width, height, kind, opts):
    scene = reset_scene()
    world(scene)
    lights()
    floor()
    if kind == "dial":
        dial(opts)
        extent = 1.16
    else:
        square_cap(opts)
        extent = 1.0
    # Ortho scale spans the larger dimension of the frame.
    camera(scene, width, height, extent)
    if opts.get("shadow_y"):
        scene.camera.location.y += opts["shadow_y"]
    scene.render.filepath = os.path.join(OUT_DIR, name + ".png")
    bpy.ops.render.render(write_still=True)


os.makedirs(OUT_DIR, exist_ok=True)
for name, (w, h, kind, opts) in PIECES.items():
    if ONLY and name not in ONLY:
        continue
    render(name, w, h, kind, opts)
