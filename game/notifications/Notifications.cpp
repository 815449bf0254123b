// Index: [scheduler] [manager] [retention caller]
#include "engine/base/Log.h"
#include "engine/platform/DeviceClock.h"
#include "game/notifications/DailyRetentionCaller.h"
#include "game/notifications/NotificationManager.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(GameNotificationsManager);
KORVELD_COMPONENT(NotificationManager);
KORVELD_COMPONENT(DailyRetentionCaller);
KORVELD_COMPONENT(DailyRewardReminderCaller);

// [SECTION] scheduler

void GameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
    // CreateNotification and CancelPass both test this flag, and nothing in this file clears it
    // again. It has to be set before the next line switches the retention caller on, since
    // DailyRetentionCaller::Start gives up while it is false.
    Initialized = true;
    if (dailyRetentionCaller) dailyRetentionCaller->gameObject().SetActive(true);
    std::vector<NotificationChannel> list;
    for (const GameNotificationChannel& c : channels) list.push_back(c.channel);
    NotificationService::RegisterChannels(list);
}

// Hands out a blank notification for the caller to fill in. Nothing reaches the notification
// service until ScheduleNotification gets it back. The empty result before Initialize is what
// makes SendNotification stop.
std::optional<GameNotification> GameNotificationsManager::CreateNotification() const {
    if (!Initialized) {
        Log::Error("notifications: a notification was asked for before the scheduler was initialised");
        return std::nullopt;
    }
    return GameNotification{};
}

// Copies the game's notification field by field into the service's own structure. An empty result
// means that the service refused it; otherwise the returned handle carries the id that was used.
std::optional<PendingNotification> GameNotificationsManager::ScheduleNotification(const GameNotification& n) {
    ScheduledNotification scheduled;
    // Notifications without an id all share 0, so a caller that needs to tell them apart must set
    // one. SendNotification always does.
    scheduled.id = n.Id.value_or(0);
    // SendNotification already replaces an empty channel with ChannelId, so this fallback matters
    // to code that calls ScheduleNotification directly.
    scheduled.channel = n.Group.empty() ? NotificationService::DefaultChannel() : n.Group;
    scheduled.title = n.Title;
    scheduled.body = n.Body;
    scheduled.dueUnixSeconds = n.DeliveryTime;
    scheduled.smallIcon = n.SmallIcon;
    scheduled.largeIcon = n.LargeIcon;
    scheduled.badge = n.BadgeNumber;
    if (!NotificationService::Schedule(scheduled)) return std::nullopt;
    return PendingNotification(scheduled.id);
}

void GameNotificationsManager::CancelAllNotifications() { NotificationService::CancelAll(); }

// [SECTION] manager

void NotificationManager::Awake() {
    // A scheduler assigned beforehand is kept; otherwise the one on the same object is taken. If
    // neither exists, manager stays empty and the methods that use it return without doing
    // anything.
    if (!manager) manager = gameObject().GetComponent<GameNotificationsManager>();
    SingletonSlot<NotificationManager>::Created(*this, kSingletonRules);
}

void NotificationManager::OnDestroy() { SingletonSlot<NotificationManager>::Destroyed(*this, kSingletonRules); }

void NotificationManager::Start() {
    // A second instance stops here. Otherwise it would register the channels again and cancel the
    // notifications that the first one has scheduled since.
    if (Instance() != this || !manager) return;
    const std::vector<int> vibration = {0, 400, 200, 400};
    // The three channels differ in id, name and description alone, so a setting changed in this
    // lambda changes for all of them.
    auto channel = [&](const char* id, const char* name, const char* description) {
        NotificationChannel c;
        c.id = id;
        c.name = name;
        c.description = description;
        c.importance = NotificationImportance::High;
        c.showsBadge = true;
        c.enableLights = false;
        c.enableVibration = true;
        c.highPriority = false;
        c.lockScreenVisibility = LockScreenVisibility::Public;
        c.vibrationPattern = vibration;
        return GameNotificationChannel{c};
    };
    // These ids must be the ones the sending methods pass on: ShortNote, LongNote and
    // EventAlarmTest use ChannelId, RetentionReminderTest uses ReminderChannelId.
    manager->Initialize({channel(ChannelId, "Game Alerts", "Game notifications"),
                         channel(NewsChannelId, "News", "News and Events"),
                         channel(ReminderChannelId, "Reminders", "Reminder notifications")});
    // Drops what is still pending, so reminders are counted afresh from this start. The order
    // matters: a notification scheduled before this line is cancelled with the rest, so new ones
    // must come after it.
    if (manager->Initialized) manager->CancelAllNotifications();
}

// The one route by which this class schedules: the helpers below only choose texts, icons, channel
// and time. deliveryTime is an absolute time in Unix seconds, not a delay. The call returns
// nothing, so a caller is not told when the notification was dropped for lack of a manager, for a
// missing Initialize or because the service refused it.
void NotificationManager::SendNotification(const std::string& title, const std::string& body, int64_t deliveryTime,
                                           int uniqueId, std::optional<int> badgeNumber, bool reschedule,
                                           const std::string& channelId, const std::string& smallIcon,
                                           const std::string& largeIcon) {
    if (!manager) return;
    std::optional<GameNotification> n = manager->CreateNotification();
    if (!n) return;
    n->Title = title;
    n->Body = body;
    n->Group = channelId.empty() ? ChannelId : channelId;
    n->DeliveryTime = deliveryTime;
    n->SmallIcon = smallIcon;
    n->LargeIcon = largeIcon;
    n->Id = uniqueId;
    // Without a badge number the field keeps the default of a blank notification.
    if (badgeNumber) n->BadgeNumber = badgeNumber;
    // The reschedule flag lives on the pending handle, which exists only once the service has
    // accepted the notification. The four helpers below all pass false.
    if (std::optional<PendingNotification> pending = manager->ScheduleNotification(*n))
        pending->SetReschedule(reschedule);
}

