"""The roadside actors of each level, placed through one hook:
`roadside_children(mode, index)` gives the nodes to add to the children of
level `index` of `mode` (0 Open World, 1 Career, as the store keeps it).

Career levels get harder as they go: props at the lane edges from level 2,
hurdles on the lanes from 4 (off the route's line and its turns, so a truck
that keeps to its lane passes them), barriers and doors from 6, ponds beside the
lanes from 8, a toll plaza from 10, police officers from 12, the yard's area
streaming from 14. Open World deliveries (level 1 on) get a toll plaza on
every road between two cities and area streaming around the cities; level 0
ends at hitching and gets none. Only the cities near the route stream.

Optional, from the level's author (`level_hints(children)` reads both from
the level's own nodes): `keep_clear`, points (x, z) no actor may stand within
KEEP_CLEAR metres of (the start, the bays, the work spots, the checkpoints),
and `route`, the level's map points (x, z) in order. An Open World route's
sound point stands on its last stretch, between the last checkpoint and the
bay, where the route marker already aims at its last point: passing it plays
its clip and leaves the marker where it is."""
import random

from .areas import TREES_PREFIX, YARD_AREAS, city_area
from .nodes import comp, instance
from .world import CITIES, ROAD_WIDTH, city_position

KEEP_CLEAR = 22.0
CAREER, OPEN_WORLD = 1, 0

# The yard's lanes: (name, fixed axis, fixed value, from, to), 16 m wide.
LANES = [
    ("North", "z", 60.0, -128.0, 128.0),
    ("South", "z", -60.0, -128.0, 128.0),
    ("West", "x", -120.0, -66.0, 66.0),
    ("East", "x", 120.0, -66.0, 66.0),
    ("Middle", "x", 0.0, -66.0, 66.0),
]
LANE_HALF = 8.0
JUNCTIONS = [(x, z) for x in (-120.0, 0.0, 120.0) for z in (-60.0, 60.0)]
# Grass between the lanes and the depots, where ponds lie beside the drive.
PONDS = [((-60.0, 0.0), (44.0, 14.0)), ((60.0, 0.0), (44.0, 14.0)), ((0.0, 105.0), (60.0, 24.0)),
         ((0.0, -105.0), (60.0, 24.0))]


def _clear(x, z, keep_clear, margin=KEEP_CLEAR):
    return all((x - cx) ** 2 + (z - cz) ** 2 >= margin ** 2 for cx, cz in keep_clear)


def _off_junctions(x, z):
    return all(abs(x - jx) > 16 or abs(z - jz) > 16 for jx, jz in JUNCTIONS)


def _lane_point(lane, along, across):
    _, axis, fixed, _, _ = lane
    return (fixed + across, along) if axis == "x" else (along, fixed + across)


def _lane_rotation(lane):
    """Turned so a node's x axis runs across the lane."""
    return (0, 90, 0) if lane[1] == "z" else (0, 0, 0)


def _distance_to_route(x, z, route):
    """Metres from (x, z) to the polyline through the route's points."""
    best = float("inf")
    for (ax, az), (bx, bz) in zip(route, route[1:]):
        dx, dz = bx - ax, bz - az
        length2 = dx * dx + dz * dz
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / length2))
        px, pz = ax + t * dx, az + t * dz
        best = min(best, ((x - px) ** 2 + (z - pz) ** 2) ** 0.5)
    return best


# Hurdles stand this far from the route's line at least: a truck on its line
# passes them, one that strays or cuts a corner hits them.
HURDLE_ROUTE_MARGIN = 6.0
# ... and this far from the route's turns, where a truck swings wide.
HURDLE_CORNER_CLEAR = 40.0


