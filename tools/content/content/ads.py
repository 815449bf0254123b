"""The ad layer's objects in the gameplay scene (the policy, both network
adapters, the remote settings, the consent controller they drive) and the
overlays the policy creates on first use. Ad unit ids, the app key and the
publisher's addresses are editor values here, never in code; the addresses
point at tools/publisher-server, which scripts/run starts on this port. The
origin itself is read from assets/config/publisher.json, the file a run's
--publisher option reroutes it from."""
import json
from pathlib import Path

from .hud import image, rect, stretch, text
from .nodes import comp, obj, ref, res

_CONFIG = Path(__file__).resolve().parents[3] / "assets" / "config" / "publisher.json"
PUBLISHER = json.loads(_CONFIG.read_text())["address"].rstrip("/")


def ad_managers():
    return [
        obj("AdConsentController", [comp("AdConsentController")]),
        obj("ShowAdsController", [comp(
            "ShowAdsController", dontDestroyOnLoad=True,
            showInterstitialAdsFlag=True, showAppOpenAdsFlag=True, showRewardedAdsFlag=True,
            showBannerAdsFlag=True, showCustomNativeAdsFlag=False, doShowMediatedBanner=False,
            doShowInGameAds=True, isAdmobLimited=False, bannerCountType="DualBanner",
            adNotAvailableCanvasTemplate=res("Ads/AdNotAvailableCanvas"),
            canvasBlackBarTemplate=res("Ads/BlackBarCanvas"),
            canvasBlackAppOpenTemplate=res("Ads/BlackAppOpenCanvas"))]),
        obj("AdmobAdsController", [comp(
            "AdmobAdsController", dontDestroyOnLoad=True,
            _appId="standin-admob-app~0001",
            appOpenAd_id="standin-admob/app-open", _bannerID="standin-admob/banner-1",
            _bannerID_2="standin-admob/banner-2", _interstitialID="standin-admob/interstitial",
            _rewarded_interstitialID="standin-admob/rewarded-interstitial",
            adSize_InSingleMode="AdaptiveHalfCenter", adPosition_InSingleMode="Top", screenPercentage=55,
            TestDeviceIds=["SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"])]),
        obj("LevelPlayAdsController", [comp("LevelPlayAdsController", dontDestroyOnLoad=True,
                                            appKey="standin-levelplay-appkey")]),
        obj("ShowAdsFlag_ServerDownload", [comp("ShowAdsFlag_ServerDownload", dontDestroyOnLoad=True,
                                                serverUrlForLinks=f"{PUBLISHER}/ads/AdSettings.json?t=")]),
        obj("ShowAdsPeriodicallyGamePlay", [comp(
            "ShowAdsPeriodicallyGamePlay", doPauseTimeScale=True,
            canvasBlackAdsTemplate=res("Ads/BlackAdsCanvas"),
            canvasBlackAds_CounterTemplate_FullScreen=res("Ads/AdCounterFullScreen"),
            canvasBlackAds_CounterTemplate_ScreenBottom=res("Ads/AdCounterScreenBottom"))]),
        ad_timer(),
        cross_promotion(),
    ]


def cross_promotion():
    """The two promotion lists, their full-screen promotions, the small rotating
    icon at the left edge and the large panel it opens (inactive until then)."""
    promo = f"{PUBLISHER}/promo"
    root = "CrossPromotion"
    lists, panels = [], []
    for n in (0, 1):
        slots = [obj(f"Slot{g}", [rect(size=(64, 64)), comp("Image", color="#FFFFFFFF")], active=False)
                 for g in range(1, 5)]
        lists.append(obj(f"List{n}", [comp("JsonParsing", customPrmotionalListNo=n,
                                           ServerUrlForLinks=f"{promo}/Links{n}.json",
                                           ServerUrlForNameAndDescription=f"{promo}/Names{n}.json",
                                           Game5UrlWithoutInternet="market://details?id=org.korveld.more",
                                           GameImagesURLs=[f"{promo}/Icon{n}_{g}.png" for g in range(1, 5)],
                                           GameImageArray=[ref(f"{root}/List{n}/Slot{g}") for g in range(1, 5)],
                                           gameNames=["", "", "", ""], gameDescriptions=["", "", "", ""])],
                         children=slots))
        bg = f"{root}/Canvas/Promotion{n}/Panel"
        panels.append(obj(f"Promotion{n}", [stretch(),
                                           comp("ChartboostManager", customPrmotionalListNo=n,
                                                serverlink=f"{promo}/Promotion{n}.json",
                                                ChartboostImageLink=f"{promo}/Promotion{n}_1.png",
                                                ChartboostSecondImageLink=f"{promo}/Promotion{n}_2.png",
                                                ChartboostImage=ref(f"{bg}/Picture"), ChartboostBg=ref(bg))],
                          children=[obj("Panel", [stretch(), comp("Image", color="#000000F0")], children=[
                              obj("Picture", [rect(size=(960, 540)), comp("Image", color="#FFFFFFFF")]),
                              obj("Close", [rect(anchor_min=(1, 1), pivot=(1, 1), size=(120, 48), pos=(-20, -20)),
                                            comp("Image", color="#2B6CB0FF"),
                                            comp("Button", onClick=[{"target": ref(f"{root}/Canvas/Promotion{n}"),
                                                                     "call": "ChartboostManager.CloseChartBoost"}])],
                                  children=[text("Label", "Close", 24)]),
                          ], active=False)]))
    icon_slots = [obj(f"Game{g}", [stretch(), comp("Image", color="#FFFFFFFF")], active=False) for g in range(1, 6)]
    display = f"{root}/Canvas/Icon/Display"
    icon = obj("Icon", [rect(anchor_min=(0, 0.5), pivot=(0, 0.5), size=(96, 96), pos=(16, 0)),
                        comp("CustomNativeAdAutoLoader", customPrmotionalListNo=0,
                             GameImageArray=[ref(f"{display}/Game{g}") for g in range(1, 6)],
                             IconObject=ref(display))],
               children=[obj("Display", [stretch(), comp("Image", color="#00000080"),
                                         comp("Button", onClick=[{"target": ref(f"{root}/Canvas/Icon"),
                                                                  "call": "CustomNativeAdAutoLoader.CustomNativeIconClicked"}])],
                             children=icon_slots, active=False)])
    large_slots = [obj(f"Game{g}", [rect(size=(200, 200), pos=(-330 + 220 * (g - 1), 40)),
                                    comp("Image", color="#FFFFFFFF")], active=False) for g in range(1, 5)]
    large_names = [text(f"Name{g}", "", 24, rect(size=(200, 40), pos=(-330 + 220 * (g - 1), -90)))
                   for g in range(1, 5)]
    large = obj("MoreGames", [stretch(), comp("Image", color="#101820F0"),
                              comp("CustomNativeAdvanceAdAutoLoader",
                                   GameImageArray=[ref(f"{root}/Canvas/MoreGames/Game{g}") for g in range(1, 5)],
                                   GameNamesArray=[ref(f"{root}/Canvas/MoreGames/Name{g}") for g in range(1, 5)],
                                   IconObject=ref(f"{root}/Canvas/MoreGames"))],
                children=large_slots + large_names + [obj("ShowNativeChartboost", [comp("ShowNativeChartboost")],
                                                          active=False)],
                active=False)
    canvas = obj("Canvas", [comp("RectTransform"), comp("Canvas", sortingOrder=50),
                            comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720],
                                 matchWidthOrHeight=0.5)],
                 children=[icon, large] + panels)
    container = comp("CustomCrossPromotionalReferenceContainer", dontDestroyOnLoad=False,
                     jsonParsersArray=[ref(f"{root}/List0"), ref(f"{root}/List1")],
                     chartboostManagersArray=[ref(f"{root}/Canvas/Promotion0"), ref(f"{root}/Canvas/Promotion1")],
                     customNativeAdvanceAdAutoLoader=ref(f"{root}/Canvas/MoreGames"))
    return obj(root, [container], children=lists + [canvas])


