"""The start-up scene (persistent managers, the first-launch consent screen,
the loader) and the menu scene (every panel from the main panel to the level
buttons, the coin store, settings, daily reward, profile, quit and tutorial
hints, over a 3D showroom backdrop), on a 1280 x 720 reference canvas."""
from .hud import rect, stretch, text
from .nodes import box, call, comp, obj, ref
from .vehicles import TRUCKS

MM = "MenuManager"
C = "Canvas"
LEVEL_BUTTONS = 20
# Prices, and race / brake / handling values 0..1, by truck index.
TRUCK_PRICES = [0, 5000, 12000, 20000]
TRUCK_STATS = [(0.45, 0.5, 0.55), (0.6, 0.55, 0.5), (0.72, 0.65, 0.6), (0.85, 0.8, 0.7)]
TRUCK_NAMES = ["CITY HAULER", "ROAD RUNNER", "HEAVY LIFTER", "LONG ROAD KING"]
PLAYER_PICTURES = ["#E53E3E", "#3182CE", "#38A169", "#D69E2E"]
COMPANY_LOGOS = ["#805AD5", "#DD6B20", "#319795", "#718096"]
DAILY_REWARDS = [100, 150, 200, 250, 300, 400, 500]
WATCH_SLOTS = [(3, 500), (5, 1000)]  # videos per payout, coins


def on(target, operation, arg=None):
    return [call(target, operation, arg)]


def menu(operation, arg=None):
    return on(MM, f"MainMenu.{operation}", arg)


def hover_scale():
    """A button grows a little while the pointer is over it and settles back when it leaves."""
    grow = comp("TweenCustomAnimator", Name="Grow", AnimationType="_scale", PlayAutomatic=False,
                OverrideStartValues=False, end_vector=[1.06, 1.06, 1], _time=0.12, _easeType="OutQuad",
                PlayInDeltaTime=False, StopOtherTweensOnThis=True)
    settle = comp("TweenCustomAnimator", Name="Settle", AnimationType="_scale", PlayAutomatic=False,
                  OverrideStartValues=False, end_vector=[1, 1, 1], _time=0.12, _easeType="OutQuad",
                  PlayInDeltaTime=False, StopOtherTweensOnThis=True)
    return [grow, settle,
            comp("TweenPlayOnMouseHover", hoverType="onMouseEnter", animatorNames=["Grow"]),
            comp("TweenPlayOnMouseHover", hoverType="onMouseExit", animatorNames=["Settle"])]


def button(name, label, layout, on_click=None, colour="#2B6CB0", active=None, back=False, size=26, children=None,
           hover=True):
    fields = {}
    if on_click:
        fields["onClick"] = on_click
    if back:
        fields["backAction"] = True
    components = [layout, comp("Image", color=colour), comp("Button", **fields)]
    if hover:
        components += hover_scale()
    return obj(name, components, children=[text("Label", label, size)] + (children or []), active=active)


def image(name, layout, colour, children=None, active=None, fill=None, raycast=True):
    fields = {"color": colour}
    if not raycast:
        fields["raycastTarget"] = False
    if fill is not None:
        fields.update(imageType="Filled", fillAmount=fill, fillMethod="Horizontal")
    return obj(name, [layout, comp("Image", **fields)], children=children, active=active)


def fade_in():
    """Panels fade in over 0.3 s every time they are shown, whatever the time scale."""
    return [comp("CanvasGroup"),
            comp("TweenCustomAnimator", Name="FadeIn", AnimationType="_fadeCanvasGroup", startValue=0, endValue=1,
                 _time=0.3, PlayInDeltaTime=False)]


def panel(name, children, colour="#0B1420E8", active=False, extra=None):
    return obj(name, [stretch(), comp("Image", color=colour)] + fade_in() + (extra or []), children=children,
               active=active)


def hints(name, children):
    """First-run hints over a panel: they take no presses, so the panel stays usable."""
    return obj(name, [stretch()], children=children, active=False)


def title(value, y=270, size=48):
    return text("Title", value, size, rect((0.5, 0.5), size=(1000, 80), pos=(0, y)))


def centre(size, pos):
    return rect((0.5, 0.5), size=size, pos=pos)


def coins_label(name, layout, size=30):
    return obj(name, [layout, comp("Text", text="0", fontSize=size, color="#F6E05E", alignment="MiddleRight",
                                   raycastTarget=False),
                      comp("CoinsUpdater", rightExtensionText=" COINS")])


# [SECTION] start-up scene

