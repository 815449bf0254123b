"""Traffic content: the lane networks of both worlds (paths of lane nodes,
junctions with their light phases, lamp posts), the pavements pedestrians
walk, the traffic vehicle and pedestrian templates, and the spawner and
settings objects of the gameplay scene.

A network is first described as plain data (`Network`), snapped onto the roads
it runs along and checked (`check`), then written out as scene objects. The
checker is also the CI lane-network tool: tools/content/check_lanes.py runs it
over both worlds.
"""
import math

from .meshes import FAR_MESHES
from .nodes import box, comp, far_twin, lod_group, obj, ref, res

LAYER_NODES = 10        # lane-node trigger volumes, searched by the spawner
LAYER_TRAFFIC = 11      # traffic vehicles
LAYER_PEDESTRIANS = 12  # pedestrians
# What the driver's rays see: buildings and the player's truck (layer 0), the
# ground layer (roads, other trucks), traffic and pedestrians.
RAY_LAYERS = (1 << 0) | (1 << 8) | (1 << LAYER_TRAFFIC) | (1 << LAYER_PEDESTRIANS)
NODE_MASK = 1 << LAYER_NODES
PAVEMENT_AREA = 3                # navigation area of pavements; roads stay area 0 for the route line
PAVEMENT_MASK = 1 << PAVEMENT_AREA

NODE_HEIGHT = 1.0    # metres above the road: the spawner casts down from the node onto the road
LANE_END_GAP = 18.0  # metres from a junction's centre to its lane-end nodes
NODE_SPACING = 25.0
TWO_WAY_WIDTH = 3.5  # lane half-width: two-way traffic keeps 3 to 3.5 m right of the centreline, nose to tail
ONE_WAY_WIDTH = 2.0  # one-way traffic spreads -2 to 2 m about it
GREEN_SECONDS = 4.0  # Go per phase, one arrival at a time; each phase then shows Wait for 3 s


class NetworkError(Exception):
    pass


class Network:
    """Paths of lane nodes between junctions, as data.

    A path runs from junction `start` to junction `end` (either may be None
    for a path that starts or ends without one). Its nodes are dicts with a
    name and a position; `two_way` says whether traffic runs both ways.
    """

    def __init__(self, name, root):
        self.name = name
        self.root = root          # the scene path of the network's root object
        self.paths = {}           # path name -> dict(start, end, two_way, nodes)
        self.junctions = {}       # junction name -> dict(position, ways=[(path, which)], signal)

    def add_junction(self, name, position, signal=False):
        self.junctions[name] = {"position": position, "ways": [], "signal": signal, "phases": []}

    def add_path(self, name, start, end, a, b, two_way=True, join_start=True):
        """A straight path from point a to point b, nodes every NODE_SPACING,
        the first and last LANE_END_GAP from the junctions at its ends.

        join_start=False leaves a one-way path's arrival out of the end
        junction's lane ends: vehicles arrive by it but never leave by it."""
        ax, az = a
        bx, bz = b
        length = math.hypot(bx - ax, bz - az)
        ux, uz = (bx - ax) / length, (bz - az) / length
        first, last = LANE_END_GAP, length - LANE_END_GAP
        count = max(2, int(round((last - first) / NODE_SPACING)) + 1)
        nodes = []
        for i in range(count):
            d = first + (last - first) * i / (count - 1)
            nodes.append({"name": f"N{i:02d}", "position": (ax + ux * d, NODE_HEIGHT, az + uz * d)})
        if start:
            nodes[0]["name"] = "1"        # leaving `start`, vehicles follow the nextNode links
        if end:
            nodes[-1]["name"] = "2"       # leaving `end`, they follow the previousNode links
        self.paths[name] = {"start": start, "end": end, "two_way": two_way, "nodes": nodes,
                            "direction": (ux, uz)}
        if start:
            self.junctions[start]["ways"].append((name, 0))
        if end and (two_way or join_start):
            self.junctions[end]["ways"].append((name, -1))

    def lane_end(self, junction, index):
        path, which = self.junctions[junction]["ways"][index]
        return self.paths[path]["nodes"][which]

    def node_path(self, path, node):
        return f"{self.root}/Paths/{path}/{node['name']}"


# [SECTION] snapping and checks

