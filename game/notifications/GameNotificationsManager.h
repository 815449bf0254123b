// The notification scheduler: wraps the device's notification service
// (engine/sdk/NotificationService). Until its initialisation has run it makes
// no notifications; initialising activates the retention caller's object, so
// the reminders are scheduled only after the scheduler is ready.
#pragma once

#include "engine/sdk/NotificationService.h"
#include "game/util/Singleton.h"

#include <optional>
#include <string>
#include <vector>

namespace korveld {

class DailyRetentionCaller;

struct GameNotificationChannel {
    NotificationChannel channel;
};

// A notification being put together before it is scheduled.
struct GameNotification {
    std::string Title, Body, Group, SmallIcon, LargeIcon;
    int64_t DeliveryTime = 0;  // Unix seconds (UTC)
    std::optional<int> Id, BadgeNumber;
};

// A scheduled notification as the scheduler reports it back.
class PendingNotification {
public:
    explicit PendingNotification(int id) : id_(id) {}
    int id() const { return id_; }
    void SetReschedule(bool reschedule) { NotificationService::SetReschedule(id_, reschedule); }

private:
    int id_;
};

class GameNotificationsManager : public Component {
public:
    Ref<DailyRetentionCaller> dailyRetentionCaller;
    bool Initialized = false;

    // Sets the flag, activates the retention caller's object, registers the
    // channels (the first is the default one).
    void Initialize(const std::vector<GameNotificationChannel>& channels);
    // Empty while the scheduler is not initialised.
    std::optional<GameNotification> CreateNotification() const;
    std::optional<PendingNotification> ScheduleNotification(const GameNotification& notification);
    void CancelAllNotifications();

    static void Describe(ComponentType<GameNotificationsManager>& t) {
        t.Field("dailyRetentionCaller", &GameNotificationsManager::dailyRetentionCaller);
    }
};

}  // namespace korveld
