"""The game's meshes as glTF 2.0 files (assets/resources/Meshes/*.gltf, one
buffer embedded as base64), built from boxes and cylinders. Each mesh is made
in the unit box (-0.5..0.5 on every axis) of the object that shows it, so the
object's scale gives its size in metres, as the plain boxes had; parts may
stand a little outside (mirrors, bumpers). Materials say whether the object's
own colour paints them ("tinted") and which parts are lights."""
import base64
import json
import math
import struct

MATERIALS = {
    # name: colour (RGBA), roughness, metallic, emissive, extras
    "Paint": ((1, 1, 1, 1), 0.35, 0.1, None, {"tinted": True}),
    "Glass": ((0.16, 0.22, 0.28, 0.85), 0.05, 0.0, None, {}),
    "Rubber": ((0.06, 0.06, 0.07, 1), 0.9, 0.0, None, {}),
    "Steel": ((0.55, 0.57, 0.6, 1), 0.3, 0.8, None, {}),
    "Dark": ((0.13, 0.14, 0.16, 1), 0.7, 0.2, None, {}),
    "Chrome": ((0.8, 0.82, 0.85, 1), 0.15, 0.9, None, {}),
    "Headlight": ((1, 0.97, 0.85, 1), 0.1, 0.0, (0.9, 0.85, 0.7), {"light": "head"}),
    "BrakeLight": ((0.6, 0.05, 0.05, 1), 0.2, 0.0, (0.9, 0.05, 0.02), {"light": "brake"}),
    "Amber": ((1, 0.6, 0.1, 1), 0.2, 0.0, (0.6, 0.35, 0.05), {"light": "lamp"}),
    "Lamp": ((1, 0.95, 0.8, 1), 0.2, 0.0, (0.8, 0.75, 0.55), {"light": "lamp"}),
    "Wood": ((0.55, 0.38, 0.22, 1), 0.85, 0.0, None, {}),
    "Bark": ((0.4, 0.28, 0.16, 1), 0.9, 0.0, None, {}),
    "Leaves": ((0.22, 0.45, 0.2, 1), 0.9, 0.0, None, {}),
    "Brick": ((0.62, 0.27, 0.2, 1), 0.9, 0.0, None, {}),
    "Concrete": ((0.7, 0.7, 0.68, 1), 0.9, 0.0, None, {}),
    "Skin": ((0.93, 0.78, 0.62, 1), 0.7, 0.0, None, {}),
    "Cloth": ((0.2, 0.25, 0.35, 1), 0.9, 0.0, None, {}),
    "White": ((0.95, 0.95, 0.95, 1), 0.5, 0.0, None, {}),
    "Red": ((0.85, 0.15, 0.12, 1), 0.5, 0.0, None, {}),
}


class MeshBuilder:
    def __init__(self):
        self.parts = {}  # material -> (positions, normals, indices)

    def _part(self, material):
        return self.parts.setdefault(material, ([], [], []))

    def quad(self, material, corners, normal):
        pos, nor, idx = self._part(material)
        base = len(pos)
        pos.extend(corners)
        nor.extend([normal] * 4)
        idx.extend([base, base + 1, base + 2, base, base + 2, base + 3])

    def box(self, material, centre, size):
        cx, cy, cz = centre
        hx, hy, hz = (s / 2 for s in size)
        x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz
        self.quad(material, [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (1, 0, 0))
        self.quad(material, [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)], (-1, 0, 0))
        self.quad(material, [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, 1, 0))
        self.quad(material, [(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)], (0, -1, 0))
        self.quad(material, [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], (0, 0, 1))
        self.quad(material, [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)], (0, 0, -1))

    def cylinder(self, material, centre, radius, length, axis="x", segments=16, caps=True):
        """A cylinder around `axis` through `centre`."""
        pos, nor, idx = self._part(material)

        def place(a, r1, r2):
            # a along the axis, (r1, r2) across it
            if axis == "x":
                return (centre[0] + a, centre[1] + r1, centre[2] + r2)
            if axis == "y":
                return (centre[0] + r1, centre[1] + a, centre[2] + r2)
            return (centre[0] + r1, centre[1] + r2, centre[2] + a)

        def direction(a, r1, r2):
            return tuple(p - c for p, c in zip(place(a, r1, r2), centre))

        h = length / 2
        for i in range(segments):
            t0, t1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
            c0, s0, c1, s1 = math.cos(t0), math.sin(t0), math.cos(t1), math.sin(t1)
            base = len(pos)
            pos.extend([place(-h, radius * c0, radius * s0), place(h, radius * c0, radius * s0),
                        place(h, radius * c1, radius * s1), place(-h, radius * c1, radius * s1)])
            nor.extend([direction(0, c0, s0), direction(0, c0, s0), direction(0, c1, s1), direction(0, c1, s1)])
            idx.extend([base, base + 1, base + 2, base, base + 2, base + 3])
            if caps:
                for end in (-h, h):
                    base = len(pos)
                    pos.extend([place(end, 0, 0), place(end, radius * c0, radius * s0),
                                place(end, radius * c1, radius * s1)])
                    n = direction(1 if end > 0 else -1, 0, 0)
                    nor.extend([n] * 3)
                    idx.extend([base, base + 1, base + 2])


