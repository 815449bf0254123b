// Local notifications: a launch registers the three channels, cancels what
// earlier runs scheduled and schedules the four reminders from now; a relaunch
// replaces them, never adds to them, also through the file the device keeps.
#include "tests/support/TestWorld.h"

#include "engine/platform/DeviceClock.h"
#include "engine/sdk/NotificationService.h"
#include "game/notifications/DailyRetentionCaller.h"
#include "game/notifications/NotificationManager.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Launches the notification manager in small worlds and checks which channels and notes
// NotificationService holds afterwards. A launch sets the device clock, points the service at its
// file, places the manager's objects and steps two frames. The clock and the service are reached
// through static calls, not through the world, so a test can prepare them before the manager
// exists. The relaunch test carries the notes from one world to the next through the file.
constexpr int64_t kLaunch = 1'800'000'000;  // 2027-01-15T08:00:00Z

// The manager's object as the scenes carry it: the scheduler beside it and
// the retention caller below, inactive until the scheduler starts it.
NotificationManager* PlaceManager() {
    GameObject* holder = GameObject::Create("NotificationManager");
    GameObject* caller = GameObject::Create("DailyRetentionCaller");
    // Switched off before the component is added, so that the caller cannot start ahead of the
    // scheduler.
    caller->SetActive(false);
    caller->transform().SetParent(&holder->transform());
    auto* scheduler = holder->AddComponent<GameNotificationsManager>();
    scheduler->dailyRetentionCaller = caller->AddComponent<DailyRetentionCaller>();
    return holder->AddComponent<NotificationManager>();
}

void Launch(TestWorld& world, int64_t at, const std::string& file = "") {
    // The clock must be set before the manager is placed, because the reminders fall due counting
    // from the time it shows at the launch.
    DeviceClock::Set(at);
    std::string error;
    ASSERT_TRUE(NotificationService::UseFile(file, error)) << error;
    PlaceManager();
    world.StepFrames(2);
}

void ExpectTheFourReminders(int64_t launch) {
    const std::vector<ScheduledNotification> pending = NotificationService::Pending();
    struct Expected {
        int id;
        int64_t after;
        const char* body;
    };
    // The delays are in seconds: 7200 is 2 hours and 43200 is 12. The last two fall a little short
    // of the time their text names: 82800 is 23 hours, and 600000 is 6 days, 22 hours and 40
    // minutes.
    const Expected expected[] = {{2, 7200, "You've been away for 2 hours"},
                                 {3, 43200, "You've been away for 12 hours"},
                                 {4, 82800, "You've been away for 1 day"},
                                 {5, 600000, "You've been away for 7 day"}};
    // Has to stop here on a difference, since the loop runs over pending and would read past the
    // end of expected if there were more notes. The comparison by position relies on Pending
    // listing the notes by due time.
    ASSERT_EQ(pending.size(), std::size(expected));
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].id, expected[i].id);
        EXPECT_EQ(pending[i].channel, "reminder_channel1");
        EXPECT_EQ(pending[i].title, "We miss you!");
        EXPECT_EQ(pending[i].body, expected[i].body);
        EXPECT_EQ(pending[i].dueUnixSeconds, launch + expected[i].after);
        EXPECT_EQ(pending[i].smallIcon, "icon_0");
        EXPECT_FALSE(pending[i].badge);
        EXPECT_FALSE(pending[i].reschedule);
    }
}

}  // namespace

TEST(Notifications, ALaunchRegistersTheChannelsAndLeavesExactlyTheFourReminders) {
    TestWorld world;
    DeviceClock::Set(kLaunch);
    NotificationChannel earlier;
    // The same id as one of the launch's channels, but without a name. The launch has to replace
    // it: three channels must remain, and this one must then be called Game Alerts.
    earlier.id = "game_channel0";
    NotificationService::RegisterChannels({earlier});
    ScheduledNotification old;
    // An id outside the reminders' 2 to 5, so scheduling them cannot overwrite this note; only the
    // cancelling can remove it. Due 50 seconds after the launch, it would otherwise still be
    // pending.
    old.id = 9;
    old.channel = "game_channel0";
    old.dueUnixSeconds = kLaunch + 50;
    NotificationService::Schedule(old);
    Launch(world, kLaunch);
    const std::vector<NotificationChannel> channels = NotificationService::Channels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(NotificationService::DefaultChannel(), "game_channel0");
    const char* ids[] = {"game_channel0", "news_channel2", "reminder_channel1"};
    const char* names[] = {"Game Alerts", "News", "Reminders"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(channels[i].id, ids[i]);
        EXPECT_EQ(channels[i].name, names[i]);
        EXPECT_EQ(channels[i].importance, NotificationImportance::High);
        EXPECT_EQ(channels[i].vibrationPattern, (std::vector<int>{0, 400, 200, 400}));
        EXPECT_TRUE(channels[i].showsBadge && channels[i].enableVibration);
        EXPECT_FALSE(channels[i].enableLights || channels[i].highPriority);
        EXPECT_EQ(channels[i].lockScreenVisibility, LockScreenVisibility::Public);
    }
    ExpectTheFourReminders(kLaunch);  // the earlier note is gone

    // Once a reminder is due it has been shown and is no longer pending.
    world.Step(2);
    // Exactly the second at which the first reminder is due, which already counts as shown, so
    // three of the four are left.
    DeviceClock::Set(kLaunch + 7200);
    EXPECT_EQ(NotificationService::Pending().size(), 3u);
}