def startup(managers):
    canvas_path = C
    loading = obj("LoadingPanel", [stretch(), comp("Image", color="#101820FF"),
                                   comp("SceneLoader", sceneName_s="MainMenu", executeInStart=False,
                                        autoLoadNextSceneOnComplete=True, waitTimeToLoad=3,
                                        loadingBar_I=ref(f"{canvas_path}/LoadingPanel/Bar/Fill"),
                                        loadingValue_T=ref(f"{canvas_path}/LoadingPanel/Value"))],
                  children=[
                      text("Logo", "KORVELD", 96, centre((900, 140), (0, 120)), "#F6E05E"),
                      text("Tagline", "HEAVY TRUCKS. TIGHT BAYS. LONG ROADS.", 28, centre((900, 50), (0, 30))),
                      image("Bar", rect((0.5, 0), pivot=(0.5, 0), size=(800, 30), pos=(0, 80)), "#00000090",
                            children=[image("Fill", stretch(), "#00000000", fill=0, raycast=False),
                                      obj("Liquid", [stretch(), comp("Image", color="#FFFFFFFF", raycastTarget=False),
                                                     comp("LiquidBar", targetFillAmount=1, smoothness=0.8,
                                                          currentFillAmount=0, instanciatedMaterial=True,
                                                          barColor="#ECC94BFF", backgroundColor="#1A202CFF")])]),
                      text("Value", "LOADING...     0%", 30, rect((0.5, 0), pivot=(0.5, 0), size=(800, 50),
                                                                 pos=(0, 130))),
                  ])
    consent = panel("ConsentPanel", [
        title("BEFORE YOU DRIVE", 200),
        text("Body", "We use your data to show adverts that suit you and to learn how the game is played.\n"
                     "You can still play if you say no.", 28, centre((1000, 160), (0, 60))),
        button("YesButton", "YES, I AGREE", centre((320, 90), (-190, -120)),
               on("ConsentScreen", "SetUserAccessValueForAdNetworkds.SetConsentToYes"), "#2F855A"),
        button("NoButton", "NO, THANKS", centre((320, 90), (190, -120)),
               on("ConsentScreen", "SetUserAccessValueForAdNetworkds.SetConsentToNo"), "#4A5568", back=True),
    ], colour="#0B1420FF")
    kept = [
        obj("HardCoreSystemSettingsController", [comp("HardCoreSystemSettingsController", dontDestroyOnLoad=True)]),
        obj("AdConsentController", [comp("AdConsentController", dontDestroyOnLoad=True)]),
    ]
    return {"objects": managers + kept + [
        obj("ConsentScreen", [comp("SetUserAccessValueForAdNetworkds",
                                   consentPanelToEnable=ref(f"{C}/ConsentPanel"),
                                   sceneLoader=ref(f"{C}/LoadingPanel"))]),
        obj(C, [comp("RectTransform"), comp("Canvas"),
                comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720],
                     matchWidthOrHeight=0.5)], children=[loading, consent]),
        obj("Main Camera", [comp("Camera"), comp("AudioListener")], tag="MainCamera"),
    ]}


# [SECTION] menu scene: panels

def main_panel():
    left = [("PlayButton", "PLAY", "Play", "#2F855A"), ("TutorialButton", "TUTORIAL", "PlayTutorial", "#2B6CB0"),
            ("SettingsButton", "SETTINGS", "OpenSettings", "#4A5568"),
            ("DailyRewardButton", "DAILY REWARD", "OpenDailyReward", "#B7791F")]
    buttons = [button(name, label, rect((0, 0.5), pivot=(0, 0.5), size=(300, 76), pos=(60, 100 - 90 * i)),
                      menu(op), colour, size=28) for i, (name, label, op, colour) in enumerate(left)]
    small = [("RateUsButton", "RATE US", menu("RateUs")), ("MoreGamesButton", "MORE GAMES", menu("MoreGame")),
             ("PrivacyButton", "PRIVACY", menu("OpenPrivacyPolicy")), ("QuitButton", "QUIT", menu("Quit"))]
    # Escape on the main panel asks to quit.
    buttons += [button(name, label, rect((0, 0), pivot=(0, 0), size=(180, 56), pos=(60 + 196 * i, 40)), click,
                       "#2D3748", size=20, back=(name == "QuitButton")) for i, (name, label, click) in enumerate(small)]
    right = [("ProfileButton", "PROFILE", on("PlayerInfo", "PlayerInfo.OpenPlayerInfoPanel"), "#805AD5"),
             ("StoreButton", "COIN STORE", on(f"{C}/StorePanel", "Store.OpenStore"), "#B7791F"),
             ("FreeCoinsButton", "FREE COINS", None, "#C05621"),
             ("VideoCoinsButton", "VIDEO FOR COINS", menu("ShowRewardAdForCoins"), "#C05621")]
    for i, (name, label, click, colour) in enumerate(right):
        b = button(name, label, rect((1, 0.5), pivot=(1, 0.5), size=(280, 70), pos=(-60, 60 - 86 * i)), click,
                   colour, size=24)
        if name == "FreeCoinsButton":
            b["components"].append(comp("WatchVideoStoreButtonClick"))
        buttons.append(b)
    summary = image("ProfileSummary", rect((1, 1), pivot=(1, 1), size=(340, 120), pos=(-60, -110)), "#00000080",
                    children=[image("PlayerImageFinal", rect((0, 0.5), pivot=(0, 0.5), size=(90, 90), pos=(14, 0)),
                                    PLAYER_PICTURES[0]),
                              text("PlayerNameTextFinal", "", 26, rect((0, 0.5), pivot=(0, 0.5), size=(220, 40),
                                                                       pos=(116, 22)), align="MiddleLeft"),
                              text("CompanyNameTextFinal", "", 18, rect((0, 0.5), pivot=(0, 0.5), size=(150, 36),
                                                                        pos=(116, -24)), "#CBD5E0", "MiddleLeft"),
                              image("CompanyImageFinal", rect((1, 0.5), pivot=(1, 0.5), size=(44, 44), pos=(-12, -24)),
                                    COMPANY_LOGOS[0])])
    return obj("MainPanel", [stretch()] + fade_in(), children=[
        text("Logo", "KORVELD", 84, rect((0, 1), pivot=(0, 1), size=(600, 120), pos=(60, -40)), "#F6E05E",
             "MiddleLeft"),
        text("Tagline", "TRUCK DRIVING", 30, rect((0, 1), pivot=(0, 1), size=(600, 50), pos=(64, -140)), "#E2E8F0",
             "MiddleLeft"),
        summary,
    ] + buttons)