def ad_timer():
    """The time to the next timed advert, under the banners at the top centre."""
    top = rect(anchor_min=(0.5, 1), pivot=(0.5, 1), size=(220, 44), pos=(0, -70))
    panel = image("AdTimerPanel", top, "#000000A0", children=[
        image("Filler", stretch(), "#D69E2EFF", fill=0),
        text("Seconds", "", 24),
    ])
    return obj("AdTimerCanvas", [comp("RectTransform"), comp("Canvas", sortingOrder=30),
                                 comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize",
                                      referenceResolution=[1280, 720], matchWidthOrHeight=0.5),
                                 comp("NextAdTimerUIController", adTimerPanel=ref("AdTimerCanvas/AdTimerPanel"),
                                      fillerBar=ref("AdTimerCanvas/AdTimerPanel/Filler"),
                                      secondsValueText=ref("AdTimerCanvas/AdTimerPanel/Seconds"))],
               children=[panel])


def with_ads(objects):
    """The scene's objects with the ad objects added and the mission panels' call
    points attached: each panel asks for a plain interstitial when it opens."""
    def attach(node):
        if node.get("name") in ("MissionCompletePanel", "MissionFailPanel"):
            node.setdefault("components", []).append(comp("AdCaller", doForceToPlayAdmobAd=True,
                                                          doShowStaticAdWhenEnabled=True))
        for child in node.get("children", []):
            attach(child)
    for node in objects:
        attach(node)
    return objects[:1] + ad_managers() + objects[1:]


def overlay(name, children, order):
    return {"name": name, "components": [comp("RectTransform"), comp("Canvas", sortingOrder=order),
                                         comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize",
                                              referenceResolution=[1280, 720], matchWidthOrHeight=0.5)],
            "children": children}


def with_layout(bar):
    bar["components"].append(comp("BannerBlackBarCanvasController", rightImage=ref("RightImage"),
                                  leftImage=ref("LeftImage")))
    return bar


def ad_resources():
    notice = image("Notice", comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                                  sizeDelta=[640, 120], anchoredPosition=[0, 0]),
                   "#1A202CE0", children=[text("NoticeText", "No rewarded video available right now", 30)])
    strip = lambda name, anchor: image(name, comp("RectTransform", anchorMin=anchor, anchorMax=anchor, pivot=anchor,
                                                  sizeDelta=[925, 55], anchoredPosition=[0, 0]), "#000000FF")
    return {
        "Ads/AdNotAvailableCanvas": overlay("AdNotAvailableCanvas", [notice], 60),
        "Ads/BlackBarCanvas": with_layout(overlay("BlackBarCanvas", [strip("RightImage", [1, 1]),
                                                                    strip("LeftImage", [0, 1])], 40)),
        "Ads/BlackAdsCanvas": overlay("BlackAdsCanvas", [image("Cover", stretch(), "#000000FF")], 65),
        "Ads/AdCounterFullScreen": overlay("AdCounterFullScreen", [image("Cover", stretch(), "#000000E0", children=[
            text("CounterText", "", 40)])], 64),
        "Ads/AdCounterScreenBottom": overlay("AdCounterScreenBottom", [image(
            "Strip", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), size=(560, 90), pos=(0, 20)), "#000000C0",
            children=[text("CounterText", "", 26)])], 64),
        "Ads/BlackAppOpenCanvas": overlay("BlackAppOpenCanvas", [image("Cover", stretch(), "#000000FF")], 70),
    }