def _spots(rng, count, keep_clear, across_choices, spacing=18.0, route=(), route_margin=0.0):
    """Points along the lanes, off the junctions and the kept-clear points, at
    least `spacing` apart and `route_margin` from the route's line."""
    out = []
    for _ in range(count * 40):
        if len(out) == count:
            break
        lane = rng.choice(LANES)
        along = rng.uniform(lane[3] + 10, lane[4] - 10)
        across = rng.choice(across_choices)
        x, z = _lane_point(lane, along, across)
        if not (_off_junctions(x, z) and _clear(x, z, keep_clear)):
            continue
        if route_margin and len(route) >= 2 and (_distance_to_route(x, z, route) < route_margin or
                                                 not _clear(x, z, route, HURDLE_CORNER_CLEAR)):
            continue
        if any((x - ox) ** 2 + (z - oz) ** 2 < spacing ** 2 for _, ox, oz in out):
            continue
        out.append((lane, x, z))
    return out


def _career(index, keep_clear, route):
    rng = random.Random(9000 + index)
    nodes = []
    if index >= 2:
        kinds = ["Roadside/Cone", "Roadside/Sign", "Roadside/Crate"]
        for i, (lane, x, z) in enumerate(_spots(rng, 4 + index // 2, keep_clear, (-LANE_HALF + 1.2, LANE_HALF - 1.2),
                                                spacing=10)):
            nodes.append(instance(rng.choice(kinds), name=f"Prop{i}", position=(x, 0, z),
                                  rotation=_lane_rotation(lane)))
    if index >= 4:
        for i, (lane, x, z) in enumerate(_spots(rng, 2 + index // 3, keep_clear, (-6.3, -3.0, 3.0, 6.3), spacing=25,
                                                route=route, route_margin=HURDLE_ROUTE_MARGIN)):
            nodes.append(instance("Roadside/Hurdle", name=f"Hurdle{i}", position=(x, 0, z),
                                  rotation=_lane_rotation(lane)))
    if index >= 6:
        for i, (lane, x, z) in enumerate(_spots(rng, 1 + (index - 6) // 5, keep_clear, (0.0,), spacing=40)):
            kind = "Roadside/Door" if i % 2 else "Roadside/Barrier"
            nodes.append(instance(kind, name=f"{kind.split('/')[1]}{i}", position=(x, 0, z),
                                  rotation=_lane_rotation(lane)))
    if index >= 8:
        ponds = [p for p in PONDS if _clear(p[0][0], p[0][1], keep_clear, KEEP_CLEAR + max(p[1]) / 2)]
        for i, ((x, z), (w, d)) in enumerate(ponds[: 1 + (index - 8) // 4]):
            node = instance("Roadside/Water", name=f"Pond{i}", position=(x, -0.15, z))
            node["scale"] = [w, 1, d]
            nodes.append(node)
    if index >= 10:
        for i, (lane, x, z) in enumerate(_spots(rng, 1, keep_clear, (0.0,), spacing=40)):
            nodes.append(instance("Roadside/TollPlaza", name=f"TollPlaza{i}", position=(x, 0, z),
                                  rotation=_lane_rotation(lane)))
    if index >= 12:
        for i, (lane, x, z) in enumerate(_spots(rng, 1 + (index - 12) // 3, keep_clear,
                                                (-LANE_HALF - 1.5, LANE_HALF + 1.5), spacing=20)):
            nodes.append(instance("Roadside/PoliceOfficer", name=f"PoliceOfficer{i}", position=(x, 0, z),
                                  rotation=_lane_rotation(lane)))
    if index >= 14:
        for name, (cx, cz, hx, hz) in YARD_AREAS.items():
            # The volume reaches the lane beside the area, so the scenery is in before the truck sees it.
            node = instance("Roadside/Area", name=f"Area{name}", position=(cx, 4, cz - 30 if cz > 0 else cz + 30),
                            components=[comp("AreaScript", environmentStringToLoad=name,
                                             treesStringToLoad=TREES_PREFIX + name)])
            node["scale"] = [2 * hx + 20, 8, 2 * hz + 60]
            nodes.append(node)
    return nodes


def _roads():
    """The roads between neighbouring cities: (from, to) city indices."""
    out = []
    for i in range(len(CITIES)):
        row, col = divmod(i, 3)
        if col < 2:
            out.append((i, i + 1))
        if row < 2:
            out.append((i, i + 3))
    return out


# A city's area volume: its crossing and 80 m of each road into it, where the
# city's scenery comes in. Kept that small, and only for the cities a route
# comes near: every volume is tested against everything that lies in it each
# physics step (roads, blocks, traffic), so a larger or a needless one costs
# frame time (about 30 us a frame for two volumes of 260 m in a delivery).
AREA_SIZE = 160

# Where along a road (from its first city) its toll plaza stands: clear of
# the checkpoint a delivery puts halfway.
TOLL_ALONG = 0.35


def _open_world(index, keep_clear, route):
    if index == 0:
        return []
    nodes = []
    for a, b in _roads():
        (ax, _, az), (bx, _, bz) = city_position(a), city_position(b)
        x, z = ax + (bx - ax) * TOLL_ALONG, az + (bz - az) * TOLL_ALONG
        if not _clear(x, z, keep_clear):
            continue
        rotation = (0, 90, 0) if az == bz else (0, 0, 0)
        nodes.append(instance("Roadside/TollPlaza", name=f"TollPlaza_{CITIES[a]}_{CITIES[b]}", position=(x, 0, z),
                              rotation=rotation))
    for i, city in enumerate(CITIES):
        x, _, z = city_position(i)
        # Only the cities the route comes near stream (all of them when the route is not given).
        if route and all((x - rx) ** 2 + (z - rz) ** 2 > (AREA_SIZE / 2) ** 2 for rx, rz in route):
            continue
        node = instance("Roadside/Area", name=f"Area{city}", position=(x, 4, z),
                        components=[comp("AreaScript", environmentStringToLoad=city_area(city),
                                         treesStringToLoad=TREES_PREFIX + city_area(city))])
        node["scale"] = [AREA_SIZE, 8, AREA_SIZE]
        nodes.append(node)
    if len(route) >= 2:
        (x0, z0), (x1, z1) = route[-2], route[-1]
        x, z = x0 + (x1 - x0) * 0.55, z0 + (z1 - z0) * 0.55
        rotation = (0, 90, 0) if abs(x1 - x0) > abs(z1 - z0) else (0, 0, 0)
        nodes.append(instance("Roadside/PathSound", name="PathSound", position=(x, 0, z), rotation=rotation))
    return nodes


def level_hints(children):
    """keep_clear and route read from a level's nodes: the places of its points
    and volumes (camera points left out), and the start followed by the map
    points in order."""
    keep_clear, route = [], []

    def walk(nodes, placed_parent):
        for node in nodes:
            position = node.get("position")
            if node.get("name") == "MapPoints":
                route.extend((c["position"][0], c["position"][2]) for c in node.get("children", [])
                             if "position" in c)
                continue
            if position is not None and not placed_parent and not node.get("name", "").startswith("Cam"):
                keep_clear.append((position[0], position[2]))
            # Children of a placed node stand relative to it: the node's own place stands for them.
            walk(node.get("children", []), placed_parent or position is not None)

    walk(children, False)
    # The route's line starts where the truck does.
    start = [(n["position"][0], n["position"][2]) for n in children if n.get("name") == "StartPos" and "position" in n]
    return {"keep_clear": keep_clear, "route": start[:1] + route}


def roadside_children(mode, index, keep_clear=(), route=()):
    if mode == CAREER:
        return _career(index, keep_clear, route)
    if mode == OPEN_WORLD:
        return _open_world(index, keep_clear, route)
    raise ValueError(f"roadside_children: mode {mode!r} is neither {OPEN_WORLD} (Open World) nor {CAREER} (Career)")