def gltf(builder):
    """The glTF document of a builder: one node, one mesh, a primitive per material."""
    blob = bytearray()
    views, accessors, primitives, materials = [], [], [], []
    for name, (pos, nor, idx) in builder.parts.items():
        colour, rough, metal, emissive, extras = MATERIALS[name]
        material = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour), "roughnessFactor": rough,
                                                           "metallicFactor": metal}}
        if emissive:
            material["emissiveFactor"] = list(emissive)
        if colour[3] < 1:
            material["alphaMode"] = "BLEND"
        if extras:
            material["extras"] = extras
        materials.append(material)
        attributes = {}
        for key, values in (("POSITION", pos), ("NORMAL", [normalised(n) for n in nor])):
            offset = len(blob)
            for v in values:
                blob += struct.pack("<3f", *v)
            views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(blob) - offset, "target": 34962})
            accessor = {"bufferView": len(views) - 1, "componentType": 5126, "count": len(values), "type": "VEC3"}
            if key == "POSITION":
                accessor["min"] = [round(min(v[i] for v in values), 5) for i in range(3)]
                accessor["max"] = [round(max(v[i] for v in values), 5) for i in range(3)]
            accessors.append(accessor)
            attributes[key] = len(accessors) - 1
        offset = len(blob)
        for i in idx:
            blob += struct.pack("<I", i)
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(blob) - offset, "target": 34963})
        accessors.append({"bufferView": len(views) - 1, "componentType": 5125, "count": len(idx), "type": "SCALAR"})
        primitives.append({"attributes": attributes, "indices": len(accessors) - 1, "material": len(materials) - 1})
    return {
        "asset": {"version": "2.0", "generator": "korveld tools/content"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": primitives}], "materials": materials,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
        "bufferViews": views, "accessors": accessors,
    }


def normalised(v):
    length = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / length for c in v)


# ---- the meshes -------------------------------------------------------------

def truck_cab():
    m = MeshBuilder()
    m.box("Paint", (0, 0.02, -0.02), (1.0, 0.96, 0.96))
    m.box("Glass", (0, 0.22, 0.48), (0.86, 0.38, 0.05))          # windscreen
    for x in (-0.5, 0.5):
        m.box("Glass", (x, 0.22, 0.18), (0.03, 0.34, 0.42))      # side windows
        m.box("Dark", (x * 1.12, 0.18, 0.44), (0.05, 0.22, 0.06))   # mirrors on arms
        m.box("Dark", (x * 1.05, 0.18, 0.44), (0.1, 0.03, 0.03))
    m.box("Dark", (0, -0.22, 0.49), (0.5, 0.36, 0.04))           # grille
    for x in (-0.36, 0.36):
        m.box("Headlight", (x, -0.3, 0.5), (0.2, 0.12, 0.03))
        m.box("Amber", (x * 1.2, 0.49, 0.38), (0.08, 0.04, 0.06))   # roof markers
    m.box("Dark", (0, -0.45, 0.52), (1.04, 0.1, 0.06))            # front bumper
    m.box("Steel", (0, 0.5, -0.1), (0.9, 0.04, 0.5))              # roof deflector
    return m