def mode_panel():
    lock_badge = image("LockBadge", rect((1, 1), pivot=(1, 1), size=(170, 44), pos=(-10, -10)), "#C53030E0",
                       children=[text("Label", "LOCKED", 22)], raycast=False)
    return panel("ModePanel", [
        title("CHOOSE A MODE"),
        button("CareerButton", "CAREER", centre((420, 260), (-240, 0)), on(f"{C}/ModePanel", "ModeSelection.SelectMode", 1),
               "#2F855A", size=40, children=[text("Hint", "PARK, LOAD, LIFT AND DELIVER", 20,
                                                  rect((0.5, 0), pivot=(0.5, 0), size=(400, 40), pos=(0, 16)))]),
        button("OpenWorldButton", "OPEN WORLD", centre((420, 260), (240, 0)),
               on(f"{C}/ModePanel", "ModeSelection.SelectMode", 0), "#2B6CB0", size=40,
               children=[lock_badge, text("Hint", "HAUL TRAILERS FROM CITY TO CITY", 20,
                                          rect((0.5, 0), pivot=(0.5, 0), size=(400, 40), pos=(0, 16)))]),
        button("BackButton", "BACK", rect((0, 0), pivot=(0, 0), size=(200, 70), pos=(40, 40)),
               on(f"{C}/ModePanel", "ModeSelection.Back"), "#4A5568", back=True),
        panel("ModeLockPanel", [
            image("Box", centre((760, 320), (0, 0)), "#1A202CF8", children=[
                text("Message", "OPEN WORLD UNLOCKS WITH CAREER LEVEL 5.\nFINISH FOUR CAREER LEVELS TO DRIVE IT.", 28,
                     centre((720, 160), (0, 50))),
                button("OkButton", "OK", centre((200, 70), (0, -100)),
                       on(f"{C}/ModePanel", "ModeSelection.DisableModeLockPanel"), "#2F855A", back=True),
            ]),
        ], colour="#00000090"),
        hints("ModeTutorialPanel", [
            text("Hint", "START WITH CAREER: SHORT MISSIONS THAT TEACH THE TRUCK", 26,
                 rect((0.5, 0), pivot=(0.5, 0), size=(1000, 50), pos=(0, 130)), "#F6E05E"),
        ]),
    ], extra=[comp("ModeSelection", mainPanel=ref(f"{C}/MainPanel"), modeLockPanel=ref(f"{C}/ModePanel/ModeLockPanel"),
                   vehicleSelectionPanel=ref(f"{C}/VehiclePanel"), levelSelectionPanel=ref(f"{C}/LevelPanel"),
                   openWorldLockBadge=ref(f"{C}/ModePanel/OpenWorldButton/LockBadge"))])


def stat_bar(name, label, y):
    return obj(f"{name}Row", [rect((0, 0.5), pivot=(0, 0.5), size=(420, 40), pos=(60, y))], children=[
        text("Label", label, 24, rect((0, 0.5), pivot=(0, 0.5), size=(140, 40), pos=(0, 0)), align="MiddleLeft"),
        image("Track", rect((0, 0.5), pivot=(0, 0.5), size=(260, 22), pos=(150, 0)), "#00000090",
              children=[image(f"{name}FillBar", stretch(), "#ECC94B", fill=0, raycast=False)]),
    ])


