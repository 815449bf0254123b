"""The authored levels: 20 Career levels in the yard and 20 Open World levels
on the road grid between the cities.

Career levels cycle through every mission kind (parking, fuel, crane, wooden
load, forklift, tanker, fire, food, car carrier), each at least twice, and get
harder as they go: the approaches grow longer and turn more corners, and the
clock gets tighter. Open World level 0 only hitches the waiting trailer; the
others hitch it and deliver it to a city of `City` over checkpoints, over more
roads as the levels go on.

Every point lies on a lane of the yard or a road of the Open World (see
world.py). A level's map points are the route a driver follows from the start,
corner by corner, to each of its mission places in order.
"""
import math

from .effects import fire, water_jet
from .nodes import box, comp, instance, obj, point, ref
from .roadside import level_hints, roadside_children
from .world import CITIES, ROAD_WIDTH, city_position

BAY = "#F6E05E80"
MARK = "#48BB7860"
CAREER = 1
OPEN_WORLD = 0

# The truck's kingpin sits 2.2 m behind its origin: the hitching rig puts the
# truck that far ahead of the waiting trailer's kingpin.
KINGPIN_AHEAD = 2.2


# [SECTION] small builders

def look_rotation(frm, to):
    """Euler angles (degrees) of a camera at `frm` looking at `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return (round(pitch, 2), round(yaw, 2), 0)


def flight_around(index, spot, yaw):
    """A camera flight that swings in toward a place from behind and above."""
    rad = math.radians(yaw)
    back = (-math.sin(rad), 0, -math.cos(rad))
    side = (math.cos(rad), 0, -math.sin(rad))
    start = (spot[0] + 24 * side[0] + 18 * back[0], 16, spot[2] + 24 * side[2] + 18 * back[2])
    end = (spot[0] + 10 * side[0] + 12 * back[0], 6, spot[2] + 10 * side[2] + 12 * back[2])
    target = (spot[0], 1.5, spot[2])
    nodes = [point(f"CamStart{index}", start, look_rotation(start, target)),
             point(f"CamEnd{index}", end, look_rotation(end, target))]
    return nodes, {"startPos": ref(f"Flights/CamStart{index}"), "endPos": ref(f"Flights/CamEnd{index}")}


def flights(places):
    """The level's camera flights: entry 0 is the intro, then one per approach with a flight."""
    nodes, entries = [], []
    for i, (spot, yaw) in enumerate(places):
        n, e = flight_around(i, spot, yaw)
        nodes += n
        entries.append(e)
    return obj("Flights", children=nodes), entries


# Triggers that move the route marker on when the truck enters them.
ADVANCING_TAGS = {"CraneParking", "CheckPointParking", "FireExtinguishParking", "FoodParking", "RefuelTanker",
                  "CheckPoint", "PathSound"}


def passing_trigger():
    """Moves the route marker on as the truck passes a map point that is only
    driven through (a corner, the lane before a bay): without it the marker
    would stay on that point, behind the truck. Silent; it goes once passed."""
    return obj("PassTrigger", [comp("BoxCollider", size=[ROAD_WIDTH, 5, ROAD_WIDTH], center=[0, 2.5, 0],
                                    isTrigger=True), comp("PlayPathSound")], tag="PathSound")


def advancing_places(nodes):
    """(x, z) of every trigger under `nodes` that moves the route marker on."""
    places = []
    for node in nodes:
        if node.get("tag") in ADVANCING_TAGS and node.get("position") is not None:
            places.append((node["position"][0], node["position"][2]))
        places += advancing_places(node.get("children", []))
    return places


def map_points(points, children=None):
    """The route markers the line aims at, in order, and their controller. With
    the level's `children` given (Career, where the marker starts at entry 0),
    every point but the last that no trigger of the level moves the marker on
    from gets a passing trigger of its own."""
    advancing = advancing_places(children) if children is not None else None

    def passed_by_trigger(p):
        return any(math.hypot(p[0] - x, p[2] - z) < 12 for x, z in advancing)

    nodes = [point(f"MapPoint{i}", (p[0], 0, p[2]), components=[comp("MapPointsInstance")],
                   children=[passing_trigger()] if advancing is not None and i + 1 < len(points)
                   and not passed_by_trigger(p) else None)
             for i, p in enumerate(points)]
    controller = obj("MapPointsController", [comp("MapPointsController", mapPointslist=[
        ref(f"MapPoints/MapPoint{i}") for i in range(len(points))])])
    return obj("MapPoints", children=nodes + [controller])


