"""The player's vehicles (four trucks and the forklift), the five stand-alone
trailers and the cars the car carrier loads."""
from .effects import dust, exhaust, fire, water_jet
from .meshes import FAR_MESHES
from .nodes import comp, far_twin, lod_group, obj, res

TRUCKS = [
    # name, body colour, mass kg, top speed km/h, wheelbase scale
    ("Truck1", "#C53030", 9000, 95, 1.0),
    ("Truck2", "#2B6CB0", 10000, 90, 1.05),
    ("Truck3", "#D69E2E", 11000, 85, 1.1),
    ("Truck4", "#2F855A", 12000, 80, 1.15),
]
TRAILERS = [
    ("OilTankerTrailer", "#A0AEC0"),
    ("CargoTrailer", "#744210"),
    ("CarLoaderTrailer", "#4A5568"),
    ("LoaderTrailer", "#9C4221"),
    ("WoodenTrailer", "#8B5A2B"),
]


def visual(name, position, size, colour, mesh="Cube"):
    """A drawn part: a mesh made in the unit box, stretched to `size` metres."""
    return obj(name, [comp("MeshRenderer", mesh=mesh, material={"color": colour})],
               position=position, scale=list(size))


def with_far_tyre(wheel_node):
    far_twin(wheel_node["children"][0], FAR_MESHES["Meshes/Tyre"])
    return wheel_node


def wheel(name, position, steer=False, drive=False, handbrake=False, radius=0.5):
    fields = {"radius": radius}
    if steer:
        fields["steer"] = True
    if drive:
        fields["drive"] = True
    if handbrake:
        fields["handbrake"] = True
    return obj(name, [comp("VehicleWheel", **fields)], position=position,
               children=[visual("Tyre", (0, 0, 0), (0.5, 2 * radius, 2 * radius), "#1A202C", "Meshes/Tyre")])


def camera_rig():
    """The intro camera rig: the welcome tour moves the camera through its three shots."""
    return obj("CamAnimObj", [comp("Animator", parameters=[{"name": "count", "type": "Int"}])],
               position=(6, 4, 10), rotation=(15, -150, 0), active=False,
               children=[obj("Shot1", position=(0, 0, 0)), obj("Shot2", position=(-12, 0, 0)),
                         obj("Shot3", position=(-6, 6, -20))])


# The trailer models a truck carries, by M_CarController field; `trailer` is
# the resource's own (cargo and car carrier levels keep it).
TRUCK_TRAILERS = [
    ("trailer", "CargoTrailer", "#744210"),
    ("oilTankerTrailer", "OilTanker", "#A0AEC0"),
    ("loaderTrailer", "LoaderTrailer", "#9C4221"),
    ("transportTrailer", "TransportTrailer", "#4A5568"),
    ("woodenTrailer", "WoodenTrailer", "#8B5A2B"),
    ("foodTrailer", "FoodTrailer", "#DD6B20"),
]


# The body mesh of each kind of trailer, by model or resource name.
TRAILER_MESHES = {
    "OilTanker": "Meshes/Tank", "OilTankerTrailer": "Meshes/Tank", "CargoTrailer": "Meshes/CargoBox",
    "TransportTrailer": "Meshes/CarDecks", "CarLoaderTrailer": "Meshes/CarDecks", "LoaderTrailer": "Meshes/Flatbed",
    "WoodenTrailer": "Meshes/LogBed", "FoodTrailer": "Meshes/FoodBox",
}


TRAILER_WHEELS = [("WheelL1", (-1.0, 0.5, -7.0)), ("WheelR1", (1.0, 0.5, -7.0)),
                  ("WheelL2", (-1.0, 0.5, -8.2)), ("WheelR2", (1.0, 0.5, -8.2))]


def tyre_levels(wheels, prefix=""):
    """The near and far renderer paths of a set of wheels' tyres."""
    return [f"{prefix}{w}/Tyre" for w in wheels], [f"{prefix}{w}/Tyre/Far" for w in wheels]


