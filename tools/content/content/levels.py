"""The authored levels: two Career levels in the yard, two Open World levels
on the road grid."""
from .nodes import box, comp, obj, point, ref
from .world import ROAD_WIDTH, city_position

BAY = "#F6E05E80"


def camera_flight(start, start_rot, end, end_rot, index=0):
    return ([point(f"CamStart{index}", start, start_rot), point(f"CamEnd{index}", end, end_rot)],
            {"startPos": ref(f"CamStart{index}"), "endPos": ref(f"CamEnd{index}")})


def map_points(points):
    """The route markers the line aims at, in order, and their controller."""
    nodes = [point(f"MapPoint{i}", p, components=[comp("MapPointsInstance")]) for i, p in enumerate(points)]
    controller = obj("MapPointsController", [comp("MapPointsController",
                                                  mapPointslist=[ref(f"MapPoints/MapPoint{i}") for i in range(len(points))])])
    return obj("MapPoints", children=nodes + [controller])


def bay(name, tag, position, size=(6, 3, 14), active=False):
    return box(name, position, size, BAY, trigger=True, tag=tag, active=active)


def career_level_1():
    """Drive across the yard and park in the marked bay."""
    cam_nodes, flight = camera_flight((-60, 30, -100), (25, 30, 0), (-120, 6, -75), (15, 0, 0))
    return obj("CareerLevel1", [comp("LevelInfo", levelTime=150, levelReward=120, levelType="Career",
                                     startingVehicleType="Truck", endCity="MUNICH",
                                     objective="Drive to the marked bay and park inside it.",
                                     showMsgAtStart=True, startingMsg="PARK IN THE YELLOW BAY",
                                     startPos=ref("StartPos"), endPos=ref("EndPos"),
                                     parkingPoint=ref("ParkingBay"), camPos=ref("CamPos"),
                                     cameraAnimPositions=[flight])],
               children=[
                   point("StartPos", (-120, 0.6, -60), (0, 0, 0)),
                   bay("ParkingBay", "ParkingPoint", (120, 1.5, 40), active=True),
                   point("EndPos", (120, 0.6, 40), (0, 0, 0)),
                   point("CamPos", (110, 12, 20), (30, 30, 0)),
                   map_points([(-120, 0, 0), (-120, 0, 60), (120, 0, 60), (120, 0, 40)]),
               ] + cam_nodes)


def career_level_2():
    """A longer drive through checkpoints with hurdles on the way; the health bar counts the hits."""
    cam_nodes, flight = camera_flight((0, 40, -120), (35, 0, 0), (0, 6, -75), (12, 0, 0))
    hurdles = [box(f"Hurdle{i}", (x, 0.6, z), (2, 1.2, 0.6), "#E53E3E", tag="Hurdle")
               for i, (x, z) in enumerate([(-4, -20), (4, 10), (-3, 40), (60, 58), (100, 62)])]
    checkpoints = [box(f"CheckPoint{i}", p, (16, 4, 2), "#48BB7860", trigger=True, tag="CheckPoint", active=(i == 0),
                       extra=[comp("CheckPointController",
                                   nextCheckPoint=ref(f"CheckPoints/CheckPoint{i + 1}") if i < 2 else None,
                                   canShowMsg=(i == 1), msg="HALF WAY THERE")])
                   for i, p in enumerate([(0, 2, -30), (0, 2, 45), (80, 2, 60)])]
    return obj("CareerLevel2", [comp("LevelInfo", levelTime=180, levelReward=200, levelType="Career",
                                     startingVehicleType="Truck", showHealthBar=True, endCity="BERLIN",
                                     objective="Pass the checkpoints and park without hitting the barriers.",
                                     startPos=ref("StartPos"), endPos=ref("EndPos"), parkingPoint=ref("ParkingBay"),
                                     camPos=ref("CamPos"), levelTarget=3,
                                     checkPoints=[ref(f"CheckPoints/CheckPoint{i}") for i in range(3)],
                                     cameraAnimPositions=[flight])],
               children=[
                   point("StartPos", (0, 0.6, -60), (0, 0, 0)),
                   obj("CheckPoints", children=checkpoints),
                   obj("Hurdles", children=hurdles),
                   bay("ParkingBay", "ParkingPoint", (120, 1.5, -40), active=True),
                   point("EndPos", (120, 0.6, -40), (0, 180, 0)),
                   point("CamPos", (100, 14, -20), (30, 120, 0)),
                   map_points([(0, 0, 0), (0, 0, 60), (120, 0, 60), (120, 0, -40)]),
               ] + cam_nodes)