def trigger(name, tag, position, size=(12, 4, 8), active=None, extra=None, yaw=0):
    return box(name, (position[0], 2, position[2]), size, BAY, trigger=True, tag=tag, active=active,
               rotation=(0, yaw, 0), extra=extra)


def marker(name, position, active=None):
    """A tall marker over a place the player drives to; drawn only."""
    return box(name, (position[0], 6, position[2]), (2, 12, 2), MARK, collider=False, active=active)


def stop(name, position, yaw):
    return point(name, (position[0], 0.6, position[2]), (0, yaw, 0))


def animator(name, parameter, kind, position, size, colour, mesh="Cube"):
    return box(name, position, size, colour, collider=False, mesh=mesh,
               extra=[comp("Animator", parameters=[{"name": parameter, "type": kind}])])


def level_root(name, info, children, mode, index):
    return obj(name, [comp("LevelInfo", **info)], children=children + roadside_children(mode, index, **level_hints(children)))


# [SECTION] Career: the yard's lanes
# Lanes (world.py): north z=60 and south z=-60 (x -130..130), west x=-120,
# east x=120 and middle x=0 (z -68..68), 16 m wide. Yaw 0 drives north (+z),
# 90 east, 180 south, 270 west.

def career_base(name, index, time, reward, start, start_yaw, route, places, objective, extra_info,
                children, message=None):
    """What every Career level has: the start, the route, the flights and the LevelInfo."""
    flight_nodes, flight_entries = flights([(start, start_yaw)] + places)
    info = dict(levelTime=time, levelReward=reward, levelType="Career", startingVehicleType="Truck",
                endCity=CITIES[index % len(CITIES)], objective=objective, startPos=ref("StartPos"),
                cameraAnimPositions=flight_entries)
    if message:
        info.update(showMsgAtStart=True, startingMsg=message)
    info.update(extra_info)
    return level_root(name, info, [stop("StartPos", start, start_yaw), flight_nodes, map_points(route, children)]
                      + children, CAREER, index)


def career_parking(name, index, time, reward, start, yaw, route, spot, spot_yaw, checkpoints=(), message=None):
    """Drive to the marked stop; the truck slides in, the camera flies round, done."""
    cps = []
    for i, p in enumerate(checkpoints):
        nxt = ref(f"CheckPoints/CheckPoint{i + 1}") if i + 1 < len(checkpoints) else None
        cps.append(trigger(f"CheckPoint{i}", "CheckPoint", p, (16, 4, 2) if yaw in (0, 180) else (2, 4, 16),
                           active=(i == 0), extra=[comp("CheckPointController", nextCheckPoint=nxt,
                                                        canShowMsg=(i == len(checkpoints) - 1),
                                                        msg="ALMOST THERE")]))
    children = [trigger("ParkingCareer", "ParkingCareer", spot, yaw=spot_yaw), stop("EndPos", spot, spot_yaw),
                point("CamPos", (spot[0] + 10, 12, spot[2] - 20), look_rotation((spot[0] + 10, 12, spot[2] - 20), spot))]
    info = dict(endPos=ref("EndPos"), camPos=ref("CamPos"))
    if cps:
        children.append(obj("CheckPoints", children=cps))
        info.update(levelTarget=len(cps), checkPoints=[ref(f"CheckPoints/CheckPoint{i}") for i in range(len(cps))])
    return career_base(name, index, time, reward, start, yaw, route, [(spot, spot_yaw)],
                       "Drive to the marked stop and park the truck.", info, children, message)


