"""The roadside actors and props as resources under "Roadside/", placed into
levels by roadside.py: toll plazas, barriers and doors, police officers,
knockable props, hurdles, water, route sound points, area volumes and the
walking person of a food mission.

Barriers, doors and the toll plaza's arm are drawn, not solid: the truck
drives through them once they open, and the animation is their look."""
from .nodes import box, comp, obj, res

ROAD_WIDTH = 14.0


def _open_close_animator():
    """Bool "open": Closed <-> Open."""
    return comp("Animator", states=["Closed", "Open"], parameters=[{"name": "open", "type": "Bool"}],
                transitions=[{"from": "Closed", "to": "Open", "when": "open", "value": 1},
                             {"from": "Open", "to": "Closed", "when": "open", "value": 0}])


def toll_plaza():
    """A plaza across the road: the volume charges, the booth stands beside the road, the arm opens."""
    half = ROAD_WIDTH / 2
    return obj("TollPlaza", [
        comp("BoxCollider", size=[ROAD_WIDTH + 2, 6, 4], center=[0, 3, 0], isTrigger=True),
        comp("ToolPlazaCounter", animator={"ref": "Arm"}),
    ], children=[
        obj("Arm", [_open_close_animator()], position=(0, 1.2, 0), children=[
            box("Pole", (0, 0, 0), (ROAD_WIDTH, 0.25, 0.25), "#E53E3E", collider=False),
            box("Stripe", (0, 0, 0), (ROAD_WIDTH * 0.3, 0.27, 0.27), "#F7FAFC", collider=False),
        ]),
        box("Booth", (half + 3, 1.5, 0), (3, 3, 3), "#CBD5E0", mesh="Meshes/Booth"),
        box("BoothRoof", (half + 3, 3.2, 0), (4, 0.3, 4), "#4A5568", collider=False),
        box("Canopy", (0, 7, 0), (ROAD_WIDTH + 10, 0.5, 6), "#2B6CB0", collider=False),
        box("PillarLeft", (-half - 4, 3.5, 0), (0.6, 7, 0.6), "#718096", mesh="Meshes/Post"),
        box("PillarRight", (half + 4.9, 3.5, 1.8), (0.6, 7, 0.6), "#718096", mesh="Meshes/Post"),
    ])


def barrier():
    """A lifting barrier across a lane: it opens while the player's truck is in its volume."""
    return obj("Barrier", [
        comp("BoxCollider", size=[16, 5, 12], center=[0, 2.5, 0], isTrigger=True),
        _open_close_animator(),
        comp("DoorAnim"),
    ], children=[
        box("Arm", (0, 1.1, 0), (15, 0.2, 0.2), "#F6E05E", collider=False),
        box("Post", (8.5, 0.7, 0), (0.5, 1.4, 0.5), "#2D3748"),
    ])


def door():
    """A yard gate of two leaves: open while the player's truck is in its volume."""
    return obj("Door", [
        comp("BoxCollider", size=[16, 6, 14], center=[0, 3, 0], isTrigger=True),
        _open_close_animator(),
        comp("DoorAnim"),
    ], children=[
        box("LeafLeft", (-4, 2, 0), (8, 4, 0.2), "#718096", collider=False),
        box("LeafRight", (4, 2, 0), (8, 4, 0.2), "#718096", collider=False),
        box("PostLeft", (-8.6, 2.5, 0), (0.6, 5, 0.6), "#2D3748"),
        box("PostRight", (8.6, 2.5, 0), (0.6, 5, 0.6), "#2D3748"),
    ])


