"""The gameplay HUD: every panel, button, text and bar the level controller
drives, laid out on a 1280 x 720 reference canvas and wired to its operations."""
from .effects import confetti
from .nodes import call, comp, obj, ref

GM = "GameManager"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    anchor_max = anchor_max or anchor_min
    return comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                sizeDelta=list(size), anchoredPosition=list(pos))


def stretch():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def text(name, value="", size=28, layout=None, colour="#FFFFFF", align="MiddleCenter", active=None):
    return obj(name, [layout or stretch(), comp("Text", text=value, fontSize=size, color=colour, alignment=align)],
               active=active)


def image(name, layout, colour="#000000B0", fill=None, children=None, active=None, extra=None):
    fields = {"color": colour}
    if fill is not None:
        fields.update(imageType="Filled", fillAmount=fill, fillMethod="Horizontal")
    components = [layout, comp("Image", **fields)]
    if extra:
        components.extend(extra)
    return obj(name, components, children=children, active=active)


def button(name, label, layout, on_click=None, colour="#2B6CB0", active=None, interactable=True, extra_fields=None):
    fields = {"interactable": interactable}
    if on_click:
        fields["onClick"] = on_click
    if extra_fields:
        fields.update(extra_fields)
    return obj(name, [layout, comp("Image", color=colour), comp("Button", **fields)],
               children=[text("Label", label, 26)], active=active)


def gm(operation, arg=None):
    return [call(GM, f"GameManager.{operation}", arg)]


def panel(name, children, colour="#000000C0", active=False):
    return image(name, stretch(), colour, children=children, active=active)


def icon(name, layout, colour="#FFFFFFFF"):
    """A picture from the generated HUD icons; it never takes pointer hits, so
    presses reach the control it sits on."""
    return obj("Icon", [layout, comp("Image", sprite=f"Sprites/Hud/{name}", color=colour, raycastTarget=False,
                                     preserveAspect=True)])


def caption(value, size=18, layout=None):
    """A control's name along its lower edge, as wide as the control."""
    return text("Caption", value, size, layout or comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 0],
                                                        pivot=[0.5, 0], sizeDelta=[0, 30], anchoredPosition=[0, 6]))


def touch_controls():
    """The on-screen driving buttons of the touch scheme, each with its icon and name."""
    def pedal(name, kind, label, anchor, pos, size=(140, 140), colour="#2D3748D0", down=None, up=None):
        # The button turns pointer presses into the touch control's held state;
        # the tutorial's hints move on with the same presses.
        on_down = [{"call": "TouchButton.Press"}] + (gm(down) if down else [])
        on_up = [{"call": "TouchButton.Release"}] + (gm(up) if up else [])
        side = min(size) * 0.55
        return obj(name, [rect(anchor, pivot=anchor, size=size, pos=pos), comp("Image", color=colour),
                          comp("TouchButton", role=kind),
                          comp("Button", onPointerDown=on_down, onPointerUp=on_up)],
                   children=[icon(name.replace("Button", ""), rect((0.5, 0.5), size=(side, side), pos=(0, 12))),
                             caption(label)])
    return obj("TouchControls", [stretch()], children=[
        pedal("LeftButton", "Left", "LEFT", (0, 0), (30, 30), down="LeftButtonClick"),
        pedal("RightButton", "Right", "RIGHT", (0, 0), (190, 30), down="RightButtonClick"),
        pedal("BrakeButton", "Brake", "BRAKE", (1, 0), (-190, 30), down="BrakeButtonDown", up="BrakeButtonUp"),
        pedal("RaceButton", "Race", "GAS", (1, 0), (-30, 30), size=(140, 200), down="RaceButtonDown",
              up="RaceButtonUp"),
        pedal("HandbrakeButton", "Handbrake", "HANDBRAKE", (1, 0), (-350, 30), size=(120, 120)),
    ])


