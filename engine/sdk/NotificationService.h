// Stand-in for the device's notification service: channels, scheduling at an
// instant on a channel, cancelling everything the app scheduled, and the
// pending list. Like the device's, scheduled notifications outlive the run:
// with a file configured they are kept in a SQLite file
//   notifications(id INTEGER PRIMARY KEY, channel, title, body, due_unix,
//                 small_icon, large_icon, badge, reschedule)
// written at once (WAL), so the next launch (and `korveld-sim notifications`)
// sees them. Scheduling an id that is pending replaces it, as on the device.
// A notification whose instant has passed counts as shown and is no longer
// pending. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

enum class NotificationImportance { None, Low, Default, High };  // none, no sound, default, pop-up
enum class LockScreenVisibility { Secret, Private, Public };

struct NotificationChannel {
    std::string id, name, description;
    NotificationImportance importance = NotificationImportance::Default;
    bool showsBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
    bool highPriority = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
    std::vector<int> vibrationPattern;  // milliseconds: wait, buzz, wait, buzz...
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;  // the notification's group: selects the channel
    std::string title, body;
    int64_t dueUnixSeconds = 0;
    std::string smallIcon, largeIcon;
    std::optional<int> badge;
    bool reschedule = false;
};

class NotificationService {
public:
    // The file pending notifications are kept in; empty: this world's memory only.
    // False with `error` when the file cannot be used (then memory only).
    static bool UseFile(const std::string& path, std::string& error);

    // The first channel becomes the default one.
    static void RegisterChannels(const std::vector<NotificationChannel>& channels);
    static std::vector<NotificationChannel> Channels();
    static std::string DefaultChannel();

    // Schedules (or replaces) one; refused with an error for an unregistered channel.
    static bool Schedule(const ScheduledNotification& notification);
    // Sets the reschedule flag of a pending one.
    static void SetReschedule(int id, bool reschedule);
    static void CancelAll();
    // Pending, soonest first.
    static std::vector<ScheduledNotification> Pending();

    // The pending notifications kept in a file, without changing it (tools).
    static std::vector<ScheduledNotification> ReadFile(const std::string& path, int64_t nowUnixSeconds,
                                                       std::string& error);
};

}  // namespace korveld