def snap_to_roads(network, roads):
    """Moves every node onto the centreline of the road slab under it and to
    NODE_HEIGHT above its top. roads: (name, centre (x, z), size (sx, sz), top y)."""
    for path_name, path in network.paths.items():
        for node in path["nodes"]:
            x, _, z = node["position"]
            under = [r for r in roads if abs(x - r[1][0]) <= r[2][0] / 2 and abs(z - r[1][1]) <= r[2][1] / 2]
            if not under:
                raise NetworkError(f"{network.name}: node {path_name}/{node['name']} at ({x:.1f}, {z:.1f}) "
                                   f"lies on no road")
            name, (cx, cz), (sx, sz), top = under[0]
            if sx >= sz:
                z = cz          # a road along x: its centreline is z = cz
            else:
                x = cx
            node["position"] = (x, top + NODE_HEIGHT, z)


def check(network):
    """The checks the driver relies on; raises NetworkError naming the first problem."""
    problems = []
    for path_name, path in network.paths.items():
        nodes = path["nodes"]
        if len(nodes) < 2:
            problems.append(f"path {path_name} has fewer than two nodes")
        names = [n["name"] for n in nodes]
        if len(set(names)) != len(names):
            problems.append(f"path {path_name} names two nodes alike")
        if path["start"] and path["start"] not in network.junctions:
            problems.append(f"path {path_name}: missing neighbour: no junction {path['start']}")
        if path["end"] and path["end"] not in network.junctions:
            problems.append(f"path {path_name}: missing neighbour: no junction {path['end']}")
        if not path["start"] or not path["end"]:
            problems.append(f"path {path_name}: missing neighbour: it must start and end at junctions")
    for jname, junction in network.junctions.items():
        ways = junction["ways"]
        if not 2 <= len(ways) <= 4:
            problems.append(f"junction {jname} has {len(ways)} lane ends (2 to 4 needed: one is the arrival)")
        for k, (path_name, which) in enumerate(ways, start=1):
            node = network.paths[path_name]["nodes"][which]
            if not node["name"].isdigit():
                problems.append(f"junction {jname}: lane end {k} ({path_name}/{node['name']}) is not named by a "
                                f"whole number")
                continue
            leaves_by_next = int(node["name"]) < 2
            if leaves_by_next != (which == 0):
                problems.append(f"junction {jname}: lane end {k} ({path_name}/{node['name']}) would send vehicles "
                                f"the wrong way along its path")
            if not network.paths[path_name]["two_way"] and which != 0:
                problems.append(f"junction {jname}: lane end {k} ({path_name}) is a one-way arrival; vehicles "
                                f"arriving by another lane would leave by it against its direction")
        arriving = {k for k, _, _ in arrivals(network, jname)}
        for phase in junction["phases"]:
            if phase == 0 or phase >> len(ways):
                problems.append(f"junction {jname}: phase mask {phase} names no lane end or one it lacks")
            elif len([k for k in arriving if phase >> k & 1]) > 1:
                problems.append(f"junction {jname}: phase mask {phase} lets two arrivals go at once; their "
                                f"vehicles would cross in the junction")
    if problems:
        raise NetworkError(f"{network.name}: " + "; ".join(problems))


# [SECTION] scene objects

def node_object(network, path_name, path, index):
    nodes = path["nodes"]
    node = nodes[index]
    prev_ref = ref(network.node_path(path_name, nodes[index - 1])) if index > 0 else \
        ref(f"{network.root}/Junctions/{path['start']}")
    next_ref = ref(network.node_path(path_name, nodes[index + 1])) if index + 1 < len(nodes) else \
        ref(f"{network.root}/Junctions/{path['end']}")
    lane_end = index in (0, len(nodes) - 1)
    fields = dict(previousNode=prev_ref, nextNode=next_ref, canCreateVehicle=not lane_end,
                  widthDistance=TWO_WAY_WIDTH if path["two_way"] else ONE_WAY_WIDTH, parentPath=path_name,
                  firistNode=index == 0, lastNode=index == len(nodes) - 1)
    return obj(node["name"], [comp("BoxCollider", size=[2, 2, 2], isTrigger=True), comp("Node", **fields)],
               position=node["position"], layer=LAYER_NODES)


def arrivals(network, jname):
    """The lane ends of a junction that vehicles arrive by, as (k, path, which), k from 0."""
    out = []
    for k, (path_name, which) in enumerate(network.junctions[jname]["ways"]):
        if network.paths[path_name]["two_way"] or which != 0:
            out.append((k, path_name, which))
    return out


