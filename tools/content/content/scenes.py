"""The scenes: the gameplay scene with its managers, cameras, HUD and the Open
World environment; the Career environment; the main menu."""
from .ads import with_ads
from .analytics import analytics_objects
from .areas import area_scenes
from .connectivity import connectivity_objects
from .hud import gameplay_canvas, tutorial_class
from .levels import CAREER_LEVELS, OPEN_WORLD_LEVELS
from .menus import menu_scene, startup
from .nodes import comp, obj, ref, res
from .traffic import game_manager_fields, gameplay_objects
from .world import career_yard, open_world

SOUNDS = {
    "buttonClickClip": "ButtonClick", "coinPickClip": "CoinPick", "purchaseClip": "Purchase",
    "levelCompleteClip": "LevelComplete", "coinsCounting": "CoinsCounting", "typingClip": "Typing",
    "bipClip": "Bip", "beepClip": "Beep", "hitClip": "Hit", "cashDeducted": "CashDeducted",
    "checkPointClip": "CheckPoint", "hurdleHitClip": "HurdleHit", "engineStartClip": "EngineStart",
    "whooshClip": "Whoosh", "routeStarted": "RouteStarted", "routeFinished": "RouteFinished",
}

TRUCKS = ["Truck1", "Truck2", "Truck3", "Truck4"]
TRAILERS = ["OilTankerTrailer", "CargoTrailer", "CarLoaderTrailer", "LoaderTrailer", "WoodenTrailer"]

# Layers: 0 default, 5 UI, 8 ground and roads, 9 minimap-only markers.
MAIN_CAMERA_CAREER_MASK = 0xFFFFFDFF  # everything but the minimap markers
SUB_CAMERA_CAREER_MASK = 0x00000301


def managers():
    """Managers kept across scenes; copies arriving with a later scene remove themselves."""
    sound = obj("SoundManager", [comp("SoundManager", bgAudioSource=ref("SoundManager/Music"),
                                      soundsAudioSource=ref("SoundManager/Effects"),
                                      **{field: res(f"Sounds/{clip}") for field, clip in SOUNDS.items()})],
                children=[obj("Music", [comp("AudioSource", clip=res("Sounds/Music"), loop=True, playOnAwake=True,
                                             volume=0.5)]),
                          obj("Effects", [comp("AudioSource", playOnAwake=False)])])
    return [
        obj("DebugExtensions", [comp("DebugExtensions", dontDestroyOnLoad=True)]),
        obj("SequenceExtensions", [comp("SequenceExtensions", dontDestroyOnLoad=True)]),
        obj("DatabaseManager", [comp("DatabaseManager", moreGamesURL="https://korveld.example/games",
                                     privacyPolicyURL="https://korveld.example/privacy")]),
        obj("Data_Container", [comp("Data_Container", dontDestroyOnLoad=True)]),
        obj("GameAnalyticsController", [comp("GameAnalyticsController")]),
        sound,
    ] + analytics_objects() + connectivity_objects()