def career_fuel(name, index, time, reward, start, yaw, route, spot, spot_yaw):
    """Pull in at the pump; the attendant fills the truck."""
    cam = (spot[0] + 8, 5, spot[2] + 8)
    children = [trigger("FuelParking", "FuelParking", spot, yaw=spot_yaw), stop("EndPos", spot, spot_yaw),
                box("Pump", (spot[0] - 9, 1.5, spot[2]), (1.2, 3, 1.2), "#C53030", mesh="Meshes/FuelPump"),
                box("FuelNozzle", (spot[0] - 7.5, 1.8, spot[2]), (0.3, 0.3, 1.5), "#1A202C", collider=False,
                    active=False),
                animator("FuelWorker", "fill", "Bool", (spot[0] - 9, 0.9, spot[2] + 2), (0.6, 1.8, 0.6), "#2B6CB0"),
                point("CamPos", cam, look_rotation(cam, spot))]
    info = dict(endPos=ref("EndPos"), camPos=ref("CamPos"), fuelNozzle=ref("FuelNozzle"),
                fuelWorkerAnimator=ref("FuelWorker"))
    return career_base(name, index, time, reward, start, yaw, route, [(spot, spot_yaw)],
                       "Drive to the fuel pump and fill the tank.", info, children)


def career_crane(name, index, time, reward, start, yaw, route, crane, crane_yaw, bay, bay_yaw, load):
    """Under the crane, lower it, turn it over the truck, then drive the load to the bay."""
    cam = (crane[0] + 12, 14, crane[2] - 10)
    bay_size = (8, 3, 14) if bay_yaw in (0, 180) else (14, 3, 8)
    children = [trigger("CraneParking", "CraneParking", crane, yaw=crane_yaw),
                stop("CraneParkingPos", crane, crane_yaw),
                point("CraneCamPos", cam, look_rotation(cam, crane)),
                animator("Crane", "rotate", "Bool", (crane[0] - 12, 8, crane[2]), (2, 16, 2), "#D69E2E",
                         mesh="Meshes/Crane"),
                box("CranePickup", (crane[0] - 14, 1.2, crane[2] + 6), (2.4, 2.4, 5.8), "#2C7A7B",
                    mesh="Meshes/Container"),
                box("ParkingBay", (bay[0], 1.5, bay[2]), bay_size, BAY, trigger=True, tag="ParkingPoint",
                    active=False),
                obj("CheckPoints", children=[marker("CheckPoint0", crane), marker("CheckPoint1", bay, active=False)])]
    children[3]["components"][-1]["enabled"] = False  # the crane lowers when the button enables it
    info = dict(craneParkingPoint=ref("CraneParking"), craneParkingPos=ref("CraneParkingPos"),
                craneCamPos=ref("CraneCamPos"), craneAnimator=ref("Crane"), cranePickupObj=ref("CranePickup"),
                cranePickObj=load, parkingPoint=ref("ParkingBay"),
                checkPoints=[ref("CheckPoints/CheckPoint0"), ref("CheckPoints/CheckPoint1")])
    return career_base(name, index, time, reward, start, yaw, route, [(crane, crane_yaw)],
                       "Park under the crane, load the truck and take the load to the bay.", info, children)


def career_wooden(name, index, time, reward, start, yaw, route, spot, spot_yaw):
    """Bring the timber trailer to the yard's stop and unhitch it."""
    children = [trigger("WoodenParking", "WoodenParking", spot, yaw=spot_yaw), stop("EndPos", spot, spot_yaw)]
    info = dict(endPos=ref("EndPos"), trailerType="WoodenTrailer", enableTrailerAtStart=True)
    return career_base(name, index, time, reward, start, yaw, route, [],
                       "Bring the timber to the stop and unhitch the trailer.", info, children)


def career_forklift(name, index, time, reward, start, yaw, route, pick, pick_yaw, drop, drop_yaw, load):
    """Pick the load up with the forklift, drive it over and set it down."""
    children = [trigger("LifterUp", "LifterUp", pick, (8, 4, 6), yaw=pick_yaw), stop("VehiclePos1", pick, pick_yaw),
                trigger("LifterDown", "LifterDown", drop, (8, 4, 6), yaw=drop_yaw), stop("VehiclePos2", drop, drop_yaw),
                box("PickupBox", (pick[0] + 2.5 * math.sin(math.radians(pick_yaw)), 0.5,
                                  pick[2] + 2.5 * math.cos(math.radians(pick_yaw))), (1.0, 0.9, 1.0), "#B7791F",
                    collider=False)]
    info = dict(startingVehicleType="Forklifter", vehiclePos1=ref("VehiclePos1"), vehiclePos2=ref("VehiclePos2"),
                pickupBox=ref("PickupBox"), forkLifterPickObj=load)
    return career_base(name, index, time, reward, start, yaw, route, [(pick, pick_yaw), (drop, drop_yaw)],
                       "Lift the load with the forklift and set it down at the drop.", info, children)


