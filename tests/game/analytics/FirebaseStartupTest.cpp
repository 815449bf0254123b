// Firebase start-up: consent defaults first, the dependency check answered on
// the main thread after its delay, and only then crash reporting, messaging
// and the notification permission; a failed check leaves Firebase silent.
// GameAnalytics and ByteBrew start with their managers.
#include "tests/support/TestWorld.h"

#include "engine/base/MainThreadDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/Crashlytics.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/FirebaseApp.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "game/analytics/AdsAnalyticsController.h"
#include "game/analytics/CrashlyticsInit.h"
#include "game/analytics/GameAnalyticsController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// The check's answer comes from a worker thread: frames are stepped (the
// delay is counted on the world's clock) until it has arrived.
bool StepUntil(TestWorld& world, const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // limit turns an answer that never comes into a failed check instead of a hang.
    for (int i = 0; i < maxFrames && !done(); ++i) {
        world.StepFrames(1);
        // With nothing queued for the main thread, the worker may not have answered yet. The short
        // real-time sleep lets it run; otherwise the frames could be used up before its answer
        // arrives.
        if (world.Actions()->Pending() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Asked once more, so a condition met by the very last frame still counts.
    return done();
}

// The settings must be in place before the component is added, because adding it starts the check
// at once, without a frame being stepped. The delay is in seconds of the world's clock.
CrashlyticsInit* StartFirebase(DependencyStatus status, double delay = 2.0) {
    FirebaseSettings settings;
    settings.dependencyStatus = status;
    settings.dependencyCheckSeconds = delay;
    FirebaseApp::Configure(settings);
    return GameObject::Create("CrashlyticsInit")->AddComponent<CrashlyticsInit>();
}

}  // namespace

TEST(FirebaseStartup, ConsentComesFirstThenTheCheckAnswersAfterItsDelayAndPermissionIsAskedLast) {
    TestWorld world;
    Permissions::SetAnswer(Permissions::kPostNotifications, PermissionAnswer::Deny);
    LogCapture log;
    CrashlyticsInit* init = StartFirebase(DependencyStatus::Available);
    // The defaults are in place before anything can be sent, in their order.
    ASSERT_EQ(FirebaseAnalytics::ConsentCalls().size(), 1u);
    // No frame has been stepped since the component was added, so these defaults were set while it
    // was being created.
    const auto defaults = FirebaseAnalytics::ConsentCalls()[0];
    ASSERT_EQ(defaults.size(), 4u);
    const ConsentType order[] = {ConsentType::AdUserData, ConsentType::AnalyticsStorage, ConsentType::AdPersonalization,
                                 ConsentType::AdStorage};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(defaults[i].first, order[i]);
        EXPECT_EQ(defaults[i].second, ConsentStatusValue::Granted);
    }
    EXPECT_EQ(FirebaseApp::checksStarted(), 1);
    // 1.5 of the 2 seconds: the check is still running, so neither the app nor a permission
    // dialogue may be there yet.
    world.Step(1.5);
    EXPECT_EQ(init->app, nullptr) << "ready before the check answered";
    EXPECT_TRUE(Permissions::DialoguesShown().empty());
    ASSERT_TRUE(StepUntil(world, [&] { return init->app != nullptr; }));
    // The small allowance covers rounding in the clock, which is summed up from frame times.
    EXPECT_GE(Time::realtimeSinceStartup(), 2.0 - 1e-6);
    EXPECT_TRUE(AdsAnalyticsController::FirebaseReady());
    EXPECT_TRUE(Crashlytics::reportUncaughtExceptionsAsFatal());
    EXPECT_TRUE(Crashlytics::IsCrashlyticsCollectionEnabled());
    // The denial may arrive some frames after the app is set, so up to ten more are allowed.
    ASSERT_TRUE(StepUntil(
        world, [&] { return log.Contains("PermissionCallbacks_PermissionDenied"); }, 10));
    EXPECT_EQ(Permissions::DialoguesShown().size(), 1u);
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "android.permission.POST_NOTIFICATIONS PermissionCallbacks_PermissionDenied"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Received Registration Token: "));
    EXPECT_FALSE(log.Contains("stand-in-registration-token")) << "the token reached the log";
}

TEST(FirebaseStartup, AFailedCheckLeavesFirebaseSilentAndAsksNoPermission) {
    TestWorld world;
    LogCapture log;
    CrashlyticsInit* init = StartFirebase(DependencyStatus::UnavailableUpdaterequired, 0.5);
    AdsAnalyticsController* ads = GameObject::Create("Ads")->AddComponent<AdsAnalyticsController>();
    // Waits for the log line, not for the app: the app is null both before the answer and after a
    // failed one, so it could not tell the two apart.
    ASSERT_TRUE(StepUntil(world, [&] { return log.Contains("Could not resolve all Firebase dependencies"); }));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableUpdaterequired\n"));
    ads->SendCustomEvent("Session_1_Minutes_0");
    const AdMobResponseInfo response{"Adapter", "Source"};
    // Two cents is over the limit for a Firebase report, so it is the failed check that keeps
    // Firebase silent and not too small a total.
    const AdMobPaidValue paid{20000, "USD", AdValuePrecision::Estimated};
    ads->PaidAdAnalytics("unit", &response, &paid);
    world.Step(1);
    EXPECT_EQ(init->app, nullptr);
    EXPECT_EQ(FirebaseAnalytics::SentEventCount(), 0u);
    EXPECT_TRUE(Permissions::DialoguesShown().empty());
    EXPECT_FALSE(Crashlytics::IsCrashlyticsCollectionEnabled());
}