def phases_for(network, jname):
    """Each arrival gets a phase of its own: the drivers do not yield, so a
    vehicle turning left must never meet traffic coming the other way, nor a
    crossing stream one that goes straight on."""
    return [1 << k for k, _, _ in arrivals(network, jname)]


def lamp_post(name, scene_path, node_ref, position, facing):
    lamps = [("RedLight", 4.2, "#FF3030"), ("YellowLight", 3.7, "#FFD020"), ("GreenLight", 3.2, "#30FF60")]
    children = [box("Post", (0, 2, 0), (0.3, 4, 0.3), "#30343a", collider=False, mesh="Meshes/Post")]
    for lamp, y, colour in lamps:
        children.append(box(lamp, (0, y, 0.25), (0.45, 0.45, 0.2), colour, collider=False, active=False, glow=0.8))
    return obj(name, [comp("TrafficLight", currentNode=ref(node_ref), redLight=ref(f"{scene_path}/RedLight"),
                           yellowLight=ref(f"{scene_path}/YellowLight"), greenLight=ref(f"{scene_path}/GreenLight"))],
               position=position, rotation=(0, facing, 0), children=children)


def network_objects(network, zone):
    """The network's root: paths, junctions and lamps, with its TrafficZone."""
    paths = []
    for path_name, path in network.paths.items():
        nodes = [node_object(network, path_name, path, i) for i in range(len(path["nodes"]))]
        paths.append(obj(path_name, [comp("VehiclePath")], children=nodes))
    junctions, lamps = [], []
    for jname, junction in network.junctions.items():
        ways = junction["ways"]
        fields = {"ways": len(ways)}
        for k, (path_name, which) in enumerate(ways, start=1):
            node = network.paths[path_name]["nodes"][which]
            fields[f"way{k}"] = ref(network.node_path(path_name, node))
            fields[f"way{k}Mode"] = 1 if network.paths[path_name]["two_way"] else 0
        for k in range(len(ways) + 1, 5):
            fields[f"way{k}Mode"] = 0
        if junction["signal"]:
            phases = junction["phases"]
            fields.update(TCActive=True, TrafficWays=len(phases), trafficNumbers=phases, TrafficTime=GREEN_SECONDS)
            jx, _, jz = junction["position"]
            for k, (path_name, which) in enumerate(ways, start=1):
                path = network.paths[path_name]
                if not path["two_way"] and which == 0:
                    continue   # a one-way departure: nobody waits there
                node = path["nodes"][which]
                nx, _, nz = node["position"]
                # Arrivals drive from the node towards the junction; the post stands on their right.
                dx, dz = jx - nx, jz - nz
                d = math.hypot(dx, dz)
                dx, dz = dx / d, dz / d
                rx, rz = dz, -dx
                facing = math.degrees(math.atan2(-dx, -dz))
                lamp = f"Lamp_{jname}_{k}"
                lamps.append(lamp_post(lamp, f"{network.root}/Lamps/{lamp}", network.node_path(path_name, node),
                                       (nx + rx * 8.5, 0, nz + rz * 8.5), facing))
        junctions.append(obj(jname, [comp("WaysControl", **fields)], position=junction["position"]))
    return obj(network.root.split("/")[-1], [comp("TrafficZone", **zone)], children=[
        obj("Paths", children=paths), obj("Junctions", children=junctions), obj("Lamps", children=lamps)])


def pavement(name, centre, size, top=0.15):
    """A kerbed pavement strip marked as pavement for the navigation mesh."""
    cx, cz = centre
    sx, sz = size
    return box(name, (cx, top - 0.1, cz), (sx, 0.2, sz), "#8d8a84", pattern="concrete",
               extra=[comp("NavMeshArea", area=PAVEMENT_AREA)])


def pavements_along(prefix, centre, arms, road_width, start, end, width=3.0):
    """Strips on both sides of each arm of a crossing, from `start` to `end` metres out."""
    cx, cz = centre
    off = road_width / 2 + 0.5 + width / 2
    mid, length = (start + end) / 2, end - start
    out = []
    for arm in arms:
        ux, uz = {"E": (1, 0), "W": (-1, 0), "N": (0, 1), "S": (0, -1)}[arm]
        for side in (1, -1):
            if ux:
                out.append(pavement(f"{prefix}Pavement{arm}{side:+d}", (cx + ux * mid, cz + side * off),
                                    (length, width)))
            else:
                out.append(pavement(f"{prefix}Pavement{arm}{side:+d}", (cx + side * off, cz + uz * mid),
                                    (width, length)))
    return out