def game_manager():
    hud = "Canvas"
    gp = f"{hud}/GameplayPanel"
    work = f"{hud}/WorkButtons"
    fields = dict(
        mainCamera=ref("Main Camera"), subCamera=ref("SubCamera"),
        layerMaskForMainCamera_CareerMode=MAIN_CAMERA_CAREER_MASK,
        layerMaskForSubCamera_CareerMode=SUB_CAMERA_CAREER_MASK,
        env=ref("env"),
        pausePanel=ref(f"{hud}/PausePanel"), gameplayPanel=ref(gp),
        missionCompletePanel=ref(f"{hud}/MissionCompletePanel"), missionFailPanel=ref(f"{hud}/MissionFailPanel"),
        objectivePanel=ref(f"{hud}/ObjectivePanel"), messagePanel=ref(f"{hud}/MessagePanel"),
        sceneLoader=ref(f"{hud}/LoadingPanel"), assetSceneLoader=ref(f"{hud}/AssetLoadingPanel"),
        blackScreen=ref(f"{hud}/BlackScreen"), nextButton=ref(f"{hud}/MissionCompletePanel/NextButton"),
        confettiObj=ref(f"{hud}/Confetti"), startEngineButton=ref(f"{hud}/StartEngineButton"),
        bottomBar=ref(f"{gp}/BottomBar"), coinsCutAnim=ref(f"{hud}/CoinsCutAnim"),
        followCamera=ref("Main Camera"), cameraFly=ref("Main Camera"),
        checkPointMat=res("Materials/CheckPoint"),
        timerText=ref(f"{gp}/TimerText"), destinationText=ref(f"{gp}/DestinationText"),
        coinsTextGameover=ref(f"{hud}/MissionFailPanel/CoinsTextGameover"),
        levelCompleteRewardText=ref(f"{hud}/MissionCompletePanel/LevelCompleteRewardText"),
        coinsTextGameComplete=ref(f"{hud}/MissionCompletePanel/CoinsTextGameComplete"),
        objectiveText=ref(f"{hud}/ObjectivePanel/ObjectiveText"), failText=ref(f"{hud}/FailText"),
        messageText=ref(f"{hud}/MessagePanel/MessageText"),
        parkingFillBar=ref(f"{gp}/ParkingFillBarHolder/ParkingFillBar"),
        fuelFillBar=ref(f"{gp}/FuelBar/FuelFillBar"),
        fireExtinguishBar=ref(f"{gp}/FireExtinguishBarHolder/FireExtinguishBar"),
        healthBar=ref(f"{gp}/HealthBarHolder/HealthBar"),
        refuelTankerBar=ref(f"{gp}/RefuelTankerBarHolder/RefuelTankerBar"),
        tripleRewardButton=ref(f"{hud}/MissionCompletePanel/TripleRewardButton"),
        openWorldLevelsString=OPEN_WORLD_LEVELS, careerLevelsString=CAREER_LEVELS,
        trucksString=TRUCKS, trailersString=TRAILERS,
        welcomePanel=ref(f"{hud}/WelcomePanel"), chooseControlPanel=ref(f"{hud}/ChooseControlPanel"),
        welcomeText1=ref(f"{hud}/WelcomePanel/WelcomeText1"), welcomeText2=ref(f"{hud}/WelcomePanel/WelcomeText2"),
        tutorialClass=tutorial_class(hud),
    )
    for field, name in [("attachTrailerButton", "AttachTrailerButton"), ("rotateCraneButton", "RotateCraneButton"),
                        ("lowerCraneButton", "LowerCraneButton"), ("fuelButton", "FuelButton"),
                        ("openLoaderTopButton", "OpenLoaderTopButton"), ("closeLoaderTopButton", "CloseLoaderTopButton"),
                        ("openLoaderBottomButton", "OpenLoaderBottomButton"),
                        ("closeLoaderBottomButton", "CloseLoaderBottomButton"),
                        ("detachTrailerButton", "DetachTrailerButton"), ("lifterUpButton", "LifterUpButton"),
                        ("lifterDownButton", "LifterDownButton"), ("fireExtinguishButton", "FireExtinguishButton"),
                        ("giveFoodButton", "GiveFoodButton"), ("refuelTankerButton", "RefuelTankerButton")]:
        fields[field] = ref(f"{work}/{name}")
    fields.update(game_manager_fields())
    return obj("GameManager", [comp("GameManager", **fields)])


def cameras():
    main = obj("Main Camera", [
        comp("Camera", fieldOfView=60, farClipPlane=1500),
        comp("FollowCamera", distance=12, height=5),
        comp("CameraFly", enabled=False),
        comp("AudioListener"),
        comp("StressReceiver"),
    ], tag="MainCamera", position=(0, 8, -20))
    sub = obj("SubCamera", [comp("Camera", depth=1, enabled=False)])
    minimap = obj("MiniMapCamera", [comp("Camera", orthographic=True, orthographicSize=60, depth=2,
                                         cullingMask=0x00000301),
                                    comp("MiniMapCam")],
                  position=(0, 20, 0), rotation=(90, 0, 0),
                  # The route line starts 20 units below the minimap camera: at the driven vehicle.
                  children=[obj("RouteStart", position=(0, 0, 20))])
    route = obj("RouteLine", [comp("LineRenderer", startWidth=4, endWidth=4, startColor=[1.0, 0.85, 0.1, 1],
                                   endColor=[1.0, 0.45, 0.1, 1]),
                              comp("LineRendererMapDrawer", startPoint=ref("MiniMapCamera/RouteStart"),
                                   lineRenderer=ref("RouteLine"))], layer=9)
    return [main, sub, minimap, route]


def gameplay():
    return {"objects": with_ads(managers() + [game_manager()] + cameras() + gameplay_objects() +
                             [gameplay_canvas(), open_world()])}


def environment():
    return {"objects": career_yard()}


def all_scenes():
    return {"GamePlay": gameplay(), "Environment": environment(), "StartUp": startup(managers()),
            "MainMenu": menu_scene(managers(), len(CAREER_LEVELS), len(OPEN_WORLD_LEVELS)),
            **area_scenes()}