def hitch_rig():
    """The hitching rig: child 0 carries the truck, child 1 the camera."""
    return obj("ConnectingAnim", [comp("Animator")], active=False,
               children=[obj("TruckMount"), obj("CameraMount", position=(8, 5, -12), rotation=(15, -30, 0))])


def open_world_level_0():
    """Level 0: hitch the trailer waiting ahead; hitching ends the level."""
    x, _, z = city_position(0)   # PRAGUE
    start = (x + 0.0, 0.8, z + 40)
    cam_nodes, flight = camera_flight((x + 30, 25, z + 10), (30, -40, 0), (x + 6, 6, z + 28), (15, -10, 0))
    return obj("OpenWorldLevel0", [comp("LevelInfo", levelTime=120, levelReward=100, levelType="OpenWorld",
                                        startingVehicleType="Truck", startCity="PRAGUE", endCity="MUNICH",
                                        trailerType="Cargo",
                                        objective="A trailer waits ahead of you. Back up to it and attach it.",
                                        startPos=ref("StartPos"), trailerPos=ref("TrailerPos"),
                                        connectingAnimObj=ref("ConnectingAnim"), cameraAnimPositions=[flight])],
               children=[
                   point("StartPos", start, (0, 0, 0)),
                   point("TrailerPos", (x, 0.8, z + 75), (0, 0, 0)),
                   hitch_rig(),
                   map_points([(x, 0, z + 75)]),
               ] + cam_nodes)


def open_world_level_1():
    """Deliver the trailer from PRAGUE to VIENNA along the southern road."""
    px, _, pz = city_position(0)
    mx, _, mz = city_position(1)
    vx, _, vz = city_position(2)
    cam_nodes, flight = camera_flight((px + 30, 25, pz + 10), (30, -40, 0), (px + 6, 6, pz + 28), (15, -10, 0))
    route = [box(f"PathTrigger{i}", p, (ROAD_WIDTH, 4, 4), "#48BB7840", trigger=True, tag="CheckPoint")
             for i, p in enumerate([(px + 120, 2, pz), (mx, 2, mz), (vx - 120, 2, vz)])]
    return obj("OpenWorldLevel1", [comp("LevelInfo", levelTime=240, levelReward=300, levelType="OpenWorld",
                                        startingVehicleType="Truck", startCity="PRAGUE", endCity="VIENNA",
                                        trailerType="Cargo",
                                        objective="Attach the trailer and deliver it to VIENNA.",
                                        startPos=ref("StartPos"), trailerPos=ref("TrailerPos"),
                                        parkingPoint=ref("ParkingBay"), pathTriggersObj=ref("PathTriggers"),
                                        connectingAnimObj=ref("ConnectingAnim"), endPos=ref("EndPos"),
                                        cameraAnimPositions=[flight])],
               children=[
                   point("StartPos", (px, 0.8, pz + 40), (0, 180, 0)),
                   point("TrailerPos", (px, 0.8, pz + 10), (0, 180, 0)),
                   hitch_rig(),
                   obj("PathTriggers", children=route, active=False),
                   bay("ParkingBay", "ParkingPoint", (vx - 40, 1.5, vz), (14, 3, 8)),
                   point("EndPos", (vx - 40, 0.8, vz), (0, 90, 0)),
                   map_points([(px, 0, pz + 10), (px, 0, pz), (mx, 0, mz), (vx - 40, 0, vz)]),
               ] + cam_nodes)


def all_levels():
    return {
        "Levels_Career/CareerLevel1": career_level_1(),
        "Levels_Career/CareerLevel2": career_level_2(),
        "OpenWorldLevels/OpenWorldLevel0": open_world_level_0(),
        "OpenWorldLevels/OpenWorldLevel1": open_world_level_1(),
    }
