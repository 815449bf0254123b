"""The two driving worlds: the Open World road grid between cities (a child of
the gameplay scene, `env`) and the Career yard (the "Environment" scene)."""
import random

from .meshes import FAR_MESHES
from .nodes import box, comp, far_twin, lod_group, obj, point
from .traffic import career_traffic, open_world_traffic

ROAD = "#3a3a3e"
GROUND = "#5f7f4a"
WATER = "#2f5f9f"
LAYER_DEFAULT = 0
LAYER_GROUND = 8

CITIES = ["PRAGUE", "MUNICH", "VIENNA", "BERLIN", "BREMEN", "FRANKFURT", "FLORENCE", "MILAN", "VENICE"]
SPACING = 500.0   # metres between neighbouring cities
ROAD_WIDTH = 14.0
WORLD_HALF = 700.0


def city_position(index):
    row, col = divmod(index, 3)
    return ((col - 1) * SPACING, 0.0, (row - 1) * SPACING)


def road(name, start, end):
    """A flat road slab from start to end (axis-aligned), walkable for the navigation mesh."""
    (x0, _, z0), (x1, _, z1) = start, end
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    length = abs(x1 - x0) + abs(z1 - z0) + ROAD_WIDTH
    along_x = abs(x1 - x0) > abs(z1 - z0)
    size = (length, 0.2, ROAD_WIDTH) if along_x else (ROAD_WIDTH, 0.2, length)
    # Roads along x sit 1 cm lower, so where two cross the one along z is drawn
    # on top instead of both flickering through each other.
    return box(name, (cx, -0.01 if along_x else 0.0, cz), size, ROAD, layer=LAYER_GROUND, pattern="asphalt",
               extra=[comp("NavMeshArea", area=0)])


def buildings_around(prefix, centre, rng, count=10, keep_clear=ROAD_WIDTH, path=None):
    """Blocks beside a crossing, kept off the two roads through it; `path` is
    where they will hang in their scene (their detail levels name them by it)."""
    out = []
    cx, _, cz = centre
    for i in range(count):
        while True:
            dx, dz = rng.uniform(-120, 120), rng.uniform(-120, 120)
            if abs(dx) > keep_clear + 12 and abs(dz) > keep_clear + 12:
                break
        w, d, h = rng.uniform(10, 24), rng.uniform(10, 24), rng.uniform(8, 40)
        shade = rng.choice(["#b0a090", "#9a8f84", "#c9c1b0", "#7f8790", "#a6735a"])
        node = box(f"{prefix}Building{i}", (cx + dx, h / 2, cz + dz), (w, h, d), shade,
                   pattern="brick" if h < 14 else "windows", mesh="Meshes/Building")
        far_twin(node, FAR_MESHES["Meshes/Building"])
        if path:
            # Measured by the box's scale: a size of 1 is the building's longest side.
            here = f"{path}/{node['name']}"
            node["components"].append(lod_group(1, [here], [f"{here}/Far"]))
        out.append(node)
    return out


def open_world():
    rng = random.Random(20261222)
    children = [
        box("Ground", (0, -0.5, 0), (2 * WORLD_HALF, 1.0, 2 * WORLD_HALF), GROUND, layer=LAYER_GROUND,
            pattern="grass"),
    ]
    roads = []
    for i in range(9):
        row, col = divmod(i, 3)
        if col < 2:
            roads.append(road(f"Road_{CITIES[i]}_{CITIES[i + 1]}", city_position(i), city_position(i + 1)))
        if row < 2:
            roads.append(road(f"Road_{CITIES[i]}_{CITIES[i + 3]}", city_position(i), city_position(i + 3)))
    children.append(obj("Roads", children=roads))
    cities = []
    for i, name in enumerate(CITIES):
        cities.append(obj(name, position=city_position(i),
                          children=buildings_around(name, (0, 0, 0), rng, path=f"env/Cities/{name}")))
    children.append(obj("Cities", children=cities))
    children += open_world_traffic(CITIES, city_position, ROAD_WIDTH)
    # A lake beside the road from BREMEN to FRANKFURT; driving in fails the level.
    # The surface is drawn at the ground; the volume rises to the truck's body,
    # which rides 0.9 m over the road on its wheels' rays.
    children.append(obj("Lake", children=[
        box("Surface", (250, -0.3, 60), (120, 0.4, 60), WATER, collider=False, pattern="water"),
        box("Volume", (250, 1.2, 60), (120, 3.0, 60), visible=False, trigger=True, tag="Water"),
    ]))
    # The marker tells the level controller (and the minimap) that the world is there.
    children.append(obj("EnvironmentSceneInfo", [comp("EnvironmentSceneInfo")]))
    return obj("env", components=[comp("NavMeshSurface", bakedMesh="GamePlay.env")], children=children, active=False)


YARD_HALF = 150.0


def career_yard():
    """The Career world: a yard of lanes with depots; the bays come with each level."""
    rng = random.Random(7)
    lanes = [
        # The lanes along x sit 1 cm lower, as the Open World roads do, so crossings do not flicker.
        box("LaneNorth", (0, -0.01, 60), (260, 0.2, 16), ROAD, layer=LAYER_GROUND, pattern="asphalt",
            extra=[comp("NavMeshArea", area=0)]),
        box("LaneSouth", (0, -0.01, -60), (260, 0.2, 16), ROAD, layer=LAYER_GROUND, pattern="asphalt",
            extra=[comp("NavMeshArea", area=0)]),
        box("LaneWest", (-120, 0, 0), (16, 0.2, 136), ROAD, layer=LAYER_GROUND, pattern="asphalt",
            extra=[comp("NavMeshArea", area=0)]),
        box("LaneEast", (120, 0, 0), (16, 0.2, 136), ROAD, layer=LAYER_GROUND, pattern="asphalt",
            extra=[comp("NavMeshArea", area=0)]),
        box("LaneMiddle", (0, 0, 0), (16, 0.2, 136), ROAD, layer=LAYER_GROUND, pattern="asphalt",
            extra=[comp("NavMeshArea", area=0)]),
    ]
    depots = []
    for i, (x, z) in enumerate([(-60, 30), (60, 30), (-60, -30), (60, -30)]):
        w, d, h = rng.uniform(30, 40), rng.uniform(18, 24), rng.uniform(10, 16)
        depots.append(box(f"Depot{i}", (x, h / 2, z), (w, h, d), "#8c8f96", pattern="concrete"))
    fences = [
        box("FenceNorth", (0, 1.5, YARD_HALF), (2 * YARD_HALF, 3, 1), "#8a4a3a", pattern="brick"),
        box("FenceSouth", (0, 1.5, -YARD_HALF), (2 * YARD_HALF, 3, 1), "#8a4a3a", pattern="brick"),
        box("FenceWest", (-YARD_HALF, 1.5, 0), (1, 3, 2 * YARD_HALF), "#8a4a3a", pattern="brick"),
        box("FenceEast", (YARD_HALF, 1.5, 0), (1, 3, 2 * YARD_HALF), "#8a4a3a", pattern="brick"),
    ]
    return [
        obj("EnvironmentSceneInfo", components=[comp("EnvironmentSceneInfo")]),
        obj("Yard", components=[comp("NavMeshSurface", bakedMesh="Environment.Yard")], children=[
            box("Ground", (0, -0.5, 0), (2 * YARD_HALF, 1.0, 2 * YARD_HALF), GROUND, layer=LAYER_GROUND,
                pattern="grass"),
            obj("Lanes", children=lanes),
            obj("Depots", children=depots),
            obj("Fences", children=fences),
        ] + career_traffic()),
    ]