# [SECTION] the two worlds

def open_world_network(cities, city_position, road_width):
    net = Network("Open World", "env/Traffic")
    for i, city in enumerate(cities):
        x, _, z = city_position(i)
        net.add_junction(f"J_{city}", (x, NODE_HEIGHT, z), signal=False)
    roads = []
    for i, city in enumerate(cities):
        row, col = divmod(i, 3)
        ax, _, az = city_position(i)
        for j, ok in ((i + 1, col < 2), (i + 3, row < 2)):
            if not ok:
                continue
            bx, _, bz = city_position(j)
            name = f"Road_{city}_{cities[j]}"
            net.add_path(name, f"J_{city}", f"J_{cities[j]}", (ax, az), (bx, bz), two_way=True)
            length = abs(bx - ax) + abs(bz - az) + road_width
            size = (length, road_width) if abs(bx - ax) > abs(bz - az) else (road_width, length)
            roads.append((name, ((ax + bx) / 2, (az + bz) / 2), size, 0.1))
    for jname, junction in net.junctions.items():
        junction["signal"] = len(junction["ways"]) >= 3
        if junction["signal"]:
            junction["phases"] = phases_for(net, jname)
    snap_to_roads(net, roads)
    check(net)
    return net


def career_network():
    net = Network("Career", "Yard/Traffic")
    corners = {"J_NW": (-120, 60), "J_NE": (120, 60), "J_SW": (-120, -60), "J_SE": (120, -60)}
    for name, (x, z) in corners.items():
        net.add_junction(name, (x, NODE_HEIGHT, z))
    net.add_junction("J_N", (0, NODE_HEIGHT, 60), signal=True)
    net.add_junction("J_S", (0, NODE_HEIGHT, -60))
    net.add_path("NorthWest", "J_NW", "J_N", (-120, 60), (0, 60))
    net.add_path("NorthEast", "J_N", "J_NE", (0, 60), (120, 60))
    net.add_path("SouthWest", "J_SW", "J_S", (-120, -60), (0, -60))
    net.add_path("SouthEast", "J_S", "J_SE", (0, -60), (120, -60))
    net.add_path("West", "J_SW", "J_NW", (-120, -60), (-120, 60))
    net.add_path("East", "J_SE", "J_NE", (120, -60), (120, 60))
    # The middle lane is one-way, north to south: vehicles arrive at J_S by it
    # and leave J_S by the south lanes only.
    net.add_path("Middle", "J_N", "J_S", (0, 60), (0, -60), two_way=False, join_start=False)
    # Phases at J_N: arrivals from the west, then from the east (the middle lane only leaves).
    net.junctions["J_N"]["phases"] = phases_for(net, "J_N")
    roads = [
        ("LaneNorth", (0, 60), (260, 16), 0.1), ("LaneSouth", (0, -60), (260, 16), 0.1),
        ("LaneWest", (-120, 0), (16, 136), 0.1), ("LaneEast", (120, 0), (16, 136), 0.1),
        ("LaneMiddle", (0, 0), (16, 136), 0.1),
    ]
    snap_to_roads(net, roads)
    check(net)
    return net


OPEN_WORLD_ZONE = dict(areaRadiusToGenerateVehicleTraffic=300, vehicleTrafficRangeMinDistance=200,
                       vehicleTrafficRangeMaxDistance=250, areaRadiusToGenerateHumanTraffic=200,
                       areaRadiusToDisableTraffic=250)
# The yard is 300 m across: vehicles join 70 to 150 m away, out of the way of the bays.
CAREER_ZONE = dict(areaRadiusToGenerateVehicleTraffic=200, vehicleTrafficRangeMinDistance=70,
                   vehicleTrafficRangeMaxDistance=150, areaRadiusToGenerateHumanTraffic=120,
                   areaRadiusToDisableTraffic=160)