TEST(FirebaseStartup, AGrantedPermissionIsNotAskedAgainAndADeclinedConsentIsPassedOn) {
    TestWorld world;
    Permissions::SetGranted(Permissions::kPostNotifications, true);
    // The stored choice must be written before Firebase starts. 1 says that a choice was made and
    // 0 that it was a refusal.
    world.store().SetInt("IsConsentSetted", 1);
    world.store().SetInt("ConsentValue", 0);
    LogCapture log;
    // Even with no delay the answer comes from the worker thread, so the test still has to step
    // frames until it arrives.
    CrashlyticsInit* init = StartFirebase(DependencyStatus::Available, 0);
    ASSERT_TRUE(StepUntil(world, [&] { return init->app != nullptr; }));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "permission granted!!"));
    EXPECT_TRUE(Permissions::DialoguesShown().empty());
    // Two calls: the granted defaults, then the stored refusal, which has to come second to be the
    // one in force for all four types.
    ASSERT_EQ(FirebaseAnalytics::ConsentCalls().size(), 2u);
    for (ConsentType t : {ConsentType::AdUserData, ConsentType::AnalyticsStorage, ConsentType::AdPersonalization,
                          ConsentType::AdStorage})
        EXPECT_FALSE(FirebaseAnalytics::IsGranted(t));
}

TEST(GameAnalyticsStartup, ProgressionEventsInBothFormsAndTheNewestControllerWins) {
    TestWorld world;
    auto* first = GameObject::Create("GA")->AddComponent<GameAnalyticsController>();
    world.StepFrames(1);  // Android: the service starts at once, no tracking question
    EXPECT_TRUE(GameAnalyticsService::IsInitialized());
    EXPECT_EQ(GameAnalyticsService::trackingRequests(), 0);
    first->LevelStartEvent("OpenWorld", "0", "0");
    // The number form and the text form below must build the same names, which the comparison of
    // sent[1] with sent[2] checks.
    first->LevelStartEvent(1, 0, 12);
    first->LevelStartEvent("1", "0", "12");
    const std::vector<GAEvent> sent = GameAnalyticsService::SentEvents();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].status, GAProgressionStatus::Start);
    EXPECT_EQ(sent[0].progression, (std::vector<std::string>{"ModeNoOpenWorld", "EnvironmentNo0", "LevelNo0"}));
    EXPECT_EQ(sent[1].progression, sent[2].progression);

    auto* second = GameObject::Create("GA2")->AddComponent<GameAnalyticsController>();
    // The newer controller is the instance as soon as it is added, before any frame.
    EXPECT_EQ(GameAnalyticsController::Instance(), second);
    // A Ref can be asked whether its object still exists, which a plain pointer cannot, so it can
    // show that the older controller is gone after the frame.
    Ref<GameAnalyticsController> older = first;
    world.StepFrames(1);
    EXPECT_TRUE(older) << "the older controller was removed";

    // A refused event is logged and passed on to the caller.
    GameAnalyticsService::SetFailEvents(true);
    EXPECT_THROW(second->UnlockOneWeaponOrVehicleOrPlayer(3, 500, 2), std::runtime_error);
    GameAnalyticsService::SetFailEvents(false);
    // The same call succeeds once the service accepts events again. 3 and 500 go into the event's
    // name, and 2 becomes its value.
    second->UnlockOneWeaponOrVehicleOrPlayer(3, 500, 2);
    EXPECT_EQ(GameAnalyticsService::SentEvents().back().name, "playerpurchaselevel:3:coins:500");
    EXPECT_FLOAT_EQ(GameAnalyticsService::SentEvents().back().value, 2.0f);
}

TEST(GameAnalyticsStartup, OnIosEachTrackingAnswerStartsTheService) {
    // Every answer, a refusal included, must lead to a started service. Each round has its own
    // world, so one answer's start cannot pass for the next one's.
    for (GATrackingAuthorization answer : {GATrackingAuthorization::NotDetermined, GATrackingAuthorization::Restricted,
                                           GATrackingAuthorization::Denied, GATrackingAuthorization::Authorized}) {
        TestWorld world;
        Application::SetPlatform(RuntimePlatform::IPhonePlayer);
        GameAnalyticsService::SetTrackingAnswer(answer);
        GameObject::Create("GA")->AddComponent<GameAnalyticsController>();
        world.StepFrames(1);
        // The first frame only asks the question; the answer comes with the second, and the
        // service starts then.
        EXPECT_EQ(GameAnalyticsService::trackingRequests(), 1);
        EXPECT_FALSE(GameAnalyticsService::IsInitialized());  // waiting for the answer
        world.StepFrames(1);
        EXPECT_TRUE(GameAnalyticsService::IsInitialized()) << static_cast<int>(answer);
        // Put back so that later tests do not run as iOS. The checks above are EXPECTs, so a
        // failed one does not leave the loop before this line.
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    }
}
