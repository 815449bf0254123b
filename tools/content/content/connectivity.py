"""The connectivity watch and its blocking no-connection screen, on a canvas of
its own drawn over everything else; kept across scenes with the watch."""
from .hud import rect, stretch, text
from .nodes import comp, obj, ref


def connectivity_objects():
    screen = obj("NoConnectionScreen", [stretch(), comp("Image", color="#0B1220F2")], active=False, children=[
        text("Title", "NO INTERNET CONNECTION", 52, rect((0.5, 0.5), size=(1000, 90), pos=(0, 70))),
        text("Hint", "Check your connection. The game goes on as soon as it is back.", 28,
             rect((0.5, 0.5), size=(1100, 60), pos=(0, -20)), colour="#CBD5E0"),
    ])
    canvas = obj("ConnectivityCanvas", [comp("RectTransform"), comp("Canvas", sortingOrder=100),
                                        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize",
                                             referenceResolution=[1280, 720])],
                 children=[screen])
    watch = obj("ContinuesInternetConnectivityController", [
        comp("ContinuesInternetConnectivityController", dontDestroyOnLoad=True, waitTimeToCheck=5,
             internetConnectivityCanvas=ref("ContinuesInternetConnectivityController/ConnectivityCanvas/NoConnectionScreen")),
    ], children=[canvas])
    return [watch]