// Turns a delay into the absolute time SendNotification expects: seconds = 7200 is due two hours
// from the moment of the call.
void NotificationManager::RetentionReminderTest(int seconds, const std::string& _title, const std::string& _body,
                                                int unique_id) {
    SendNotification(_title, _body, DeviceClock::NowUnixSeconds() + seconds, unique_id, std::nullopt, false,
                     ReminderChannelId, retentionIconName, retentionLargeIconName);
}

// The delay is cut to whole seconds before it is added to the clock. LongNote works the same way
// with longDelay.
void NotificationManager::ShortNote(int unique_id) {
    SendNotification("Thanks for playing!", "Hope you had fun!",
                     DeviceClock::NowUnixSeconds() + static_cast<int64_t>(shortDelay), unique_id, std::nullopt, false,
                     ChannelId, smallIconName, largeIconName);
}

void NotificationManager::LongNote(int unique_id) {
    SendNotification("Play again soon!", "We miss you!",
                     DeviceClock::NowUnixSeconds() + static_cast<int64_t>(longDelay), unique_id, std::nullopt, false,
                     ChannelId, smallIconName, largeIconName);
}

void NotificationManager::EventAlarmTest(int minutesOnTheHour, int unique_id) {
    SendNotification("Event is Starting!", "It's " + std::to_string(minutesOnTheHour) + " minutes after the hour",
                     GetNextEvent(minutesOnTheHour), unique_id, std::nullopt, false, ChannelId, eventIconName,
                     eventLargeIconName);
}

// Works in the device's local time, because minutes past the hour are a matter of the local clock,
// and converts back to Unix seconds at the end.
int64_t NotificationManager::GetNextEvent(int minutesOnTheHour) {
    std::tm local = DeviceClock::LocalTime(DeviceClock::NowUnixSeconds());
    local.tm_min = minutesOnTheHour;
    local.tm_sec = 0;
    // A negative value lets mktime work out whether daylight saving applies. A fixed 0 or 1 could
    // shift the result by an hour for part of the year.
    local.tm_isdst = -1;
    // mktime also normalises its input, so a minute value of 75 becomes minute 15 of the following
    // hour.
    return static_cast<int64_t>(std::mktime(&local));
}

// Returns at once; the cancelling happens a second later at the earliest. Notifications scheduled
// in the meantime are cancelled too.
void NotificationManager::CancelAllPreviousNotificationsRecursive() { StartSequence(CancelPass()); }

// One attempt: wait a second, then cancel if the scheduler is ready, or else start a fresh pass
// and end. The wait gives Start time to initialise the scheduler.
Sequence NotificationManager::CancelPass() {
    co_await Seconds(1);
    if (manager && manager->Initialized) {
        manager->CancelAllNotifications();
        co_return;
    }
    // The old value is compared, then raised. Counting from 0, the values 0 to 4 each start
    // another pass and 5 ends the chain, which makes six passes at most.
    if (attempCount++ <= 4) StartSequence(CancelPass());
}

// [SECTION] retention caller

void DailyRetentionCaller::Awake() { SingletonSlot<DailyRetentionCaller>::Created(*this, kSingletonRules); }
void DailyRetentionCaller::OnDestroy() { SingletonSlot<DailyRetentionCaller>::Destroyed(*this, kSingletonRules); }

// Schedules the "away" reminders once per activation. It depends on NotificationManager having
// initialised its scheduler, which is also what switches this object on.
void DailyRetentionCaller::Start() {
    try {
        if (Instance() != this) return;
        NotificationManager* notifications = NotificationManager::Instance();
        if (!notifications || !notifications->manager || !notifications->manager->Initialized) return;
        struct Reminder {
            // seconds is the real delay, while n and unit only build the text: {2, 7200, 2, "
            // hours"} is due after 7200 s and reads "You've been away for 2 hours". The ids
            // differ, so the four reminders stay distinct.
            int id, seconds, n;
            const char* unit;
        };
        // 23 hours, not 24, and 600,000 s, not 7 days: the reminders land before a full day or week.
        for (const Reminder& r : {Reminder{2, 7200, 2, " hours"}, Reminder{3, 43200, 12, " hours"},
                                  Reminder{4, 82800, 1, " day"}, Reminder{5, 600000, 7, " day"}})
            notifications->RetentionReminderTest(r.seconds, "We miss you!",
                                                 "You've been away for " + std::to_string(r.n) + r.unit, r.id);
    } catch (const std::exception& e) {
        // The exception ends here instead of leaving Start. Reminders scheduled before it was
        // thrown stay scheduled.
        DebugExtensions::LogError(std::string(e.what()));
    }
}

}  // namespace korveld