def chassis():
    m = MeshBuilder()
    for x in (-0.3, 0.3):
        m.box("Dark", (x, 0, 0), (0.16, 0.6, 1.0))                # rails
    m.box("Dark", (0, 0.2, 0), (0.9, 0.2, 0.98))
    m.box("Steel", (0, 0.42, -0.3), (0.6, 0.06, 0.12))            # fifth wheel
    m.cylinder("Chrome", (-0.48, -0.1, 0.12), 0.22, 0.12, axis="z")  # fuel tank
    m.box("Dark", (0, -0.3, -0.5), (1.0, 0.25, 0.03))             # rear bumper
    for x in (-0.4, 0.4):
        m.box("BrakeLight", (x, 0.05, -0.505), (0.15, 0.25, 0.02))
    return m


def tyre():
    m = MeshBuilder()
    m.cylinder("Rubber", (0, 0, 0), 0.5, 1.0, axis="x", segments=20)
    m.cylinder("Steel", (0, 0, 0), 0.3, 1.04, axis="x", segments=12)
    # Spokes across the hub show the wheel turning.
    m.box("Dark", (0, 0, 0), (1.08, 0.5, 0.08))
    m.box("Dark", (0, 0, 0), (1.08, 0.08, 0.5))
    return m


def cargo_box():
    m = MeshBuilder()
    m.box("Paint", (0, 0.06, 0), (1.0, 0.88, 1.0))
    for i in range(11):
        z = -0.48 + i * 0.096
        for x in (-0.505, 0.505):
            m.box("Steel", (x, 0.06, z), (0.01, 0.88, 0.01))       # side ribs
    m.box("Dark", (0, -0.43, 0), (0.8, 0.14, 1.0))                # frame
    m.box("Steel", (0, 0.06, -0.503), (0.01, 0.86, 0.01))         # rear door seam
    for x in (-0.4, 0.4):
        m.box("BrakeLight", (x, -0.4, -0.506), (0.12, 0.06, 0.01))
    return m


def tank():
    m = MeshBuilder()
    m.cylinder("Paint", (0, 0.08, 0), 0.42, 0.98, axis="z", segments=20)
    m.box("Steel", (0, 0.52, 0), (0.2, 0.03, 0.9))                # walkway
    for z in (-0.3, 0.0, 0.3):
        m.cylinder("Steel", (0, 0.5, z), 0.06, 0.06, axis="y")    # hatches
    m.box("Dark", (0, -0.43, 0), (0.8, 0.14, 1.0))
    for x in (-0.4, 0.4):
        m.box("BrakeLight", (x, -0.4, -0.506), (0.12, 0.06, 0.01))
    return m


def car_decks():
    m = MeshBuilder()
    m.box("Paint", (0, -0.45, 0), (1.0, 0.08, 1.0))               # lower deck
    m.box("Paint", (0, 0.12, -0.05), (1.0, 0.05, 0.9))            # upper deck
    for z in (-0.45, -0.15, 0.15, 0.45):
        for x in (-0.47, 0.47):
            m.box("Steel", (x, -0.1, z), (0.05, 0.75, 0.03))     # posts
    m.box("Steel", (0, 0.28, 0.0), (1.0, 0.03, 0.02))
    for x in (-0.4, 0.4):
        m.box("BrakeLight", (x, -0.45, -0.506), (0.12, 0.06, 0.01))
    return m


def flatbed(logs=False):
    m = MeshBuilder()
    m.box("Paint", (0, -0.42, 0), (1.0, 0.12, 1.0))
    for z in (-0.45, -0.15, 0.15, 0.45):
        for x in (-0.48, 0.48):
            m.box("Dark", (x, -0.2, z), (0.04, 0.35, 0.03))      # stakes
    if logs:
        for row, y in enumerate((-0.22, 0.02, 0.26)):
            count = 4 - row
            for i in range(count):
                x = (i - (count - 1) / 2) * 0.24
                m.cylinder("Wood", (x, y, 0), 0.11, 0.96, axis="z", segments=10)
    for x in (-0.4, 0.4):
        m.box("BrakeLight", (x, -0.45, -0.506), (0.12, 0.06, 0.01))
    return m