def vehicle_panel():
    vp = f"{C}/VehiclePanel"
    fields = dict(
        selectButton=ref(f"{vp}/ContinueButton"), buyButton=ref(f"{vp}/BuyButton"),
        levelSelectionPanel=ref(f"{C}/LevelPanel"), modeSelectionPanel=ref(f"{C}/ModePanel"),
        notEnoughCashPanel=ref(f"{vp}/NotEnoughCashPanel"), mainPanel=ref(f"{C}/MainPanel"),
        loadingPanel=ref(f"{C}/LoadingPanel"), tutorialPanel=ref(f"{vp}/TutorialPanel"),
        nextButton=ref(f"{vp}/NextButton"), prevButton=ref(f"{vp}/PrevButton"),
        raceFillBar=ref(f"{vp}/RaceRow/Track/RaceFillBar"), brakeFillBar=ref(f"{vp}/BrakeRow/Track/BrakeFillBar"),
        handlingFillBar=ref(f"{vp}/HandlingRow/Track/HandlingFillBar"), priceText=ref(f"{vp}/BuyButton/Label"),
        prices=TRUCK_PRICES, race=[s[0] for s in TRUCK_STATS], brake=[s[1] for s in TRUCK_STATS],
        handling=[s[2] for s in TRUCK_STATS],
        vehicles=[ref(f"Showroom/Turntable/{t[0]}Preview") for t in TRUCKS],
        vehicleNameText=ref(f"{vp}/TruckName"), vehicleNames=TRUCK_NAMES)
    vs = "VehicleSelection"
    return obj("VehiclePanel", [stretch(), comp(vs, **fields)] + fade_in(), children=[
        title("CHOOSE YOUR TRUCK", 290),
        text("TruckName", TRUCK_NAMES[0], 34, rect((0, 0.5), pivot=(0, 0.5), size=(440, 50), pos=(60, 40)), "#F6E05E",
             "MiddleLeft"),
        coins_label("CoinsText", rect((1, 1), pivot=(1, 1), size=(360, 50), pos=(-40, -30))),
        stat_bar("Race", "RACE", -40), stat_bar("Brake", "BRAKE", -90), stat_bar("Handling", "HANDLING", -140),
        button("PrevButton", "<", rect((1, 0.5), pivot=(1, 0.5), size=(90, 120), pos=(-170, 80)),
               on(vp, f"{vs}.Previous"), "#2D3748C0", size=48),
        button("NextButton", ">", rect((1, 0.5), pivot=(1, 0.5), size=(90, 120), pos=(-60, 80)),
               on(vp, f"{vs}.Next"), "#2D3748C0", size=48),
        button("BuyButton", "BUY: 0", rect((1, 0), pivot=(1, 0), size=(300, 80), pos=(-40, 40)),
               on(vp, f"{vs}.BuyVehicle"), "#B7791F", active=False),
        button("ContinueButton", "CONTINUE", rect((1, 0), pivot=(1, 0), size=(300, 80), pos=(-40, 40)),
               on(vp, f"{vs}.Continue"), "#2F855A"),
        button("BackButton", "BACK", rect((0, 0), pivot=(0, 0), size=(200, 70), pos=(40, 40)), on(vp, f"{vs}.Back"),
               "#4A5568", back=True),
        panel("NotEnoughCashPanel", [image("Box", centre((700, 300), (0, 0)), "#1A202CF8", children=[
            text("Message", "NOT ENOUGH COINS FOR THIS TRUCK.\nWIN LEVELS OR WATCH A VIDEO FOR COINS.", 28,
                 centre((660, 140), (0, 50))),
            button("OkButton", "OK", centre((200, 70), (0, -90)), on(vp, f"{vs}.CloseNotEnoughCashPanel"), "#2F855A",
                   back=True)])], colour="#00000090"),
        hints("TutorialPanel", [text("Hint", "DRAG TO TURN THE TRUCK, PRESS CONTINUE TO DRIVE IT", 24,
                                     rect((0.5, 1), pivot=(0.5, 1), size=(1000, 40), pos=(0, -90)), "#F6E05E")]),
    ], active=False)


def level_panel(career_levels, open_world_levels):
    lp = f"{C}/LevelPanel"
    buttons = []
    for i in range(LEVEL_BUTTONS):
        row, col = divmod(i, 5)
        badge = image("LockBadge", stretch(), "#1A202CF8", children=[text("Label", "LOCKED", 18, colour="#A0AEC0")],
                      raycast=False)
        buttons.append(button(f"Level{i + 1}", str(i + 1), centre((160, 100), (-360 + 180 * col, 170 - 120 * row)),
                              on(lp, "LevelSelection.SelectLevel", i), "#2B6CB0", size=40, children=[badge]))
    fields = dict(vehicleSelectionPanel=ref(f"{C}/VehiclePanel"), modeSelectionPanel=ref(f"{C}/ModePanel"),
                  loadingPanel=ref(f"{C}/LoadingPanel"), tutorialPanel=ref(f"{lp}/TutorialPanel"),
                  levelButtons=[ref(f"{lp}/Levels/Level{i + 1}") for i in range(LEVEL_BUTTONS)],
                  careerLevelCount=career_levels, openWorldLevelCount=open_world_levels)
    return obj("LevelPanel", [stretch(), comp("Image", color="#0B1420E8"), comp("LevelSelection", **fields)] + fade_in(),
               children=[
                   title("CHOOSE A LEVEL", 300),
                   obj("Levels", [stretch()], children=buttons),
                   button("BackButton", "BACK", rect((0, 0), pivot=(0, 0), size=(200, 70), pos=(40, 30)),
                          on(lp, "LevelSelection.Back"), "#4A5568", back=True),
                   hints("TutorialPanel", [text("Hint", "LEVEL 1 IS OPEN: EACH FINISHED LEVEL OPENS THE NEXT", 24,
                                                rect((0.5, 0), pivot=(0.5, 0), size=(1000, 40), pos=(0, 110)),
                                                "#F6E05E")]),
               ], active=False)


def policy_panel():
    return panel("PolicyPanel", [
        title("PRIVACY POLICY", 220),
        text("Body", "Please read and accept our privacy policy to play.\n"
                     "It says what we keep about you and why.", 28, centre((1000, 140), (0, 80))),
        button("ReadButton", "READ THE POLICY", centre((360, 70), (0, -30)), menu("OpenPrivacyPolicy"), "#2D3748"),
        button("AcceptButton", "ACCEPT", centre((280, 86), (-170, -150)), menu("AcceptPolicy"), "#2F855A"),
        button("DeclineButton", "DECLINE", centre((280, 86), (170, -150)), menu("DeclinePolicy"), "#9B2C2C"),
    ], colour="#0B1420F8")