def trailer_model(name, colour, kingpin_z):
    """A trailer model on the truck, hidden until chosen; its origin is the kingpin at the hitch.
    Under its bed (1.2 m up) the underrun guard closes the sides and the rear down to 0.55 m: a
    traffic car's sensor rays, 1 m up, see it, and no car slides under the bed and lifts
    the trailer over on its side."""
    return obj(name, [
        comp("Rigidbody", mass=6000, drag=0.01, angularDrag=0.5, centerOfMass=[0, 1.5, -4.5]),
        comp("BoxCollider", center=[0, 2.0, -4.0], size=[2.4, 1.6, 10.0]),
        comp("Trailer"),
    ], position=(0, 0, kingpin_z), active=False, children=[
        visual("Box", (0, 2.3, -4.0), (2.5, 2.4, 10.2), colour, TRAILER_MESHES[name]),
        obj("UnderrunGuard", [comp("BoxCollider", size=[2.4, 0.65, 10.0])], position=(0, 0.875, -4.0)),
    ] + [with_far_tyre(wheel(w, p)) for w, p in TRAILER_WHEELS])


def hidden(name, position, size, colour, children=None, mesh="Cube"):
    node = visual(name, position, size, colour, mesh)
    node["active"] = False
    if children:
        node["children"] = children
    return node


def truck_parts(length):
    """What every truck carries for its missions: the loads on its bed, the
    fire truck's water jet, the food box, the arrow and the camera occluder."""
    return [
        hidden("ContainerObj", (0, 2.9, -1.2), (2.4, 2.4, 5.8), "#2C7A7B", mesh="Meshes/Container"),
        hidden("BricksObj", (0, 2.1, -1.2), (2.2, 0.9, 4.0), "#9B2C2C", mesh="Meshes/BrickStack"),
        hidden("BurningCarObj", (0, 2.3, -1.2), (1.9, 1.4, 4.2), "#4A5568",
               children=[obj("Fire", [fire()], position=(0, 1, 0))], mesh="Meshes/Car"),
        hidden("FoodBox", (1.6, 1.8, 0), (0.8, 0.6, 0.8), "#F6AD55", mesh="Meshes/FoodBox"),
        obj("WaterStreamPS", [water_jet()], position=(0, 3.5, 0.5 * length), rotation=(60, 0, 0), active=False),
        obj("Exhaust", [exhaust()], position=(1.0, 3.6, 0.5 * length - 2.6)),
        obj("CameraOccluder", position=(0, 4, -0.5 * length), active=False),
        obj("Arrow", position=(0, 6, 0), children=[visual("ArrowHead", (0, 0, 1), (0.6, 0.3, 2.0), "#F6E05E")]),
    ]


def car_controller(trailer_fields, tyres, forks=None):
    fields = dict(
        containerObj={"ref": "ContainerObj"}, bricksObj={"ref": "BricksObj"},
        burningCarObj={"ref": "BurningCarObj"}, foodBox={"ref": "FoodBox"},
        waterStreamPS={"ref": "WaterStreamPS"}, cameraOccluder={"ref": "CameraOccluder"},
        camAnimObj={"ref": "CamAnimObj"}, arrow={"ref": "Arrow"}, maxHealth=3,
        tyres=[{"ref": t} for t in tyres],
    )
    fields.update(trailer_fields)
    if forks:
        fields.update(forks)
    return comp("M_CarController", **fields)


def truck_sound(gears=(12, 24, 38, 55, 72, 95)):
    """The engine loop (pitch and volume by engine speed) on the first source;
    gear clunks, the air brake and impacts on the second."""
    return [comp("AudioSource", playOnAwake=False, loop=True, volume=0.8),
            comp("AudioSource", playOnAwake=False, volume=0.8),
            comp("TruckSound", engineClip=res("Sounds/EngineLoop"), gearClip=res("Sounds/GearShift"),
                 brakeClip=res("Sounds/AirBrake"), impactClip=res("Sounds/Impact"), gearTopSpeeds=list(gears))]


TRUCK_WHEELS = ["WheelFL", "WheelFR", "WheelML", "WheelMR", "WheelRL", "WheelRR"]