def food_box():
    m = MeshBuilder()
    m.box("Paint", (0, 0, 0), (1.0, 1.0, 1.0))
    m.box("Glass", (0.505, 0.15, 0), (0.01, 0.3, 0.5))            # serving window
    m.box("White", (0.58, 0.34, 0), (0.16, 0.03, 0.6))            # awning
    return m


def container():
    m = MeshBuilder()
    m.box("Paint", (0, 0, 0), (0.98, 0.98, 1.0))
    for i in range(15):
        z = -0.47 + i * (0.94 / 14)
        for x in (-0.495, 0.495):
            m.box("Paint", (x, 0, z), (0.02, 0.96, 0.02))
    for x in (-0.49, 0.49):
        for y in (-0.49, 0.49):
            m.box("Steel", (x, y, 0), (0.04, 0.04, 1.0))          # corner rails
    m.box("Dark", (0, 0, -0.505), (0.01, 0.9, 0.01))
    return m


def brick_stack():
    m = MeshBuilder()
    m.box("Wood", (0, -0.44, 0), (1.0, 0.12, 1.0))                # pallet
    for layer in range(3):
        y = -0.3 + layer * 0.27
        for i in range(4):
            for j in range(6):
                offset = 0.08 if layer % 2 else 0.0
                m.box("Brick", (-0.375 + i * 0.25, y, -0.42 + j * 0.16 + offset * 0.5), (0.23, 0.25, 0.15))
    return m


def car_body():
    m = MeshBuilder()
    m.box("Paint", (0, -0.2, 0), (1.0, 0.5, 1.0))                 # lower body
    m.box("Paint", (0, 0.25, -0.05), (0.9, 0.4, 0.5))             # cabin
    m.box("Glass", (0, 0.25, 0.205), (0.84, 0.34, 0.02))
    m.box("Glass", (0, 0.25, -0.305), (0.84, 0.3, 0.02))
    for x in (-0.455, 0.455):
        m.box("Glass", (x, 0.27, -0.05), (0.01, 0.28, 0.44))
    for x in (-0.35, 0.35):
        m.box("Headlight", (x, -0.15, 0.505), (0.2, 0.1, 0.01))
        m.box("BrakeLight", (x, -0.12, -0.505), (0.2, 0.1, 0.01))
    m.box("Dark", (0, -0.4, 0.51), (1.0, 0.12, 0.02))
    m.box("Dark", (0, -0.4, -0.51), (1.0, 0.12, 0.02))
    return m


def forklift_body():
    m = MeshBuilder()
    m.box("Paint", (0, -0.2, 0), (1.0, 0.6, 1.0))
    m.box("Dark", (0, -0.1, -0.42), (0.95, 0.7, 0.18))            # counterweight
    m.box("Dark", (0, 0.1, 0.0), (0.5, 0.12, 0.3))                # seat
    for x in (-0.45, 0.45):
        for z in (-0.3, 0.3):
            m.box("Dark", (x, 0.45, z), (0.06, 0.9, 0.06))       # overhead guard posts
    m.box("Dark", (0, 0.9, 0), (1.0, 0.05, 0.7))
    m.box("Amber", (0, 0.95, -0.25), (0.1, 0.06, 0.1))
    for x in (-0.35, 0.35):
        m.box("Headlight", (x, 0.0, 0.505), (0.12, 0.1, 0.01))
        m.box("BrakeLight", (x, -0.1, -0.515), (0.12, 0.1, 0.01))
    return m


def mast():
    m = MeshBuilder()
    for x in (-0.4, 0.4):
        m.box("Steel", (x, 0, 0), (0.18, 1.0, 1.0))
    m.box("Dark", (0, 0.45, 0), (1.0, 0.04, 0.8))
    m.cylinder("Chrome", (0, 0, 0.3), 0.06, 0.95, axis="y")        # lift cylinder
    return m