def picture_grid(prefix, colours, operation, glow_name):
    items = []
    for i, colour in enumerate(colours):
        glow = image("Glow", rect((0.5, 0.5), size=(150, 150)), "#F6E05EFF", active=(i == 0), raycast=False)
        pic = image("Picture", rect((0.5, 0.5), size=(130, 130)), colour, raycast=False)
        items.append(obj(f"{prefix}{i}", [centre((150, 150), (-270 + 180 * i, 0)), comp("Image", color="#00000000"),
                                          comp("Button", onClick=on("PlayerInfo", operation, i))],
                         children=[glow, pic]))
    return items


def input_field(name, hint, y, operation):
    path = f"{C}/PlayerInfoPanel/{name}"
    return obj(name, [rect((0.5, 0.5), size=(520, 64), pos=(-160, y)), comp("Image", color="#F7FAFC"),
                      comp("InputField", characterLimit=16, textComponent=ref(f"{path}/Text"),
                           placeholder=ref(f"{path}/Placeholder"),
                           onValueChanged=[{"target": ref("PlayerInfo"), "call": f"PlayerInfo.{operation}"}])],
               children=[text("Text", "", 28, colour="#1A202C", align="MiddleLeft",
                              layout=rect((0, 0), (1, 1), size=(-24, 0))),
                         text("Placeholder", hint, 26, colour="#A0AEC0", align="MiddleLeft",
                              layout=rect((0, 0), (1, 1), size=(-24, 0)))])


def help_hint(name, value, pos):
    return text(name, value, 20, rect((0.5, 0.5), size=(300, 30), pos=pos), "#FC8181", active=False)


def player_info_panel():
    pp = f"{C}/PlayerInfoPanel"
    return panel("PlayerInfoPanel", [
        title("YOUR PROFILE", 300, 44),
        input_field("PlayerInputField", "YOUR NAME", 210, "SetPlayerName"),
        input_field("CompanyInputField", "COMPANY NAME", 130, "SetCompanyName"),
        help_hint("PlayerNameHelp", "ENTER YOUR NAME", (260, 210)),
        help_hint("CompanyNameHelp", "ENTER A COMPANY NAME", (260, 130)),
        button("PlayersTab", "PICTURE", centre((220, 60), (-120, 50)),
               on("PlayerInfo", "PlayerInfo.OpenPlayersPanel"), "#2D3748", size=24,
               children=[image("Outline", rect((0.5, 0), pivot=(0.5, 0), size=(220, 6)), "#F6E05E", raycast=False)]),
        button("CompaniesTab", "LOGO", centre((220, 60), (120, 50)),
               on("PlayerInfo", "PlayerInfo.OpenCompaniesPanel"), "#2D3748", size=24,
               children=[image("Outline", rect((0.5, 0), pivot=(0.5, 0), size=(220, 6)), "#F6E05E", raycast=False,
                               active=False)]),
        help_hint("PlayerImageHelp", "CHOOSE A PICTURE", (-120, 10)),
        help_hint("CompanyImageHelp", "CHOOSE A LOGO", (120, 10)),
        obj("PlayersPanel", [centre((800, 170), (0, -90))],
            children=picture_grid("Player", PLAYER_PICTURES, "PlayerInfo.SelectPlayer", "Glow")),
        obj("CompaniesPanel", [centre((800, 170), (0, -90))],
            children=picture_grid("Company", COMPANY_LOGOS, "PlayerInfo.SelectCompanyLogo", "Glow"), active=False),
        button("SaveButton", "SAVE", centre((260, 70), (0, -275)), on("PlayerInfo", "PlayerInfo.Save"), "#2F855A"),
        image("EnterFullInfoMsg", centre((700, 56), (0, -205)), "#9B2C2CE0",
              children=[text("Label", "PLEASE FILL IN EVERYTHING", 26)], active=False, raycast=False),
    ], colour="#0B1420F8")


def player_info_component():
    pp = f"{C}/PlayerInfoPanel"
    summary = f"{C}/MainPanel/ProfileSummary"
    n = len(PLAYER_PICTURES)
    return obj("PlayerInfo", [comp(
        "PlayerInfo", m_Panel=ref(pp), enterFullInfoMsg=ref(f"{pp}/EnterFullInfoMsg"),
        playersPanel=ref(f"{pp}/PlayersPanel"), companiesPanel=ref(f"{pp}/CompaniesPanel"),
        playerOutline=ref(f"{pp}/PlayersTab/Outline"), companyOutline=ref(f"{pp}/CompaniesTab/Outline"),
        playersGlow=[ref(f"{pp}/PlayersPanel/Player{i}/Glow") for i in range(n)],
        companyLogoGlow=[ref(f"{pp}/CompaniesPanel/Company{i}/Glow") for i in range(len(COMPANY_LOGOS))],
        playerNameHelp=ref(f"{pp}/PlayerNameHelp"), playerImageHelp=ref(f"{pp}/PlayerImageHelp"),
        companyNameHelp=ref(f"{pp}/CompanyNameHelp"), companyImageHelp=ref(f"{pp}/CompanyImageHelp"),
        playerInputField=ref(f"{pp}/PlayerInputField"), companyInputField=ref(f"{pp}/CompanyInputField"),
        playerSprites=[ref(f"{pp}/PlayersPanel/Player{i}/Picture") for i in range(n)],
        companySprites=[ref(f"{pp}/CompaniesPanel/Company{i}/Picture") for i in range(len(COMPANY_LOGOS))],
        playerNameTextFinal=ref(f"{summary}/PlayerNameTextFinal"),
        companyNameTextFinal=ref(f"{summary}/CompanyNameTextFinal"),
        playerImageFinal=ref(f"{summary}/PlayerImageFinal"), companyImageFinal=ref(f"{summary}/CompanyImageFinal"))])