def open_world_traffic(cities, city_position, road_width):
    """The Open World's lane network and the pavements of its cities (children of `env`)."""
    net = open_world_network(cities, city_position, road_width)
    pavements = []
    for i, city in enumerate(cities):
        arms = []
        for path_name, which in net.junctions[f"J_{city}"]["ways"]:
            ux, uz = net.paths[path_name]["direction"]
            sign = 1 if which == 0 else -1
            ux, uz = ux * sign, uz * sign
            arms.append("E" if ux > 0.5 else "W" if ux < -0.5 else "N" if uz > 0.5 else "S")
        x, _, z = city_position(i)
        pavements += pavements_along(city, (x, z), arms, road_width, 14, 120)
    return [network_objects(net, OPEN_WORLD_ZONE), obj("Pavements", children=pavements)]


def career_traffic():
    """The yard's lane network and pavements (children of the yard)."""
    net = career_network()
    pavements = [
        pavement("PavementNorthA", (-60, 50), (90, 3)), pavement("PavementNorthB", (60, 50), (90, 3)),
        pavement("PavementSouthA", (-60, -50), (90, 3)), pavement("PavementSouthB", (60, -50), (90, 3)),
        pavement("PavementMiddleW", (-10, 0), (3, 90)), pavement("PavementMiddleE", (10, 0), (3, 90)),
        pavement("PavementWest", (-110, 0), (3, 90)), pavement("PavementEast", (110, 0), (3, 90)),
    ]
    return [network_objects(net, CAREER_ZONE), obj("Pavements", children=pavements)]


# [SECTION] templates and the gameplay scene's objects

CARS = [
    # name, body colour, length, width, cruise (x 50 = throttle), top speed km/h
    ("Sedan", "#3182CE", 4.4, 1.9, 22, 60),
    ("Hatchback", "#E53E3E", 3.9, 1.8, 24, 60),
    ("Van", "#EDF2F7", 5.0, 2.0, 20, 55),
    ("Taxi", "#ECC94B", 4.5, 1.9, 23, 60),
]
WALKERS = [("Walker1", "#2C5282", "#F6AD55"), ("Walker2", "#9B2C2C", "#C05621"), ("Walker3", "#276749", "#744210")]


CAR_WHEELS = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


def traffic_car(name, colour, length, width, cruise, top_speed):
    """Origin 0.5 m above the road, as the spawner places it. Templates are
    saved inactive: the pool keeps them idle until the spawner places them."""
    half = length / 2
    return obj(name, [
        comp("Rigidbody", useGravity=False, mass=1200, angularDrag=0,
             constraints=["FreezePositionY", "FreezeRotationX", "FreezeRotationZ"]),
        comp("AIVehicle", vehicleStatus="AI", forwardSpeed=cruise, steerSpeed=2, nextNodeDistance=6,
             rayCastLentgh=1.5, rayCastBackLentgh=2, rayCastAngle=1, raycastPoint=ref("RaycastPoint"),
             rearRaycastPoint=ref("RearRaycastPoint"),
             layerMask=RAY_LAYERS, horn=ref("Horn")),
        comp("TrafficCarBody", topSpeed=top_speed, reverseSpeed=6, coastDeceleration=8),
        comp("DestroyTrafficObject", myRoot=ref("."), myBody=ref("Body"), vehicle=True),
        lod_group(length, ["Body"] + [f"{w}" for w in CAR_WHEELS], ["Body/Far"] + [f"{w}/Far" for w in CAR_WHEELS]),
    ], tag="TrafficCar", layer=LAYER_TRAFFIC, active=False, children=[
        # The hull is what strikes pedestrians; the cabin marks the spot as taken.
        obj("Hull", [comp("BoxCollider", center=[0, 0.2, 0], size=[width, 0.8, length])], tag="Vehicle",
            layer=LAYER_TRAFFIC),
        obj("Cabin", [comp("BoxCollider", center=[0, 0.85, -0.2], size=[width - 0.2, 0.6, length * 0.5])],
            tag="TrafficCar", layer=LAYER_TRAFFIC),
        # The car mesh has its own cabin and glass over the body's height.
        far_twin(box("Body", (0, 0.45, 0), (width, 1.3, length), colour, collider=False, mesh="Meshes/Car"),
                 FAR_MESHES["Meshes/Car"]),
        box("CabinBody", (0, 0.85, -0.2), (width - 0.2, 0.6, length * 0.5), "#1A202C", collider=False, visible=False),
        far_twin(box("WheelFL", (-width / 2, -0.2, half - 0.8), (0.3, 0.6, 0.6), "#111111", collider=False, mesh="Meshes/Tyre"), FAR_MESHES["Meshes/Tyre"]),
        far_twin(box("WheelFR", (width / 2, -0.2, half - 0.8), (0.3, 0.6, 0.6), "#111111", collider=False, mesh="Meshes/Tyre"), FAR_MESHES["Meshes/Tyre"]),
        far_twin(box("WheelRL", (-width / 2, -0.2, -half + 0.8), (0.3, 0.6, 0.6), "#111111", collider=False,
            mesh="Meshes/Tyre"), FAR_MESHES["Meshes/Tyre"]),
        far_twin(box("WheelRR", (width / 2, -0.2, -half + 0.8), (0.3, 0.6, 0.6), "#111111", collider=False,
            mesh="Meshes/Tyre"), FAR_MESHES["Meshes/Tyre"]),
        # The sensor rays run 1 m above the road, where they meet a car's hull
        # (up to 1.1 m) and the truck's chassis (from 0.9 m); lower, they passed
        # under the truck and a car drove into its side at full speed.
        obj("RaycastPoint", position=(0, 0.5, half + 0.3)),
        obj("RearRaycastPoint", position=(0, 0.5, -half - 0.3)),
        obj("Horn", [comp("AudioSource", clip=res("Sounds/Beep"), playOnAwake=False, volume=0.4)]),
    ])


