// Local notifications: at every launch the three channels are registered,
// everything earlier runs scheduled is cancelled, and the retention caller
// then schedules the four reminders afresh, so after a launch exactly those
// four are pending, due from that launch. One manager lives for the whole
// run: a later one destroys its own scene object.
#pragma once

#include "engine/sequence/Sequence.h"
#include "game/notifications/GameNotificationsManager.h"

#include <optional>
#include <string>

namespace korveld {

class NotificationManager : public Component {
public:
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::RemoveObject,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = true};
    static NotificationManager* Instance() { return SingletonSlot<NotificationManager>::Instance(kSingletonRules); }

    static constexpr const char* ChannelId = "game_channel0";
    static constexpr const char* ReminderChannelId = "reminder_channel1";
    static constexpr const char* NewsChannelId = "news_channel2";
    static inline const std::string smallIconName = "icon_0";
    static inline const std::string largeIconName = "icon_1";

    Ref<GameNotificationsManager> manager;
    double shortDelay = 10;  // seconds
    double longDelay = 60;   // seconds
    std::string retentionIconName = "icon_0";
    std::string retentionLargeIconName = "icon_1";
    std::string eventIconName = "alarm";
    std::string eventLargeIconName = "icon_1";
    int attempCount = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SendNotification(const std::string& title, const std::string& body, int64_t deliveryTime, int uniqueId,
                          std::optional<int> badgeNumber, bool reschedule, const std::string& channelId,
                          const std::string& smallIcon, const std::string& largeIcon);
    void RetentionReminderTest(int seconds, const std::string& _title, const std::string& _body, int unique_id);
    void ShortNote(int unique_id);
    void LongNote(int unique_id);
    void EventAlarmTest(int minutesOnTheHour, int unique_id);
    // Today's local date and current local hour at the given minute, second 0; may be past.
    static int64_t GetNextEvent(int minutesOnTheHour);
    void CancelAllPreviousNotificationsRecursive();

    static void Describe(ComponentType<NotificationManager>& t) {
        t.Field("manager", &NotificationManager::manager)
            .Field("shortDelay", &NotificationManager::shortDelay)
            .Field("longDelay", &NotificationManager::longDelay)
            .Field("retentionIconName", &NotificationManager::retentionIconName)
            .Field("retentionLargeIconName", &NotificationManager::retentionLargeIconName)
            .Field("eventIconName", &NotificationManager::eventIconName)
            .Field("eventLargeIconName", &NotificationManager::eventLargeIconName)
            .Operation("ShortNote", &NotificationManager::ShortNote)
            .Operation("LongNote", &NotificationManager::LongNote)
            .Operation("CancelAllPreviousNotificationsRecursive",
                       &NotificationManager::CancelAllPreviousNotificationsRecursive);
    }

private:
    Sequence CancelPass();
};

}  // namespace korveld