def settings_panel():
    sp = f"{C}/SettingsPanel"
    st = "Settings"

    def choice(name, label, x, y, op, hover):
        return button(name, label, centre((220, 76), (x, y)), on(sp, f"{st}.{op}"), "#2D3748", size=24,
                      children=[image(hover, rect((0.5, 0), pivot=(0.5, 0), size=(220, 8)), "#F6E05E",
                                      active=False, raycast=False)])
    fields = dict(settingsPanel=ref(sp), soundSlider=ref(f"{sp}/SoundSlider"))
    for field, path in [("lowQualityHover", "LowButton/Hover"), ("mediumQualityHover", "MediumButton/Hover"),
                        ("highQualityHover", "HighButton/Hover"), ("buttonsHover", "ButtonsButton/Hover"),
                        ("tiltHover", "TiltButton/Hover"), ("steeringHover", "SteeringButton/Hover")]:
        fields[field] = ref(f"{sp}/{path}")
    slider = obj("SoundSlider", [centre((500, 40), (80, 40)), comp("Image", color="#00000090"),
                                 comp("Slider", fillImage=ref(f"{sp}/SoundSlider/Fill"),
                                      handleRect=ref(f"{sp}/SoundSlider/Handle"),
                                      onValueChanged=[{"target": ref(sp), "call": f"{st}.SetSound"}])],
                 children=[image("Fill", stretch(), "#ECC94B", fill=0, raycast=False),
                           image("Handle", rect((0, 0.5), pivot=(0.5, 0.5), size=(18, 52)), "#F7FAFC",
                                 raycast=False)])
    return obj("SettingsPanel", [stretch(), comp("Image", color="#0B1420F0"), comp(st, **fields)] + fade_in(),
               children=[
                   title("SETTINGS", 290),
                   text("QualityLabel", "GRAPHICS", 28, centre((300, 50), (-460, 170)), align="MiddleLeft"),
                   button("DecreaseButton", "<", centre((70, 76), (-300, 170)), on(sp, f"{st}.DecreaseQuality"),
                          "#4A5568", size=36),
                   choice("LowButton", "LOW", -140, 170, "SetLowQuality", "Hover"),
                   choice("MediumButton", "MEDIUM", 90, 170, "SetMediumQuality", "Hover"),
                   choice("HighButton", "HIGH", 320, 170, "SetHighQuality", "Hover"),
                   button("IncreaseButton", ">", centre((70, 76), (480, 170)), on(sp, f"{st}.IncreaseQuality"),
                          "#4A5568", size=36),
                   text("SoundLabel", "SOUND", 28, centre((300, 50), (-460, 40)), align="MiddleLeft"),
                   slider,
                   text("ControlsLabel", "CONTROLS", 28, centre((300, 50), (-460, -90)), align="MiddleLeft"),
                   choice("ButtonsButton", "BUTTONS", -140, -90, "SetButtonsControl", "Hover"),
                   choice("TiltButton", "TILT", 90, -90, "SetTiltControl", "Hover"),
                   choice("SteeringButton", "STEERING", 320, -90, "SetSteeringnsControl", "Hover"),
                   button("BackButton", "BACK", centre((240, 76), (0, -250)), on(sp, f"{st}.Back"), "#4A5568",
                          back=True),
               ], active=False)


def daily_panel():
    dp = f"{C}/DailyRewardPanel"
    days = []
    for i, coins in enumerate(DAILY_REWARDS):
        days.append(image(f"Day{i + 1}", centre((150, 150), (-480 + 160 * i, 90)), "#2D3748", children=[
            text("Text", f"DAY {i + 1}\n{coins}", 26),
            image("Claimed", stretch(), "#2F855AC0", children=[text("Label", "CLAIMED", 20)], active=False,
                  raycast=False)]))
    return panel("DailyRewardPanel", days + [
        title("DAILY REWARD", 290),
        text("StatusText", "", 28, centre((1000, 50), (0, -40)), "#F6E05E"),
        button("ClaimButton", "CLAIM", centre((280, 86), (0, -140)), on(dp, "DailyRewards.ClaimReward"), "#2F855A"),
        text("HourlyLabel", "HOURLY GIFT", 24, centre((300, 40), (-330, -250)), align="MiddleRight"),
        button("HourlyButton", "OPEN", centre((180, 60), (-80, -250)), on(dp, "TimedRewards.Claim", 0), "#B7791F",
               size=22),
        text("HourlyStatus", "", 24, centre((200, 40), (110, -250)), align="MiddleLeft"),
        button("CloseButton", "CLOSE", rect((0, 1), pivot=(0, 1), size=(180, 70), pos=(40, -30)),
               [{"target": ref(dp), "call": "GameObjectSwitch.Hide"}], "#4A5568", back=True),
    ], extra=[comp("DailyRewards", rewards=DAILY_REWARDS, dayTexts=[ref(f"{dp}/Day{i + 1}/Text") for i in range(7)],
                   claimedMarks=[ref(f"{dp}/Day{i + 1}/Claimed") for i in range(7)],
                   claimButton=ref(f"{dp}/ClaimButton"), statusText=ref(f"{dp}/StatusText")),
              comp("TimedRewards", intervals=[3600], claimButtons=[ref(f"{dp}/HourlyButton")],
                   statusTexts=[ref(f"{dp}/HourlyStatus")]),
              comp("GameObjectSwitch")])


