"""The scenes that area volumes stream in and out on top of the driving
worlds, and the "Lightning" scene every area loads once per level.

Each area has an environment scene (street furniture, sheds, stacks: solid,
kept off the roads) and a trees scene ("Trees " + the area's name: visuals
only). The volumes that load them come with the levels (roadside.py)."""
import random

from .meshes import FAR_MESHES
from .nodes import box, comp, far_twin, lod_group, obj
from .world import CITIES, ROAD_WIDTH, city_position

LIGHTING_SCENE = "Lightning"
TREES_PREFIX = "Trees "   # the trees scene of area A is "Trees A"

# Career yard areas: name -> (centre x, centre z, half size x, half size z).
YARD_AREAS = {
    "YardNorth": (0.0, 105.0, 140.0, 40.0),
    "YardSouth": (0.0, -105.0, 140.0, 40.0),
}


def city_area(city):
    return f"Area_{city}"


def _trees(root, prefix, centre, half, rng, count, keep_clear):
    cx, cz = centre
    out = []
    for i in range(count):
        for _ in range(50):
            x, z = cx + rng.uniform(-half[0], half[0]), cz + rng.uniform(-half[1], half[1])
            if not keep_clear(x, z):
                break
        height = rng.uniform(5, 9)
        tree = f"{root}/{prefix}Tree{i}"
        out.append(obj(f"{prefix}Tree{i}", [
            lod_group(height, [f"{tree}/Trunk", f"{tree}/Crown"], [f"{tree}/Trunk/Far", f"{tree}/Crown/Far"]),
        ], position=(x, 0, z), children=[
            far_twin(box("Trunk", (0, height * 0.3, 0), (0.5, height * 0.6, 0.5), "#6B4F2A", collider=False,
                         mesh="Meshes/TreeTrunk"), FAR_MESHES["Meshes/TreeTrunk"]),
            far_twin(box("Crown", (0, height * 0.75, 0), (3.2, height * 0.5, 3.2),
                         rng.choice(["#2F6B2F", "#3C7A3C", "#4A8A3A"]), collider=False, mesh="Meshes/TreeCrown"),
                     FAR_MESHES["Meshes/TreeCrown"]),
        ]))
    return out


def _furniture(prefix, centre, half, rng, count, keep_clear):
    cx, cz = centre
    out = []
    for i in range(count):
        for _ in range(50):
            x, z = cx + rng.uniform(-half[0], half[0]), cz + rng.uniform(-half[1], half[1])
            if not keep_clear(x, z):
                break
        w, d, h = rng.uniform(2, 6), rng.uniform(2, 6), rng.uniform(1.5, 4)
        out.append(box(f"{prefix}Stack{i}", (x, h / 2, z), (w, h, d), rng.choice(["#8c6f4e", "#5a6f8c", "#9a9a9a"])))
    return out


def _near_yard_lane(x, z):
    lanes_z = (60.0, -60.0)
    lanes_x = (-120.0, 0.0, 120.0)
    return any(abs(z - lz) < 14 for lz in lanes_z) or any(abs(x - lx) < 14 and abs(z) < 76 for lx in lanes_x) \
        or abs(x) > 146 or abs(z) > 146


def _near_city_road(x, z):
    # Roads run along the grid lines through the cities, east-west and north-south.
    return any(abs(z - city_position(i)[2]) < ROAD_WIDTH + 4 for i in (0, 3, 6)) or \
        any(abs(x - city_position(i)[0]) < ROAD_WIDTH + 4 for i in (0, 1, 2))


def lighting_scene():
    """The level's light: the sun high over both worlds and its glow; nothing it holds collides."""
    return {"objects": [obj("Lighting", children=[
        box("Sun", (400, 450, 300), (40, 40, 40), "#FFF3B0", collider=False, glow=1),
        box("SunGlow", (400, 450, 300), (70, 70, 70), "#FFF3B040", collider=False, glow=1),
    ])]}


def area_scenes():
    scenes = {LIGHTING_SCENE: lighting_scene()}
    rng = random.Random(3141)
    for name, (cx, cz, hx, hz) in YARD_AREAS.items():
        scenes[name] = {"objects": [obj(name, children=_furniture(name, (cx, cz), (hx, hz), rng, 10,
                                                                  _near_yard_lane))]}
        scenes[TREES_PREFIX + name] = {"objects": [obj(TREES_PREFIX + name, children=_trees(
            TREES_PREFIX + name, name, (cx, cz), (hx, hz), rng, 16, _near_yard_lane))]}
    for i, city in enumerate(CITIES):
        x, _, z = city_position(i)
        name = city_area(city)
        scenes[name] = {"objects": [obj(name, children=_furniture(name, (x, z), (150, 150), rng, 14,
                                                                  _near_city_road))]}
        scenes[TREES_PREFIX + name] = {"objects": [obj(TREES_PREFIX + name, children=_trees(
            TREES_PREFIX + name, name, (x, z), (150, 150), rng, 24, _near_city_road))]}
    return scenes