def career_tanker(name, index, time, reward, start, yaw, route, spot, spot_yaw):
    """Take the tanker to the depot and refuel it."""
    children = [trigger("RefuelTanker", "RefuelTanker", spot, yaw=spot_yaw), stop("EndPos", spot, spot_yaw),
                obj("FuelParticle", [water_jet()],
                    position=(spot[0] - 4, 3, spot[2]), active=False)]
    info = dict(endPos=ref("EndPos"), fuelParticle=ref("FuelParticle"), trailerType="OilTanker",
                enableTrailerAtStart=True)
    return career_base(name, index, time, reward, start, yaw, route, [(spot, spot_yaw)],
                       "Take the tanker to the depot and refuel it.", info, children)


def career_targets(name, index, time, reward, start, yaw, route, targets, kind):
    """Fire or food: one stop per target, taken in order; the next shows when one is done."""
    tag = "FireExtinguishParking" if kind == "fire" else "FoodParking"
    triggers, stops, things = [], [], []
    for i, (p, p_yaw) in enumerate(targets):
        triggers.append(trigger(f"Target{i}", tag, p, yaw=p_yaw, active=(i == 0)))
        stops.append(stop(f"VehiclePosition{i}", p, p_yaw))
        side = (p[0] - 9 * math.cos(math.radians(p_yaw)), p[2] + 9 * math.sin(math.radians(p_yaw)))
        if kind == "fire":
            things.append(box(f"BurningCar{i}", (side[0], 0.8, side[1]), (1.9, 1.4, 4.2), "#4A5568",
                              children=[obj("Fire", [fire()])], mesh="Meshes/Car"))
        else:
            # The person walks from beside the road to 3 m from the truck's stop when the approach ends.
            walk_to = (side[0] + (p[0] - side[0]) * 2 / 3, 0, side[1] + (p[2] - side[1]) * 2 / 3)
            things.append(instance("Roadside/Beggar", name=f"Person{i}", position=(side[0], 0, side[1]),
                                   components=[comp("MoveBeggar", waypoints=ref(f"People/Path{i}"))]))
            things.append(obj(f"Path{i}", children=[point("Waypoint0", walk_to)]))
    children = [obj("Targets", children=triggers), obj("Stops", children=stops),
                obj("Fires" if kind == "fire" else "People", children=things)]
    info = dict(levelTarget=len(targets), checkPoints=[ref(f"Targets/Target{i}") for i in range(len(targets))],
                vehiclePositions=[ref(f"Stops/VehiclePosition{i}") for i in range(len(targets))])
    group = "Fires" if kind == "fire" else "People"
    if kind == "fire":
        info["fireExtinguishVehicles"] = [ref(f"{group}/BurningCar{i}") for i in range(len(targets))]
        objective = "Put out every burning car."
    else:
        info["beggars"] = [ref(f"{group}/Person{i}") for i in range(len(targets))]
        objective = "Hand out food to everyone waiting."
    return career_base(name, index, time, reward, start, yaw, route, list(targets), objective, info, children)