def police_officer():
    """An officer by the road: the truck's hit knocks him over (trigger "isDead")."""
    return obj("PoliceOfficer", [
        comp("Rigidbody", mass=80, drag=1, angularDrag=1),
        comp("BoxCollider", size=[0.6, 1.8, 0.4], center=[0, 0.9, 0]),
        comp("Animator", states=["Stand", "Dead"], parameters=[{"name": "isDead", "type": "Trigger"}],
             transitions=[{"from": "Stand", "to": "Dead", "when": "isDead"}]),
        comp("PoliceHitDetect"),
    ], tag="Police", children=[
        box("Body", (0, 0.9, 0), (0.6, 1.2, 0.4), "#1A365D", collider=False, mesh="Meshes/PersonBody"),
        box("Head", (0, 1.65, 0), (0.35, 0.35, 0.35), "#F6D7B0", collider=False),
        box("Cap", (0, 1.87, 0), (0.4, 0.1, 0.4), "#1A202C", collider=False),
    ])


# The truck's body rides this high over the road (its wheels are rays): a
# volume must reach above it to be touched.
TRUCK_BODY_CLEARANCE = 0.9


def knockable(name, size, colour):
    """A prop that stands as a volume until the truck knocks it over. The
    volume reaches the truck's body whatever the prop's own height."""
    w, h, d = size
    reach = max(h, TRUCK_BODY_CLEARANCE + 0.7)
    return obj(name, [
        comp("BoxCollider", size=[w, reach, d], center=[0, reach / 2, 0], isTrigger=True),
        comp("PropScript"),
    ], children=[box("Look", (0, h / 2, 0), size, colour, collider=False)])


def hurdle():
    """A concrete block on the road: each hit costs the truck health."""
    return obj("Hurdle", [comp("BoxCollider", size=[2, 1.2, 0.6], center=[0, 0.6, 0])], tag="Hurdle",
               children=[box("Look", (0, 0.6, 0), (2, 1.2, 0.6), "#E53E3E", collider=False),
                         box("Stripe", (0, 0.6, 0), (0.6, 1.22, 0.62), "#F7FAFC", collider=False)])


def water():
    """A pond: driving in fails the level. Scaled per placement (a unit square).
    The surface is drawn at the ground; the volume rises 3 m above it, to the truck's body."""
    return obj("Water", [comp("BoxCollider", size=[1, 3, 1], center=[0, 1.5, 0], isTrigger=True)], tag="Water",
               children=[box("Surface", (0, 0, 0), (1, 0.3, 1), "#2F5F9FD0", collider=False)])


def path_sound():
    """A route sound point: passing it moves the route marker on and plays its clip."""
    return obj("PathSound", [comp("BoxCollider", size=[ROAD_WIDTH, 5, 4], center=[0, 2.5, 0], isTrigger=True),
                             comp("PlayPathSound", clip=res("Sounds/RouteStarted"))], tag="PathSound")


def area():
    """An area volume; each placement names its scenes. Unit size, scaled per placement."""
    return obj("Area", [comp("BoxCollider", size=[1, 1, 1], isTrigger=True),
                        comp("AreaScript", environmentStringToLoad="", treesStringToLoad="NULL")])


def beggar():
    """A person to be fed: the food approach switches the walker on; each level gives the path."""
    return obj("Beggar", [comp("Animator", parameters=[{"name": "walk", "type": "Bool"}]),
                          comp("MoveBeggar", enabled=False, speed=3, rotSpeed=360)],
               children=[box("Body", (0, 0.9, 0), (0.5, 1.2, 0.35), "#9C4221", collider=False,
                             mesh="Meshes/PersonBody"),
                         box("Head", (0, 1.65, 0), (0.32, 0.32, 0.32), "#E2B48C", collider=False)])


def all_props():
    return {
        "Roadside/TollPlaza": toll_plaza(),
        "Roadside/Barrier": barrier(),
        "Roadside/Door": door(),
        "Roadside/PoliceOfficer": police_officer(),
        "Roadside/Cone": knockable("Cone", (0.5, 0.8, 0.5), "#ED8936"),
        "Roadside/Sign": knockable("Sign", (0.8, 2.0, 0.15), "#F6E05E"),
        "Roadside/Crate": knockable("Crate", (1.0, 1.0, 1.0), "#A0522D"),
        "Roadside/Hurdle": hurdle(),
        "Roadside/Water": water(),
        "Roadside/PathSound": path_sound(),
        "Roadside/Area": area(),
        "Roadside/Beggar": beggar(),
    }
