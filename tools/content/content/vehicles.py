"""The player's vehicles (four trucks and the forklift) and the five trailers."""
from .nodes import comp, obj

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


def visual(name, position, size, colour):
    return obj(name, [comp("MeshRenderer", mesh="Cube", material={"color": colour})],
               position=position, scale=list(size))


def wheel(name, position, steer=False, drive=False, handbrake=False, radius=0.5):
    fields = {"radius": radius}
    if steer:
        fields["steer"] = True
    if drive:
        fields["drive"] = True
    if handbrake:
        fields["handbrake"] = True
    return obj(name, [comp("VehicleWheel", **fields)], position=position,
               children=[visual("Tyre", (0, 0, 0), (0.5, 2 * radius, 2 * radius), "#1A202C")])


def camera_rig():
    """The intro camera rig: the welcome tour moves the camera through its three shots."""
    return obj("CamAnimObj", [comp("Animator", parameters=[{"name": "count", "type": "Int"}])],
               position=(6, 4, 10), rotation=(15, -150, 0), active=False,
               children=[obj("Shot1", position=(0, 0, 0)), obj("Shot2", position=(-12, 0, 0)),
                         obj("Shot3", position=(-6, 6, -20))])


def truck(name, colour, mass, top_speed, k):
    front, middle, rear = 2.4 * k, -1.6 * k, -2.8 * k
    return obj(name, [
        comp("Rigidbody", drag=0.01, angularDrag=0.5, centerOfMass=[0, 0.9, 0.3]),
        comp("BoxCollider", center=[0, 1.5, 0], size=[2.4, 1.2, 7.0 * k]),
        comp("CarController", mass=mass, topSpeed=top_speed, maxReverseSpeed=15),
        comp("TrailerHitch", anchor=[0, 1.3, rear + 0.6], connectedAnchor=[0, 1.3, 0]),
        comp("PlayerCarInput"),
    ], tag="Player", children=[
        obj("Cab", [comp("BoxCollider", size=[2.4, 1.2, 2.0])], position=(0, 2.7, front)),
        visual("CabBody", (0, 2.5, front), (2.5, 2.0, 2.2), colour),
        visual("Chassis", (0, 1.4, -0.3), (2.3, 0.6, 7.0 * k), "#2D3748"),
        wheel("WheelFL", (-1.0, 0.5, front), steer=True),
        wheel("WheelFR", (1.0, 0.5, front), steer=True),
        wheel("WheelML", (-1.0, 0.5, middle), drive=True, handbrake=True),
        wheel("WheelMR", (1.0, 0.5, middle), drive=True, handbrake=True),
        wheel("WheelRL", (-1.0, 0.5, rear), drive=True, handbrake=True),
        wheel("WheelRR", (1.0, 0.5, rear), drive=True, handbrake=True),
        camera_rig(),
    ])


def forklifter():
    return obj("ForkLifter", [
        comp("Rigidbody", drag=0.05, angularDrag=0.8, centerOfMass=[0, 0.6, -0.3]),
        comp("BoxCollider", center=[0, 1.0, 0], size=[1.4, 1.2, 2.6]),
        comp("CarController", mass=4000, topSpeed=25, maxReverseSpeed=10, maxSteerAngle=40),
        comp("PlayerCarInput"),
    ], tag="Player", children=[
        visual("Body", (0, 1.0, 0), (1.4, 1.2, 2.6), "#D69E2E"),
        visual("Mast", (0, 1.8, 1.4), (1.0, 3.0, 0.2), "#2D3748"),
        obj("Forks", position=(0, 0.3, 1.9), children=[visual("Blades", (0, 0, 0), (1.0, 0.08, 1.2), "#718096")]),
        obj("ForksUp", position=(0, 2.2, 1.9)),
        obj("ForksDown", position=(0, 0.3, 1.9)),
        wheel("WheelFL", (-0.6, 0.35, 0.9), drive=True, radius=0.35),
        wheel("WheelFR", (0.6, 0.35, 0.9), drive=True, radius=0.35),
        wheel("WheelRL", (-0.6, 0.35, -0.9), steer=True, handbrake=True, radius=0.35),
        wheel("WheelRR", (0.6, 0.35, -0.9), steer=True, handbrake=True, radius=0.35),
        camera_rig(),
    ])


def trailer(name, colour):
    return obj(name, [
        comp("Rigidbody", mass=6000, drag=0.01, angularDrag=0.5, centerOfMass=[0, 1.5, -4.5]),
        comp("BoxCollider", center=[0, 2.0, -4.0], size=[2.4, 1.6, 10.0]),
        comp("Trailer"),
        comp("DummyTrailer", objectsToDisable=[{"ref": "Legs"}]),
    ], children=[
        visual("Box", (0, 2.3, -4.0), (2.5, 2.4, 10.2), colour),
        obj("Legs", [comp("BoxCollider", size=[2.0, 0.8, 0.4])], position=(0, 0.8, -1.5)),
        obj("Connector", [comp("BoxCollider", size=[4, 3, 4], isTrigger=True)], tag="TrailerConnector",
            position=(0, 1.5, 1.5)),
        wheel("WheelL1", (-1.0, 0.5, -7.0)),
        wheel("WheelR1", (1.0, 0.5, -7.0)),
        wheel("WheelL2", (-1.0, 0.5, -8.2)),
        wheel("WheelR2", (1.0, 0.5, -8.2)),
    ])


def all_vehicles():
    out = {f"Trucks/{t[0]}": truck(*t) for t in TRUCKS}
    out["Trucks/ForkLifter"] = forklifter()
    for name, colour in TRAILERS:
        out[f"Trailers/{name}"] = trailer(name, colour)
    return out