def quit_panel():
    return panel("QuitPanel", [image("Box", centre((700, 300), (0, 0)), "#1A202CF8", children=[
        text("Message", "QUIT THE GAME?", 36, centre((600, 80), (0, 60))),
        button("YesButton", "YES", centre((220, 80), (-130, -70)), menu("QuitYes"), "#9B2C2C"),
        button("NoButton", "NO", centre((220, 80), (130, -70)), menu("QuitNo"), "#2F855A", back=True)])],
        colour="#00000090")


def store_panel():
    sp = f"{C}/StorePanel"
    return obj("StorePanel", [stretch(), comp("Image", color="#0B1420F0"),
                              comp("Store", coinsText=ref(f"{sp}/Balance/Value"), storePanel=ref(sp))] + fade_in(),
               children=[
                   title("COIN STORE", 290),
                   image("Balance", centre((520, 80), (0, 170)), "#00000080", children=[
                       text("Label", "YOUR COINS", 26, rect((0, 0.5), pivot=(0, 0.5), size=(240, 60), pos=(20, 0)),
                            align="MiddleLeft"),
                       text("Value", "0", 36, rect((1, 0.5), pivot=(1, 0.5), size=(240, 60), pos=(-20, 0)), "#F6E05E",
                            "MiddleRight")]),
                   image("Pack1", centre((420, 240), (0, -20)), "#2D3748", children=[
                       text("Coins", "1000 COINS", 40, rect((0.5, 1), pivot=(0.5, 1), size=(400, 70), pos=(0, -20)),
                            "#F6E05E"),
                       button("WatchButton", "WATCH A VIDEO", rect((0.5, 0), pivot=(0.5, 0), size=(320, 76),
                                                                   pos=(0, 24)),
                              on(sp, "Store.RewardCoinPack1"), "#C05621", size=24)]),
                   button("CloseButton", "CLOSE", centre((240, 76), (0, -250)), on(sp, "Store.CloseStore"), "#4A5568",
                          back=True),
               ], active=False)


def watch_video_panel():
    wp = f"{C}/WatchVideoStorePanel"
    slots = []
    for i, (count, coins) in enumerate(WATCH_SLOTS):
        slots.append(image(f"Slot{i}", centre((420, 300), (-230 + 460 * i, 20)), "#2D3748", children=[
            text("Reward", f"{coins} Coins", 36, rect((0.5, 1), pivot=(0.5, 1), size=(400, 60), pos=(0, -20)),
                 "#F6E05E"),
            text("Watched", "0", 30, rect((0.5, 0.5), size=(80, 50), pos=(-50, 10)), align="MiddleRight"),
            text("Of", "/", 30, rect((0.5, 0.5), size=(20, 50), pos=(0, 10))),
            text("Total", str(count), 30, rect((0.5, 0.5), size=(80, 50), pos=(50, 10)), align="MiddleLeft"),
            text("Caption", "VIDEOS WATCHED", 20, rect((0.5, 0.5), size=(300, 30), pos=(0, -30)), "#CBD5E0"),
            button("WatchButton", "WATCH", rect((0.5, 0), pivot=(0.5, 0), size=(240, 70), pos=(0, 24)),
                   on("WatchVideoStore", "WatchVideoStore.WatchVideoBtnClicked", i), "#C05621")]))
    return panel("WatchVideoStorePanel", [title("FREE COINS", 290)] + slots + [
        button("BackButton", "BACK", centre((240, 76), (0, -250)), on("WatchVideoStore", "WatchVideoStore.BackButtonClick"),
               "#4A5568", back=True),
        panel("ErroPanel", [image("Box", centre((700, 280), (0, 0)), "#1A202CF8", children=[
            text("Message", "NO INTERNET CONNECTION.\nCONNECT AND TRY AGAIN.", 30, centre((640, 120), (0, 50))),
            button("OkButton", "OK", centre((200, 70), (0, -80)), [{"target": ref(f"{wp}/ErroPanel"),
                                                                   "call": "GameObjectSwitch.Hide"}], "#2F855A",
                   back=True)])], colour="#00000090", extra=[comp("GameObjectSwitch")]),
    ])


def watch_video_component():
    wp = f"{C}/WatchVideoStorePanel"
    n = len(WATCH_SLOTS)
    return obj("WatchVideoStore", [comp(
        "WatchVideoStore", numberOfvideo=[s[0] for s in WATCH_SLOTS], watchVideoReward=[s[1] for s in WATCH_SLOTS],
        watchedVideosCountText=[ref(f"{wp}/Slot{i}/Watched") for i in range(n)],
        TotalWatchVideoText=[ref(f"{wp}/Slot{i}/Total") for i in range(n)],
        rewardTextWatchVideo=[ref(f"{wp}/Slot{i}/Reward") for i in range(n)],
        storeInnerPanel=ref(wp), erroPanel=ref(f"{wp}/ErroPanel"))])