def walker(name, clothes, skin):
    limbs = [
        ("Torso", (0, 1.15, 0), (0.5, 0.7, 0.3), clothes, "Meshes/PersonBody"),
        ("Head", (0, 1.7, 0), (0.3, 0.3, 0.3), skin, "Cube"),
        ("LegL", (-0.13, 0.4, 0), (0.2, 0.8, 0.2), "#2D3748", "Cube"),
        ("LegR", (0.13, 0.4, 0), (0.2, 0.8, 0.2), "#2D3748", "Cube"),
    ]
    ragdoll = []
    for limb_name, position, size, colour, mesh in limbs:
        node = box(limb_name, position, size, colour, mesh=mesh)
        # Limb colliders are off until the pedestrian dies.
        for c in node["components"]:
            if c["type"] == "BoxCollider":
                c["enabled"] = False
        node["layer"] = LAYER_PEDESTRIANS
        ragdoll.append(node)
    return obj(name, [
        comp("Rigidbody", mass=70, drag=1, angularDrag=1, useGravity=False, constraints="FreezeRotation"),
        comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        comp("Animator", states=["Walk"], parameters=[{"name": "Forward", "type": "Float"}]),
        comp("AudioSource", playOnAwake=False),
        # Off until its AICharacterControl puts it in the crowd near the player.
        comp("NavMeshAgent", enabled=False, speed=1.4, acceleration=4, radius=0.35, height=1.8,
             stoppingDistance=0.3, areaMask=PAVEMENT_MASK),
        comp("ThirdPersonCharacter"),
        comp("DestroyTrafficObject", myRoot=ref("."), myBody=ref("Ragdoll/Torso"), human=True),
        comp("AICharacterControl", playerRoot=ref("Ragdoll"), deathSoundClips=[res("Sounds/Hit")]),
    ], tag="Human", layer=LAYER_PEDESTRIANS, active=False, children=[
        obj("Ragdoll", [comp("Rigidbody", isKinematic=True, mass=60, centerOfMass=[0, 1.0, 0])], layer=LAYER_PEDESTRIANS, children=ragdoll),
    ])


def traffic_resources():
    out = {f"TrafficCars/{c[0]}": traffic_car(*c) for c in CARS}
    for w in WALKERS:
        out[f"Pedestrians/{w[0]}"] = walker(*w)
    return out


def gameplay_objects():
    """The traffic settings and the spawner, which the level controller enables."""
    settings = obj("AIContoller", [comp("AIContoller", maxVehicles=15, maxHumans=10,
                                        vehiclesTemplates=[res(f"TrafficCars/{c[0]}") for c in CARS],
                                        humansTemplates=[res(f"Pedestrians/{w[0]}") for w in WALKERS])])
    # CreateAI comes first: the level controller enables the first component of its createAI object.
    spawner = obj("TrafficSpawner", [comp("CreateAI", enabled=False, nodeMask=NODE_MASK), comp("FollowPlayer")])
    return [settings, spawner]


def game_manager_fields():
    return {"createAI": ref("TrafficSpawner")}