TEST(Notifications, ARelaunchAnHourLaterLeavesTheSameFourDueFromTheRelaunchInTheDevicesFile) {
    // Declared ahead of both worlds, so the directory and its file outlast them.
    test::TempDir dir;
    const std::string file = dir.File("notifications.db");
    {
        TestWorld first;
        Launch(first, kLaunch, file);
        ExpectTheFourReminders(kLaunch);
    }
    {
        TestWorld second;  // the app started again: the device still has the first run's four
        // The steps of a launch are written out here to look at the service before the manager is
        // placed. One hour on, the earliest note is still an hour away, so all four are pending.
        DeviceClock::Set(kLaunch + 3600);
        std::string error;
        ASSERT_TRUE(NotificationService::UseFile(file, error)) << error;
        EXPECT_EQ(NotificationService::Pending().size(), 4u);
        PlaceManager();
        second.StepFrames(2);
        // Reminders added to the old ones would make eight, and old ones left alone would be due
        // an hour too early.
        ExpectTheFourReminders(kLaunch + 3600);
    }
    std::string error;
    // Reads the file itself rather than the running service, which proves that the replacement
    // also reached the disk.
    const std::vector<ScheduledNotification> onDisk = NotificationService::ReadFile(file, kLaunch + 3600, error);
    ASSERT_EQ(onDisk.size(), 4u) << error;
    EXPECT_EQ(onDisk[0].dueUnixSeconds, kLaunch + 3600 + 7200);
}

TEST(Notifications, ASecondManagerGoesWithItsObjectAndTheFirstKeepsWorking) {
    TestWorld world;
    Launch(world, kLaunch);
    NotificationManager* first = NotificationManager::Instance();
    ASSERT_NE(first, nullptr);
    NotificationManager* second = PlaceManager();
    // The reference turns false once the object is destroyed. The plain pointer to the second
    // manager must not be used after the frames below.
    Ref<GameObject> secondObject = &second->gameObject();
    world.StepFrames(2);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(NotificationManager::Instance(), first);
    // The second manager must neither double the first one's reminders nor cancel them on its way
    // out.
    ExpectTheFourReminders(kLaunch);

    // An empty channel files the note under the game channel; a badge is kept when given.
    first->SendNotification("T", "B", kLaunch + 60, 42, 7, true, "", "s", "l");
    const std::vector<ScheduledNotification> pending = NotificationService::Pending();
    // Found by its id, as its place in the list depends on its due time.
    const auto note = std::find_if(pending.begin(), pending.end(), [](const auto& n) { return n.id == 42; });
    ASSERT_NE(note, pending.end());
    EXPECT_EQ(note->channel, "game_channel0");
    EXPECT_EQ(note->badge, 7);
    EXPECT_TRUE(note->reschedule);
    first->ShortNote(43);
    // The short note is due in 10 seconds, ahead of note 42 at 60 seconds and the first reminder
    // at 7200, so it comes first although it was scheduled last.
    EXPECT_EQ(NotificationService::Pending().front().title, "Thanks for playing!");
    EXPECT_EQ(NotificationService::Pending().front().dueUnixSeconds, kLaunch + 10);
}

TEST(Notifications, TheNextEventIsOnTheCurrentHourAndTheDeferredCancelGivesUpAfterSixTries) {
    TestWorld world;
    // The expected time needs an hour that begins at kLaunch. In a zone half an hour off, 08:40
    // would be ten past the hour and minute 15 would fall elsewhere. The setting holds for the
    // whole process, and tzset makes it take effect.
    setenv("TZ", "UTC", 1);
    tzset();
    DeviceClock::Set(kLaunch + 40 * 60);                                  // 08:40
    EXPECT_EQ(NotificationManager::GetNextEvent(15), kLaunch + 15 * 60);  // 08:15, already past

    // A scheduler that never initialises: tested once a second, six times, then left.
    GameObject* holder = GameObject::Create("Lonely");
    auto* scheduler = holder->AddComponent<GameNotificationsManager>();
    auto* manager = holder->AddComponent<NotificationManager>();
    manager->manager = scheduler;
    world.StepFrames(1);
    // Cleared only after the first frame, so that start-up has run and cannot set it again.
    scheduler->Initialized = false;
    manager->CancelAllPreviousNotificationsRecursive();
    // Ten seconds leave room for more than six tries at one a second, so a count of 6 means that
    // the manager gave up, not that the time ran out.
    world.Step(10);
    EXPECT_EQ(manager->attempCount, 6);
    // A scheduler that is not initialised hands out no notification.
    EXPECT_FALSE(scheduler->CreateNotification());
}