def career_carrier(name, index, time, reward, start, yaw, route, spot, spot_yaw, cars_side):
    """Stop the carrier, open the roof and drive three cars onto the decks."""
    rad = math.radians(spot_yaw)
    fwd = (math.sin(rad), math.cos(rad))
    side = (cars_side * math.cos(rad), -cars_side * math.sin(rad))

    def along(d, s, y=0.6):
        return (spot[0] + d * fwd[0] + s * side[0], y, spot[2] + d * fwd[1] + s * side[1])

    cam = along(-6, 14, 8)
    from .vehicles import loading_car
    cars, volumes, decks = [], [], []
    colours = ["#E53E3E", "#3182CE", "#38A169"]
    for i in range(3):
        last, second = i == 2, i == 1
        loader = comp("CarLoader", finalPos=ref(f"Decks/Deck{i}"), isLastCar=last, isSecondCar=second,
                      trailerAnimator=ref("CarCarrierDecks"),
                      nextVehicle=None if last else ref(f"Cars/Car{i + 1}"),
                      nextCollider=None if last else ref(f"DeckVolumes/DeckVolume{i + 1}"))
        car = loading_car(f"Car{i}", colours[i], loader, f"Cars/Car{i}")
        car["position"] = list(along(-10 - 4 * i, 16, 0.2))
        car["rotation"] = [0, spot_yaw, 0]
        cars.append(car)
        volumes.append(box(f"DeckVolume{i}", along(4 - 4 * i, 16, 1.5), (5, 3, 5), BAY, trigger=True,
                           tag="LoaderParking", active=(i == 0)))
        decks.append(point(f"Deck{i}", along(-5 - 4 * (i % 2), 0, 4.2 if i < 2 else 1.4), (0, spot_yaw, 0)))
    children = [trigger("CheckPointParking", "CheckPointParking", spot, (14, 4, 10), yaw=spot_yaw),
                point("CamPos", cam, look_rotation(cam, along(-4, 8, 1))),
                animator("CarCarrierDecks", "state", "Int", along(-6, 0, 4.6), (0.2, 0.2, 0.2), "#4A5568"),
                obj("Cars", children=cars), obj("DeckVolumes", children=volumes), obj("Decks", children=decks)]
    info = dict(camPos=ref("CamPos"), carLoaderAnimator=ref("CarCarrierDecks"), loadingCar=ref("Cars/Car0"),
                trailerType="CarLoader", enableTrailerAtStart=True)
    dock = along(-4, 16)
    return career_base(name, index, time, reward, start, yaw, route,
                       [(spot, spot_yaw), (dock, spot_yaw), (dock, spot_yaw)],
                       "Stop the car carrier at the loading dock and load all three cars.", info, children)


def career_levels():
    """The 20 Career levels, easiest first."""
    W, M, E, N, S = -120, 0, 120, 60, -60
    L = []
    L.append(career_parking("CareerLevel1", 0, 150, 120, (W, 0, -40), 0, [(W, 0, -5), (W, 0, 30)], (W, 0, 30), 0,
                            message="PARK IN THE YELLOW BAY"))
    L.append(career_parking("CareerLevel2", 1, 150, 200, (M, 0, -40), 0, [(M, 0, N), (60, 0, N)], (60, 0, N), 90,
                            checkpoints=[(M, 0, -10), (M, 0, 40)]))
    L.append(career_fuel("CareerLevel3", 2, 120, 220, (E, 0, -40), 0, [(E, 0, 30)], (E, 0, 30), 0))
    L.append(career_crane("CareerLevel4", 3, 180, 260, (W, 0, -40), 0, [(W, 0, 20), (W, 0, N), (-60, 0, N)],
                          (W, 0, 20), 0, (-60, 0, N), 90, "Container"))
    L.append(career_wooden("CareerLevel5", 4, 120, 280, (M, 0, -40), 0, [(M, 0, 35)], (M, 0, 35), 0))
    L.append(career_forklift("CareerLevel6", 5, 150, 300, (W, 0, -45), 0, [(W, 0, -10), (W, 0, 40)],
                             (W, 0, -10), 0, (W, 0, 40), 0, "Box"))
    L.append(career_tanker("CareerLevel7", 6, 120, 320, (E, 0, -40), 0, [(E, 0, 35)], (E, 0, 35), 0))
    L.append(career_targets("CareerLevel8", 7, 160, 340, (M, 0, -45), 0, [(M, 0, -5), (M, 0, 45)],
                            [((M, 0, -5), 0), ((M, 0, 45), 0)], "fire"))
    L.append(career_targets("CareerLevel9", 8, 150, 360, (W, 0, -45), 0, [(W, 0, -5), (W, 0, 45)],
                            [((W, 0, -5), 0), ((W, 0, 45), 0)], "food"))
    L.append(career_carrier("CareerLevel10", 9, 200, 400, (E, 0, -45), 0, [(E, 0, 15)], (E, 0, 15), 0, -1))
    L.append(career_parking("CareerLevel11", 10, 110, 420, (W, 0, -40), 0, [(W, 0, N), (E, 0, N), (E, 0, 0)],
                            (E, 0, 0), 180))
    L.append(career_fuel("CareerLevel12", 11, 100, 440, (M, 0, -40), 0, [(M, 0, N), (W, 0, N), (W, 0, 0)],
                         (W, 0, 0), 180))
    L.append(career_crane("CareerLevel13", 12, 160, 460, (E, 0, -40), 0, [(E, 0, N), (60, 0, N), (-60, 0, N)],
                          (60, 0, N), 270, (-60, 0, N), 270, "Bricks"))
    L.append(career_wooden("CareerLevel14", 13, 110, 480, (W, 0, 40), 180, [(W, 0, S), (60, 0, S)],
                           (60, 0, S), 90))
    L.append(career_forklift("CareerLevel15", 14, 140, 500, (M, 0, -50), 0, [(M, 0, -20), (M, 0, N), (60, 0, N)],
                             (M, 0, -20), 0, (60, 0, N), 90, "BurningCar"))
    L.append(career_tanker("CareerLevel16", 15, 100, 520, (W, 0, -40), 0, [(W, 0, N), (M, 0, N), (M, 0, 10)],
                           (M, 0, 10), 180))
    L.append(career_targets("CareerLevel17", 16, 170, 560, (E, 0, -45), 0,
                            [(E, 0, -5), (E, 0, 40), (E, 0, N), (60, 0, N)],
                            [((E, 0, -5), 0), ((E, 0, 40), 0), ((60, 0, N), 270)], "fire"))
    L.append(career_targets("CareerLevel18", 17, 150, 580, (M, 0, -50), 0,
                            [(M, 0, -10), (M, 0, 40), (M, 0, N), (-60, 0, N)],
                            [((M, 0, -10), 0), ((M, 0, 40), 0), ((-60, 0, N), 270)], "food"))
    L.append(career_carrier("CareerLevel19", 18, 180, 620, (W, 0, -40), 0, [(W, 0, N), (-60, 0, N)],
                            (-60, 0, N), 90, -1))
    L.append(career_crane("CareerLevel20", 19, 150, 700, (M, 0, -50), 0,
                          [(M, 0, 20), (M, 0, N), (E, 0, N), (E, 0, 0)], (M, 0, 20), 0, (E, 0, 0), 180,
                          "BurningCar"))
    return L