def fork_blades():
    m = MeshBuilder()
    for x in (-0.3, 0.3):
        m.box("Steel", (x, 0, 0), (0.15, 1.0, 1.0))
    m.box("Dark", (0, 2.0, -0.45), (1.0, 4.0, 0.1))               # carriage plate
    return m


def tree():
    m = MeshBuilder()
    m.cylinder("Bark", (0, 0, 0), 0.5, 1.0, axis="y", segments=8)
    return m


def crown():
    m = MeshBuilder()
    m.box("Leaves", (0, -0.15, 0), (1.0, 0.6, 1.0))
    m.box("Leaves", (0, 0.25, 0), (0.7, 0.5, 0.7))
    m.box("Leaves", (0.2, 0.0, 0.25), (0.6, 0.5, 0.6))
    return m


def person_body():
    m = MeshBuilder()
    m.box("Paint", (0, 0.2, 0), (1.0, 0.6, 1.0))                  # jacket
    m.box("Cloth", (-0.25, -0.3, 0), (0.42, 0.4, 0.8))            # legs
    m.box("Cloth", (0.25, -0.3, 0), (0.42, 0.4, 0.8))
    for x in (-0.6, 0.6):
        m.box("Paint", (x, 0.15, 0), (0.2, 0.6, 0.6))             # arms
    return m


def fuel_pump():
    m = MeshBuilder()
    m.box("Paint", (0, -0.05, 0), (1.0, 0.9, 1.0))
    m.box("White", (0, 0.47, 0), (1.05, 0.06, 1.05))
    m.box("Glass", (0, 0.15, 0.505), (0.6, 0.2, 0.01))            # display
    m.box("Dark", (0, -0.25, 0.505), (0.3, 0.2, 0.01))
    return m


def booth():
    m = MeshBuilder()
    m.box("Paint", (0, -0.1, 0), (1.0, 0.8, 1.0))
    for x in (-0.505, 0.505):
        m.box("Glass", (x, 0.05, 0), (0.01, 0.35, 0.7))
    m.box("Glass", (0, 0.05, 0.505), (0.7, 0.35, 0.01))
    return m


def lamp_post():
    m = MeshBuilder()
    m.cylinder("Dark", (0, 0, 0), 0.4, 1.0, axis="y", segments=8)
    return m


def crane():
    """A tower crane in the unit box of its 2 x 16 x 2 m column: the mast, the
    jib reaching 12 m out over the truck's stop, the counter-jib with its
    weight, the cab and the hook hanging from the trolley."""
    m = MeshBuilder()
    m.box("Paint", (0, 0, 0), (0.8, 1.0, 0.8))                    # mast
    for x in (-0.45, 0.45):
        for z in (-0.45, 0.45):
            m.box("Steel", (x, 0, z), (0.08, 1.0, 0.08))          # mast corner posts
    m.box("Paint", (3.0, 0.47, 0), (7.0, 0.03, 0.5))              # jib
    m.box("Paint", (-1.5, 0.47, 0), (2.0, 0.03, 0.5))             # counter-jib
    m.box("Concrete", (-2.2, 0.44, 0), (0.8, 0.06, 0.8))          # counterweight
    m.box("Glass", (0.6, 0.43, 0), (0.5, 0.04, 0.6))              # cab
    m.box("Paint", (0, 0.53, 0), (0.3, 0.06, 0.3))                # tower top
    m.box("Dark", (5.0, 0.3, 0), (0.03, 0.33, 0.03))              # hook cable
    m.box("Amber", (5.0, 0.13, 0), (0.25, 0.02, 0.25))            # hook block
    m.box("Concrete", (0, -0.49, 0), (1.6, 0.02, 1.6))            # footing
    return m