def truck(name, colour, mass, top_speed, k):
    front, middle, rear = 2.4 * k, -1.6 * k, -2.8 * k
    kingpin = rear + 0.6
    trailers = [trailer_model(model, tint, kingpin) for _, model, tint in TRUCK_TRAILERS]
    trailer_fields = {field: {"ref": model} for field, model, _ in TRUCK_TRAILERS}
    trailer_wheels = [w for w, _ in TRAILER_WHEELS]
    trailer_tyres = ([p for _, model, _ in TRUCK_TRAILERS for p in tyre_levels(trailer_wheels, f"{model}/")[0]],
                     [p for _, model, _ in TRUCK_TRAILERS for p in tyre_levels(trailer_wheels, f"{model}/")[1]])
    return obj(name, [
        comp("Rigidbody", drag=0.01, angularDrag=0.5, centerOfMass=[0, 0.9, 0.3]),
        comp("BoxCollider", center=[0, 1.5, 0], size=[2.4, 1.2, 7.0 * k]),
        comp("CarController", mass=mass, topSpeed=top_speed, maxReverseSpeed=15),
        comp("TrailerHitch", anchor=[0, 1.3, kingpin], connectedAnchor=[0, 1.3, 0]),
        comp("PlayerCarInput"),
        car_controller(trailer_fields, [f"{w}/Tyre" for w in TRUCK_WHEELS]),
        *truck_sound(),
        # Far off (the showroom's back row, a truck seen across the map) the cab and tyres drop detail.
        lod_group(7.0 * k + 1.0, ["CabBody", "Chassis"] + tyre_levels(TRUCK_WHEELS)[0] + trailer_tyres[0],
                  ["CabBody/Far", "Chassis"] + tyre_levels(TRUCK_WHEELS)[1] + trailer_tyres[1]),
    ], tag="Player", children=[
        obj("Cab", [comp("BoxCollider", size=[2.4, 1.2, 2.0])], position=(0, 2.7, front)),
        far_twin(visual("CabBody", (0, 2.5, front), (2.5, 2.0, 2.2), colour, "Meshes/TruckCab"),
                 FAR_MESHES["Meshes/TruckCab"]),
        visual("Chassis", (0, 1.4, -0.3), (2.3, 0.6, 7.0 * k), "#2D3748", "Meshes/Chassis"),
        with_far_tyre(wheel("WheelFL", (-1.0, 0.5, front), steer=True)),
        with_far_tyre(wheel("WheelFR", (1.0, 0.5, front), steer=True)),
        with_far_tyre(wheel("WheelML", (-1.0, 0.5, middle), drive=True, handbrake=True)),
        with_far_tyre(wheel("WheelMR", (1.0, 0.5, middle), drive=True, handbrake=True)),
        with_far_tyre(wheel("WheelRL", (-1.0, 0.5, rear), drive=True, handbrake=True)),
        with_far_tyre(wheel("WheelRR", (1.0, 0.5, rear), drive=True, handbrake=True)),
        # Behind the rear driven wheels, thrown back and up.
        obj("DustL", dust(), position=(-1.0, 0.15, rear - 0.6), rotation=(-60, 0, 0)),
        obj("DustR", dust(), position=(1.0, 0.15, rear - 0.6), rotation=(-60, 0, 0)),
        camera_rig(),
    ] + truck_parts(7.0 * k) + trailers)


FORK_DOWN = (0, 0.3, 1.9)
FORK_UP = (0, 2.2, 1.9)


def forklifter():
    forks = dict(lifterObj={"ref": "Forks"}, lifterUpPos={"ref": "ForksUp"}, lifterDownPos={"ref": "ForksDown"},
                 forklifterBox={"ref": "Forks/ForklifterBox"}, forklifterCar={"ref": "Forks/ForklifterCar"})
    return obj("ForkLifter", [
        comp("Rigidbody", drag=0.05, angularDrag=0.8, centerOfMass=[0, 0.6, -0.3]),
        comp("BoxCollider", center=[0, 1.0, 0], size=[1.4, 1.2, 2.6]),
        comp("CarController", mass=4000, topSpeed=25, maxReverseSpeed=10, maxSteerAngle=40),
        comp("PlayerCarInput"),
        car_controller({}, [f"{w}/Tyre" for w in ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]], forks),
        *truck_sound(gears=(8, 16, 25)),
    ], tag="Player", children=[
        visual("Body", (0, 1.0, 0), (1.4, 1.2, 2.6), "#D69E2E", "Meshes/ForkliftBody"),
        visual("Mast", (0, 1.8, 1.4), (1.0, 3.0, 0.2), "#2D3748", "Meshes/Mast"),
        obj("Forks", position=FORK_DOWN, children=[
            visual("Blades", (0, 0, 0), (1.0, 0.08, 1.2), "#718096", "Meshes/ForkBlades"),
            hidden("ForklifterBox", (0, 0.5, 0.2), (1.0, 0.9, 1.0), "#B7791F"),
            hidden("ForklifterCar", (0, 0.6, 0.4), (1.6, 1.1, 3.4), "#4A5568",
                   children=[obj("Fire", [fire()])], mesh="Meshes/Car"),
        ]),
        # The forks' two end points, up and down.
        obj("ForksUp", position=FORK_UP),
        obj("ForksDown", position=FORK_DOWN),
        # The vehicle package turns every steered wheel the same way, so steered
        # rear wheels would turn the forklift against the player's steering.
        wheel("WheelFL", (-0.6, 0.35, 0.9), steer=True, drive=True, radius=0.35),
        wheel("WheelFR", (0.6, 0.35, 0.9), steer=True, drive=True, radius=0.35),
        wheel("WheelRL", (-0.6, 0.35, -0.9), handbrake=True, radius=0.35),
        wheel("WheelRR", (0.6, 0.35, -0.9), handbrake=True, radius=0.35),
        camera_rig(),
    ] + truck_parts(2.6))