# [SECTION] Open World: the road grid

def unit(a, b):
    dx, dz = b[0] - a[0], b[2] - a[2]
    n = math.hypot(dx, dz)
    return (dx / n, 0, dz / n)


def yaw_of(u):
    return round(math.degrees(math.atan2(u[0], u[2])), 3) % 360


def grid_route(start, end):
    """City indices from start to end along the roads: along the row first, then the column."""
    path = [start]
    r, c = divmod(start, 3)
    er, ec = divmod(end, 3)
    while c != ec:
        c += 1 if ec > c else -1
        path.append(r * 3 + c)
    while r != er:
        r += 1 if er > r else -1
        path.append(r * 3 + c)
    return path


def hitch_rig(kingpin, yaw):
    """The hitching rig at the waiting trailer: child 0 carries the truck, child 1 the camera."""
    return obj("ConnectingAnim", [comp("Animator")], position=(kingpin[0], 0.8, kingpin[2]), rotation=(0, yaw, 0),
               active=False, children=[obj("TruckMount", position=(0, 0, KINGPIN_AHEAD)),
                                       obj("CameraMount", position=(8, 5, -12), rotation=(15, -30, 0))])


def open_world_level(index, start_city, end_city, time, reward):
    """Hitch the trailer waiting on the road out of the start city; on levels
    after 0, deliver it over the checkpoints to the bay before the end city."""
    cities = grid_route(start_city, end_city) if index else [start_city, start_city + 1]
    c0, c1 = city_position(cities[0]), city_position(cities[1])
    u = unit(c0, c1)
    out_yaw = yaw_of(u)
    kingpin = (c0[0] + 30 * u[0], 0, c0[2] + 30 * u[2])
    start = (c0[0] + 70 * u[0], 0.8, c0[2] + 70 * u[2])
    flight_nodes, flight_entries = flights([((start[0], 0, start[2]), (out_yaw + 180) % 360)])
    children = [point("StartPos", start, (0, (out_yaw + 180) % 360, 0)),
                point("TrailerPos", (kingpin[0], 0.8, kingpin[2]), (0, out_yaw, 0)),
                hitch_rig(kingpin, out_yaw), flight_nodes]
    route = [kingpin]
    info = dict(levelTime=time, levelReward=reward, levelType="OpenWorld", startingVehicleType="Truck",
                startCity=CITIES[cities[0]], endCity=CITIES[end_city], trailerType="Cargo",
                startPos=ref("StartPos"), trailerPos=ref("TrailerPos"), connectingAnimObj=ref("ConnectingAnim"),
                cameraAnimPositions=flight_entries)
    if index == 0:
        info["objective"] = "A trailer waits ahead of you. Drive up to it and attach it."
    else:
        info["objective"] = f"Attach the trailer and deliver it to {CITIES[end_city]}."
        # A checkpoint halfway along every road and at every city passed; the bay before the end city.
        checkpoints = []
        for a, b in zip(cities, cities[1:]):
            pa, pb = city_position(a), city_position(b)
            checkpoints.append(((pa[0] + pb[0]) / 2, 0, (pa[2] + pb[2]) / 2, unit(pa, pb)))
            if b != cities[-1]:
                checkpoints.append((pb[0], 0, pb[2], unit(pa, pb)))
        last_u = unit(city_position(cities[-2]), city_position(cities[-1]))
        end = city_position(cities[-1])
        bay = (end[0] - 60 * last_u[0], 0, end[2] - 60 * last_u[2])
        triggers = []
        for i, (x, _, z, d) in enumerate(checkpoints):
            size = (4, 4, ROAD_WIDTH) if abs(d[0]) > abs(d[2]) else (ROAD_WIDTH, 4, 4)
            triggers.append(box(f"PathTrigger{i}", (x, 2, z), size, "#48BB7840", trigger=True, tag="CheckPoint"))
        bay_size = (10, 3, ROAD_WIDTH) if abs(last_u[0]) > abs(last_u[2]) else (ROAD_WIDTH, 3, 10)
        children += [obj("PathTriggers", children=triggers, active=False),
                     box("ParkingBay", (bay[0], 1.5, bay[2]), bay_size, BAY, trigger=True, tag="ParkingPoint",
                         active=False),
                     stop("EndPos", bay, yaw_of(last_u))]
        info.update(pathTriggersObj=ref("PathTriggers"), parkingPoint=ref("ParkingBay"), endPos=ref("EndPos"))
        # The route line aims at entry 0 once the trailer is hitched and then
        # passes over entry 1 (Open World's map points start one ahead), so
        # both are the first checkpoint: the marker never names the trailer's
        # own place behind the truck.
        first = (checkpoints[0][0], 0, checkpoints[0][2])
        route = [first] + [(x, 0, z) for x, _, z, _ in checkpoints] + [bay]
    children.append(map_points(route))
    return level_root(f"OpenWorldLevel{index}", info, children, OPEN_WORLD, index)