def building():
    """A block of flats or offices in its unit box: the walls (painted by the
    building's colour and pattern), a parapet round the flat roof, a plant room
    and a vent on the roof, an entrance with its canopy."""
    m = MeshBuilder()
    m.box("Paint", (0, -0.015, 0), (1.0, 0.97, 1.0))
    for x in (-0.49, 0.49):
        m.box("Concrete", (x, 0.48, 0), (0.02, 0.04, 1.0))        # parapet
    for z in (-0.49, 0.49):
        m.box("Concrete", (0, 0.48, z), (0.96, 0.04, 0.02))
    m.box("Concrete", (0, 0.466, 0), (0.98, 0.005, 0.98))         # roof
    m.box("Steel", (0.18, 0.49, -0.15), (0.3, 0.05, 0.25))        # plant room
    m.cylinder("Steel", (-0.25, 0.49, 0.2), 0.05, 0.06, axis="y", segments=8)   # vent
    m.box("Glass", (0, -0.46, 0.503), (0.16, 0.07, 0.01))        # entrance doors
    m.box("Dark", (0, -0.42, 0.53), (0.24, 0.01, 0.06))          # canopy
    return m


# ---- lower detail -------------------------------------------------------------
# Far away a mesh is drawn in a lower detail: fewer sides on the round parts,
# the small parts left out, the lamps kept (they glow and light the road).

def tyre_far():
    m = MeshBuilder()
    m.cylinder("Rubber", (0, 0, 0), 0.5, 1.0, axis="x", segments=8)
    return m


def truck_cab_far():
    m = MeshBuilder()
    m.box("Paint", (0, 0.02, -0.02), (1.0, 0.96, 0.96))
    m.box("Glass", (0, 0.22, 0.48), (0.86, 0.38, 0.05))
    m.box("Headlight", (0, -0.3, 0.5), (0.92, 0.12, 0.03))
    return m


def car_body_far():
    m = MeshBuilder()
    m.box("Paint", (0, -0.2, 0), (1.0, 0.5, 1.0))
    m.box("Glass", (0, 0.25, -0.05), (0.9, 0.4, 0.52))
    m.box("Headlight", (0, -0.15, 0.505), (0.9, 0.1, 0.01))
    m.box("BrakeLight", (0, -0.12, -0.505), (0.9, 0.1, 0.01))
    return m


def tree_far():
    m = MeshBuilder()
    m.cylinder("Bark", (0, 0, 0), 0.5, 1.0, axis="y", segments=4, caps=False)
    return m


def crown_far():
    m = MeshBuilder()
    m.box("Leaves", (0, 0, 0), (1.0, 0.9, 1.0))
    return m


# The lower-detail version of each heavy mesh, by the mesh it stands in for.
FAR_MESHES = {
    "Meshes/Tyre": "Meshes/TyreFar", "Meshes/TruckCab": "Meshes/TruckCabFar", "Meshes/Car": "Meshes/CarFar",
    "Meshes/TreeTrunk": "Meshes/TreeTrunkFar", "Meshes/TreeCrown": "Meshes/TreeCrownFar",
    "Meshes/Building": "Cube",
}


MESHES = {
    "Meshes/Crane": crane,
    "Meshes/TruckCab": truck_cab, "Meshes/Chassis": chassis, "Meshes/Tyre": tyre,
    "Meshes/CargoBox": cargo_box, "Meshes/Tank": tank, "Meshes/CarDecks": car_decks,
    "Meshes/Flatbed": flatbed, "Meshes/LogBed": lambda: flatbed(logs=True), "Meshes/FoodBox": food_box,
    "Meshes/Container": container, "Meshes/BrickStack": brick_stack, "Meshes/Car": car_body,
    "Meshes/ForkliftBody": forklift_body, "Meshes/Mast": mast, "Meshes/ForkBlades": fork_blades,
    "Meshes/TreeTrunk": tree, "Meshes/TreeCrown": crown, "Meshes/PersonBody": person_body,
    "Meshes/FuelPump": fuel_pump, "Meshes/Booth": booth, "Meshes/Post": lamp_post,
    "Meshes/Building": building,
    "Meshes/TyreFar": tyre_far, "Meshes/TruckCabFar": truck_cab_far, "Meshes/CarFar": car_body_far,
    "Meshes/TreeTrunkFar": tree_far, "Meshes/TreeCrownFar": crown_far,
}


def write_meshes(assets):
    for name, make in MESHES.items():
        path = assets / "resources" / f"{name}.gltf"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(gltf(make()), separators=(",", ":")) + "\n")