def tutorial_panel():
    return panel("TutorialPanel", [
        text("Hint", "PRESS PLAY TO CHOOSE A MODE, A TRUCK AND A LEVEL", 28,
             rect((0.5, 0), pivot=(0.5, 0), size=(1100, 50), pos=(0, 120)), "#F6E05E"),
        button("OkButton", "GOT IT", rect((0.5, 0), pivot=(0.5, 0), size=(200, 60), pos=(0, 50)),
               [{"target": ref(f"{C}/TutorialPanel"), "call": "GameObjectSwitch.Hide"}], "#2F855A", back=True),
    ], colour="#00000060", extra=[comp("GameObjectSwitch")])


def loading_panel():
    lp = f"{C}/LoadingPanel"
    return obj("LoadingPanel", [stretch(), comp("Image", color="#101820FF"),
                                comp("SceneLoader", sceneName_s="GamePlay", executeInStart=True,
                                     autoLoadNextSceneOnComplete=True, waitTimeToLoad=3,
                                     loadingBar_I=ref(f"{lp}/Bar/Fill"), loadingValue_T=ref(f"{lp}/Value"))],
               children=[
                   text("Title", "GET READY", 64, centre((900, 100), (0, 60)), "#F6E05E"),
                   image("Bar", rect((0.5, 0), pivot=(0.5, 0), size=(800, 30), pos=(0, 80)), "#00000090",
                         children=[image("Fill", stretch(), "#ECC94B", fill=0, raycast=False)]),
                   text("Value", "LOADING...     0%", 30, rect((0.5, 0), pivot=(0.5, 0), size=(800, 50),
                                                              pos=(0, 130))),
               ], active=False)


# [SECTION] menu scene: backdrop and assembly

def showroom():
    """The 3D backdrop: a floor, a turntable with one preview model per truck, and the camera rig."""
    previews = []
    for i, (name, colour, _mass, _speed, k) in enumerate(TRUCKS):
        previews.append(obj(f"{name}Preview", children=[
            box("Cab", (0, 1.6, 2.2 * k), (2.5, 2.0, 2.2), colour, collider=False),
            box("Chassis", (0, 0.9, -0.3), (2.3, 0.6, 7.0 * k), "#2D3748", collider=False),
            box("Box", (0, 1.9, -1.4 * k), (2.4, 1.6, 4.2 * k), "#E2E8F0", collider=False),
            box("WheelsFront", (0, 0.5, 2.2 * k), (2.6, 1.0, 1.0), "#1A202C", collider=False),
            box("WheelsRear", (0, 0.5, -2.4 * k), (2.6, 1.0, 1.8), "#1A202C", collider=False),
        ], active=(i == 0)))
    return obj("Showroom", children=[
        box("Floor", (0, -0.05, 0), (60, 0.1, 60), "#2D3748", collider=False),
        box("Platform", (0, 0.05, 0), (12, 0.1, 12), "#4A5568", collider=False),
        box("BackWall", (0, 6, 18), (60, 12, 0.4), "#1A365D", collider=False),
        obj("Turntable", children=previews),
        obj("CameraPivot"),
    ])


def cameras():
    """The camera orbits the truck on show: its rig eases after the pivot that dragging turns."""
    camera = obj("Main Camera", [comp("Camera", fieldOfView=50), comp("AudioListener")], tag="MainCamera",
                 position=(9, 5, -11), rotation=(14, -39, 0))
    return [obj("CameraRig", children=[camera]),
            obj("ShowroomCamera", [comp("CamRotate", camObj=ref("CameraRig"), target=ref("Showroom/CameraPivot"),
                                        speed=12)])]


def menu_scene(managers, career_levels, open_world_levels):
    canvas = obj(C, [comp("RectTransform"), comp("Canvas"),
                     comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720],
                          matchWidthOrHeight=0.5)], children=[
        main_panel(), mode_panel(), vehicle_panel(), level_panel(career_levels, open_world_levels), store_panel(),
        watch_video_panel(), settings_panel(), daily_panel(), tutorial_panel(), player_info_panel(), policy_panel(),
        quit_panel(), loading_panel(),
        coins_label("CoinsBar", rect((1, 1), pivot=(1, 1), size=(360, 50), pos=(-40, -30))),
    ])
    mm = obj(MM, [comp("MainMenu", policyPanel=ref(f"{C}/PolicyPanel"), mainPanel=ref(f"{C}/MainPanel"),
                       loadingPanel=ref(f"{C}/LoadingPanel"), modeSelectionPanel=ref(f"{C}/ModePanel"),
                       vehicleSelectionPanel=ref(f"{C}/VehiclePanel"), dailyRewardPanel=ref(f"{C}/DailyRewardPanel"),
                       settingsPanel=ref(f"{C}/SettingsPanel"), quitPanel=ref(f"{C}/QuitPanel"),
                       playerInfoPanel=ref(f"{C}/PlayerInfoPanel"), tutorialPanel=ref(f"{C}/TutorialPanel"),
                       modeTutorialPanel=ref(f"{C}/ModePanel/ModeTutorialPanel"), env=ref("Showroom"))])
    return {"objects": managers + [mm, player_info_component(), watch_video_component(), showroom()] + cameras() +
            [canvas]}