# Start and end city per Open World level after 0: one road at first, then two,
# three and four roads, so the deliveries grow longer; every city is a destination.
OPEN_WORLD_TRIPS = [
    (0, 1), (1, 2), (3, 4), (4, 5), (6, 7),
    (0, 2), (2, 8), (3, 5), (6, 8), (1, 7), (5, 3),
    (0, 5), (2, 6), (3, 8), (6, 2), (8, 0),
    (0, 8), (2, 6), (6, 2),
]


def open_world_levels():
    levels = [open_world_level(0, 0, 1, 120, 100)]
    for i, (a, b) in enumerate(OPEN_WORLD_TRIPS, start=1):
        roads = len(grid_route(a, b)) - 1
        # About 45 s a road at a truck's cruising speed, with the slack shrinking level by level.
        time = int(60 + roads * 45 * (1.6 - 0.02 * i))
        levels.append(open_world_level(i, a, b, time, 250 + 50 * i))
    return levels


CAREER_LEVELS = [f"CareerLevel{i + 1}" for i in range(20)]
OPEN_WORLD_LEVELS = [f"OpenWorldLevel{i}" for i in range(20)]


def all_levels():
    out = {}
    for level in career_levels():
        out[f"Levels_Career/{level['name']}"] = level
    for level in open_world_levels():
        out[f"OpenWorldLevels/{level['name']}"] = level
    return out