CAR_WHEELS = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


def loading_car(name, colour, car_loader, path):
    """A car to be driven onto the car carrier, hidden until its turn; `path`
    is where it hangs in its level (its detail levels name its parts by it)."""
    near, far = tyre_levels(CAR_WHEELS, f"{path}/")
    return obj(name, [
        comp("Rigidbody", drag=0.02, angularDrag=0.6, centerOfMass=[0, 0.4, 0]),
        comp("BoxCollider", center=[0, 0.9, 0], size=[1.8, 0.9, 4.2]),
        comp("CarController", mass=1300, topSpeed=30, maxReverseSpeed=10, maxMotorTorque=600,
             maxBrakeForce=4000, handbrakeForce=8000, engineBraking=150),
        comp("PlayerCarInput"),
        car_loader,
        lod_group(4.2, [f"{path}/Body"] + near, [f"{path}/Body/Far"] + far),
    ], tag="Player", active=False, children=[
        far_twin(visual("Body", (0, 1.0, 0), (1.8, 1.0, 4.2), colour, "Meshes/Car"), FAR_MESHES["Meshes/Car"]),
        with_far_tyre(wheel("WheelFL", (-0.8, 0.35, 1.4), steer=True, radius=0.35)),
        with_far_tyre(wheel("WheelFR", (0.8, 0.35, 1.4), steer=True, radius=0.35)),
        with_far_tyre(wheel("WheelRL", (-0.8, 0.35, -1.4), drive=True, handbrake=True, radius=0.35)),
        with_far_tyre(wheel("WheelRR", (0.8, 0.35, -1.4), drive=True, handbrake=True, radius=0.35)),
    ])


def trailer(name, colour):
    return obj(name, [
        comp("Rigidbody", mass=6000, drag=0.01, angularDrag=0.5, centerOfMass=[0, 1.5, -4.5]),
        comp("BoxCollider", center=[0, 2.0, -4.0], size=[2.4, 1.6, 10.0]),
        comp("Trailer"),
        comp("DummyTrailer", objectsToDisable=[{"ref": "Legs"}]),
        lod_group(11.0, ["Box"] + tyre_levels([w for w, _ in TRAILER_WHEELS])[0],
                  ["Box"] + tyre_levels([w for w, _ in TRAILER_WHEELS])[1]),
    ], children=[
        visual("Box", (0, 2.3, -4.0), (2.5, 2.4, 10.2), colour, TRAILER_MESHES[name]),
        obj("Legs", [comp("BoxCollider", size=[2.0, 0.8, 0.4])], position=(0, 0.8, -1.5)),
        obj("Connector", [comp("BoxCollider", size=[4, 3, 4], isTrigger=True)], tag="TrailerConnector",
            position=(0, 1.5, 1.5)),
    ] + [with_far_tyre(wheel(w, p)) for w, p in TRAILER_WHEELS])


def all_vehicles():
    out = {f"Trucks/{t[0]}": truck(*t) for t in TRUCKS}
    out["Trucks/ForkLifter"] = forklifter()
    for name, colour in TRAILERS:
        out[f"Trailers/{name}"] = trailer(name, colour)
    return out