def drive_readout():
    """Speed and drive direction of the driven vehicle, filled by VehicleReadout;
    the marker of the next checkpoint with its distance."""
    return obj("DriveReadout", [rect((0.5, 0), pivot=(0.5, 0), size=(270, 110), pos=(0, 26)),
                                comp("Image", color="#1A202CB0", raycastTarget=False),
                                comp("VehicleReadout", speedText=ref("Canvas/GameplayPanel/DriveReadout/SpeedText"),
                                     gearText=ref("Canvas/GameplayPanel/DriveReadout/Gear/GearText"),
                                     checkpointMarker=ref("Canvas/GameplayPanel/CheckpointMarker"),
                                     checkpointText=ref("Canvas/GameplayPanel/CheckpointMarker/DistanceText"))],
               children=[
                   text("SpeedText", "0", 52, rect((0, 0.5), pivot=(0, 0.5), size=(120, 70), pos=(14, 10)),
                        align="MiddleRight"),
                   text("Unit", "km/h", 20, rect((0, 0.5), pivot=(0, 0.5), size=(60, 30), pos=(138, -4)),
                        colour="#CBD5E0", align="MiddleLeft"),
                   image("Gear", rect((1, 0.5), pivot=(1, 0.5), size=(44, 44), pos=(-14, 10)), "#2F855A",
                         children=[text("GearText", "D", 30)]),
                   text("Caption", "SPEED", 16, rect((0.5, 0), pivot=(0.5, 0), size=(200, 24), pos=(0, 6)),
                        colour="#A0AEC0"),
               ])


def checkpoint_marker():
    return obj("CheckpointMarker", [rect((0.5, 1), pivot=(0.5, 1), size=(220, 44), pos=(0, -180)),
                                    comp("Image", color="#1A202CB0", raycastTarget=False)],
               children=[image("Dot", rect((0, 0.5), pivot=(0, 0.5), size=(16, 16), pos=(14, 0)), "#F6E05E"),
                         text("DistanceText", "", 24, rect((0, 0), (1, 1), (0.5, 0.5), (-40, 0), (14, 0)))],
               active=False)


def minimap_frame():
    """The minimap's place on the HUD: a frame with the map's view inside."""
    return image("MinimapFrame", rect((1, 1), pivot=(1, 1), size=(230, 230), pos=(-20, -166)), "#E2E8F0D0",
                 children=[image("MinimapView", comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1],
                                                     sizeDelta=[-10, -10]), "#1A202CFF")])


TUTORIAL = "Canvas/TutorialPanel"


def tutorial_panel():
    """The driving tutorial: a frame over each control and a pointing hand,
    walked from left to right to brake to race as the player presses them."""
    # Drawn over the real controls and never in their way: no pointer hits.
    def hint(name, anchor, pos, size, active, pedal=None):
        node = obj(name, [rect(anchor, pivot=anchor, size=size, pos=pos),
                          comp("Image", color="#F6E05E60", raycastTarget=False)]
                   + ([comp("TouchButton", role="None")] if pedal else []), active=active)
        return node

    def hand(name, anchor, pos, active):
        return obj(name, [rect(anchor, pivot=(0.5, 0), size=(70, 90), pos=pos),
                          comp("Image", color="#FFFFFFE0", raycastTarget=False)], active=active)
    return obj("TutorialPanel", [stretch()], active=False, children=[
        hint("LeftHint", (0, 0), (25, 25), (150, 150), True),
        hint("RightHint", (0, 0), (185, 25), (150, 150), False),
        hint("BrakeHint", (1, 0), (-185, 25), (150, 150), False, pedal=True),
        hint("RaceHint", (1, 0), (-25, 25), (150, 210), False, pedal=True),
        hand("LeftHand", (0, 0), (100, 180), True),
        hand("RightHand", (0, 0), (260, 180), False),
        hand("BrakeHand", (1, 0), (-260, 180), False),
        hand("RaceHand", (1, 0), (-100, 240), False),
    ])


def tutorial_class(hud="Canvas"):
    """The level controller's TutorialClass: the panel and its hint pairs over the
    steering buttons and the two pedals."""
    return {
        "tutorialPanel": ref(TUTORIAL),
        "raceButton": ref(f"{TUTORIAL}/RaceHint"), "brakeButton": ref(f"{TUTORIAL}/BrakeHint"),
        "leftButton": ref(f"{TUTORIAL}/LeftHint"), "rightButton": ref(f"{TUTORIAL}/RightHint"),
        "leftHand": ref(f"{TUTORIAL}/LeftHand"), "rightHand": ref(f"{TUTORIAL}/RightHand"),
        "brakeHand": ref(f"{TUTORIAL}/BrakeHand"), "raceHand": ref(f"{TUTORIAL}/RaceHand"),
    }


