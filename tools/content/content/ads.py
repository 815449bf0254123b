"""The ad layer's objects in the gameplay scene (the policy, both network
adapters, the remote settings, the consent controller they drive) and the
overlays the policy creates on first use. Ad unit ids, the app key and the
publisher's addresses are editor values here, never in code; the addresses
point at tools/publisher-server, which scripts/run starts on this port."""
from .hud import image, rect, stretch, text
from .nodes import comp, obj, ref, res

PUBLISHER = "http://127.0.0.1:8765"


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
    ]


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
