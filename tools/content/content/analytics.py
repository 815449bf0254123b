"""The analytics and notification managers, kept across scenes: revenue and
shown-ad reports, ByteBrew, session milestones, Firebase start-up and crash
reporting, and the local notifications with their retention caller."""
from .nodes import comp, obj, ref


def analytics_objects():
    notifications = obj("NotificationManager", [
        comp("GameNotificationsManager", dailyRetentionCaller=ref("NotificationManager/DailyRetentionCaller")),
        comp("NotificationManager"),
    ], children=[obj("DailyRetentionCaller", [comp("DailyRetentionCaller")], active=False)])
    return [
        obj("AdsAnalyticsController", [comp("AdsAnalyticsController", dontDestroyOnLoad=True)]),
        obj("ByteBrewManager", [comp("ByteBrewManager", dontDestroyOnLoad=True,
                                     settings={"androidEnabled": True, "androidGameID": "korveld-android",
                                               "androidSDKKey": "stand-in-key"})]),
        obj("SessionAnalyticsManager", [comp("SessionAnalyticsManager", dontDestroyOnLoad=True,
                                             sessionTimeEvents=[{"timeToSendEvent": m} for m in (0, 1, 5, 10, 20)],
                                             playTimeEvents=[{"timeToSendEvent": m} for m in (1, 5, 30, 60)])]),
        obj("CrashlyticsInit", [comp("CrashlyticsInit", dontDestroyOnLoad=True)]),
        notifications,
    ]