def work_button(name, label, operation, pos, down_up=None):
    layout = rect((0.5, 0), pivot=(0.5, 0), size=(300, 90), pos=pos)
    picture = icon(name.replace("Button", ""), rect((0, 0.5), pivot=(0, 0.5), size=(64, 64), pos=(14, 0)))
    words = text("Label", label, 24, comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-96, 0],
                                            anchoredPosition=[40, 0]))
    if down_up:
        down, up = down_up
        return obj(name, [layout, comp("Image", color="#C05621"),
                          comp("Button", onPointerDown=gm(down), onPointerUp=gm(up))],
                   children=[picture, words], active=False)
    return obj(name, [layout, comp("Image", color="#C05621"), comp("Button", onClick=gm(operation))],
               children=[picture, words], active=False)


def bar(name, label, pos, colour="#38A169", parent_name=None, active=True):
    """A progress bar with its name, on the left under the destination."""
    inner = image(name, stretch(), colour, fill=0)
    words = text("Label", label, 18, rect((0, 0.5), pivot=(0, 0.5), size=(200, 26), pos=(10, 0)), align="MiddleLeft")
    return image(parent_name or (name + "Holder"), rect((0, 1), pivot=(0, 1), size=(320, 28), pos=pos),
                 "#00000090", children=[inner, words], active=active)


def corner_button(name, picture, label, pos, operation):
    return obj(name, [rect((1, 1), pivot=(1, 1), size=(90, 90), pos=pos), comp("Image", color="#2B6CB0"),
                      comp("Button", onClick=gm(operation))],
               children=[icon(picture, rect((0.5, 0.5), size=(48, 48), pos=(0, 10))), caption(label, 16)])


def gameplay_canvas():
    # The top 60 units belong to the banner and its black bar: the HUD's top
    # row starts below them, and the clock sits under the advert countdown.
    hud = [
        text("TimerText", "0 : 00", 40, rect((0.5, 1), pivot=(0.5, 1), size=(240, 56), pos=(0, -118))),
        text("DestinationText", "", 28, rect((0, 1), pivot=(0, 1), size=(420, 50), pos=(24, -66)), align="MiddleLeft"),
        corner_button("PauseButton", "Pause", "PAUSE", (-20, -66), "Pause"),
        corner_button("ResetButton", "Reset", "RESET", (-120, -66), "ResetCar"),
        bar("ParkingFillBar", "PARKING", (24, -120), "#ECC94B", active=False),
        bar("FuelFillBar", "FUEL", (24, -156), "#DD6B20", "FuelBar", active=False),
        bar("FireExtinguishBar", "FIRE", (24, -156), "#3182CE", "FireExtinguishBarHolder", active=False),
        bar("HealthBar", "HEALTH", (24, -192), "#E53E3E", "HealthBarHolder", active=False),
        bar("RefuelTankerBar", "TANKER", (24, -156), "#805AD5", "RefuelTankerBarHolder", active=False),
        minimap_frame(),
        checkpoint_marker(),
        touch_controls(),
        image("BottomBar", rect((0.5, 0), (0.5, 0), (0.5, 0), (700, 20), (0, 0)), "#00000060"),
        drive_readout(),
    ]
    work = [
        work_button("AttachTrailerButton", "ATTACH TRAILER", "AttachTrailer", (0, 200)),
        work_button("DetachTrailerButton", "DETACH TRAILER", "DetachTrailer", (0, 200)),
        work_button("LowerCraneButton", "LOWER CRANE", "LowerCrane", (0, 200)),
        work_button("RotateCraneButton", "ROTATE CRANE", "RotateCrane", (0, 200)),
        work_button("FuelButton", "FILL FUEL", "FillFuel", (0, 200)),
        work_button("OpenLoaderTopButton", "OPEN ROOF", "OpenLoaderTop", (0, 200)),
        work_button("CloseLoaderTopButton", "CLOSE ROOF", "CloseLoaderTop", (0, 200)),
        work_button("OpenLoaderBottomButton", "OPEN RAMP", "OpenLoaderBottom", (0, 200)),
        work_button("CloseLoaderBottomButton", "CLOSE RAMP", "CloseLoaderBottom", (0, 200)),
        work_button("LifterUpButton", "LIFT UP", None, (-150, 200), ("LifterUpButtonDown", "LifterUpButtonUp")),
        work_button("LifterDownButton", "LIFT DOWN", None, (150, 200), ("LifterDownButtonDown", "LifterDownButtonUp")),
        work_button("FireExtinguishButton", "PUT OUT FIRE", "FireExtinguish", (0, 200)),
        work_button("GiveFoodButton", "GIVE FOOD", "GiveFood", (0, 200)),
        work_button("RefuelTankerButton", "REFUEL TANKER", "RefuelTanker", (0, 200)),
    ]
    children = [
        obj("GameplayPanel", [stretch()], children=hud + [obj("KeyboardDrive", [comp(
            "KeyboardDriveButtons", raceButton=ref("Canvas/GameplayPanel/TouchControls/RaceButton"),
            brakeButton=ref("Canvas/GameplayPanel/TouchControls/BrakeButton"),
            leftButton=ref("Canvas/GameplayPanel/TouchControls/LeftButton"),
            rightButton=ref("Canvas/GameplayPanel/TouchControls/RightButton"))])], active=False),
        obj("WorkButtons", [stretch()], children=work),
        tutorial_panel(),
        button("StartEngineButton", "START ENGINE", rect((0.5, 0), pivot=(0.5, 0), size=(320, 110), pos=(0, 120)),
               gm("StartEngine"), "#2F855A", active=False),
        panel("ObjectivePanel", [
            text("ObjectiveText", "", 32, rect((0.5, 0.5), size=(900, 260), pos=(0, 60))),
            button("StartGameButton", "START", rect((0.5, 0), pivot=(0.5, 0), size=(260, 90), pos=(0, 90)),
                   gm("StartGame"), "#2F855A"),
        ]),
        image("MessagePanel", rect((0.5, 1), pivot=(0.5, 1), size=(760, 80), pos=(0, -232)), "#000000C0",
              children=[text("MessageText", "", 30)], active=False),
        panel("PausePanel", [
            text("Title", "PAUSED", 56, rect((0.5, 0.5), size=(600, 100), pos=(0, 180))),
            button("ResumeButton", "RESUME", rect((0.5, 0.5), size=(300, 90), pos=(0, 60)), gm("Resume")),
            button("RestartButton", "RESTART", rect((0.5, 0.5), size=(300, 90), pos=(0, -50)), gm("Restart")),
            button("HomeButton", "HOME", rect((0.5, 0.5), size=(300, 90), pos=(0, -160)), gm("Home")),
        ]),
        panel("MissionCompletePanel", [
            text("Title", "MISSION COMPLETE", 56, rect((0.5, 0.5), size=(800, 100), pos=(0, 220))),
            text("RewardLabel", "REWARD", 30, rect((0.5, 0.5), size=(300, 50), pos=(-160, 110))),
            text("LevelCompleteRewardText", "0", 40, rect((0.5, 0.5), size=(300, 60), pos=(160, 110))),
            text("CoinsLabel", "COINS", 30, rect((0.5, 0.5), size=(300, 50), pos=(-160, 40))),
            text("CoinsTextGameComplete", "0", 40, rect((0.5, 0.5), size=(300, 60), pos=(160, 40))),
            button("TripleRewardButton", "3X COINS (VIDEO)", rect((0.5, 0.5), size=(360, 80), pos=(0, -60)),
                   gm("WatchVideoFor3xCoins"), "#B7791F"),
            button("NextButton", "NEXT", rect((0.5, 0.5), size=(240, 80), pos=(200, -170)), gm("Next"), "#2F855A"),
            button("RestartButton", "RESTART", rect((0.5, 0.5), size=(240, 80), pos=(-60, -170)), gm("Restart")),
            button("HomeButton", "HOME", rect((0.5, 0.5), size=(200, 80), pos=(-300, -170)), gm("Home")),
        ]),
        panel("MissionFailPanel", [
            text("Title", "MISSION FAILED", 56, rect((0.5, 0.5), size=(800, 100), pos=(0, 200))),
            text("CoinsLabel", "COINS", 30, rect((0.5, 0.5), size=(300, 50), pos=(-160, 80))),
            text("CoinsTextGameover", "0", 40, rect((0.5, 0.5), size=(300, 60), pos=(160, 80))),
            button("SkipLevelButton", "SKIP LEVEL (VIDEO)", rect((0.5, 0.5), size=(360, 80), pos=(0, -20)),
                   gm("WatchVideoForSkipLevel"), "#B7791F"),
            button("RestartButton", "RESTART", rect((0.5, 0.5), size=(240, 80), pos=(140, -130)), gm("Restart")),
            button("HomeButton", "HOME", rect((0.5, 0.5), size=(240, 80), pos=(-140, -130)), gm("Home")),
        ]),
        text("FailText", "", 44, rect((0.5, 0.5), size=(1000, 100), pos=(0, 0)), "#FF5050", active=False),
        image("BlackScreen", stretch(), "#000000FF", active=False),
        obj("WelcomePanel", [stretch(), comp("Image", color="#000000C0"),
                             comp("Animator", parameters=[{"name": "flag", "type": "Bool"}])], children=[
            text("WelcomeText1", "", 48, rect((0.5, 0.5), size=(900, 80), pos=(0, 80))),
            text("WelcomeText2", "", 64, rect((0.5, 0.5), size=(900, 100), pos=(0, -10))),
            button("CloseButton", "CONTINUE", rect((0.5, 0.5), size=(280, 80), pos=(0, -150)), gm("CloseWelcomePanel")),
        ], active=False),
        panel("ChooseControlPanel", [
            text("Title", "CHOOSE CONTROLS", 48, rect((0.5, 0.5), size=(800, 80), pos=(0, 180))),
            button("ButtonsChoice", "BUTTONS", rect((0.5, 0.5), size=(260, 120), pos=(-300, 0)), gm("ChooseControl", 0)),
            button("TiltChoice", "TILT", rect((0.5, 0.5), size=(260, 120), pos=(0, 0)), gm("ChooseControl", 1)),
            button("SteeringChoice", "STEERING", rect((0.5, 0.5), size=(260, 120), pos=(300, 0)), gm("ChooseControl", 2)),
        ]),
        image("CoinsCutAnim", rect((1, 1), pivot=(1, 1), size=(200, 60), pos=(-20, -120)), "#E53E3EC0",
              children=[text("Label", "-50", 32)], active=False),
        obj("Confetti", [rect((0.5, 0), size=(10, 10)), confetti()], active=False),
        loading_panel("LoadingPanel", "GamePlay", True),
        loading_panel("AssetLoadingPanel", "Environment", False),
    ]
    return obj("Canvas", [comp("RectTransform"), comp("Canvas"),
                          comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720],
                               matchWidthOrHeight=0.5)], children=children)


def loading_panel(name, scene, load_at_start):
    # The level loader starts when shown; the asset loader is started by the
    # level controller with the adding mode.
    return obj(name, [stretch(), comp("Image", color="#101820FF"),
                      comp("SceneLoader", sceneName_s=scene, executeInStart=load_at_start, autoLoadNextSceneOnComplete=True,
                           waitTimeToLoad=5, loadingBar_I=ref(f"Canvas/{name}/Bar/Fill"),
                           loadingValue_T=ref(f"Canvas/{name}/Value"))],
               children=[
                   image("Bar", rect((0.5, 0), pivot=(0.5, 0), size=(800, 30), pos=(0, 80)), "#00000090",
                         children=[image("Fill", stretch(), "#ECC94B", fill=0)]),
                   text("Value", "LOADING...     0%", 30, rect((0.5, 0), pivot=(0.5, 0), size=(800, 50), pos=(0, 130))),
               ], active=False)
