// The end of a level: exactly once, its count-ups, unlocks, bookkeeping,
// rewarded videos and the buttons around it.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/ads/AdDecisionLog.h"
#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"
#include "game/services/TimeFreeze.h"

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {
// Start is void because the ASSERT macros return from the function they stand in without a value.
// The controller it leaves in gm belongs to the loaded scene, so tests that load another scene
// stop using gm from there on.
struct Outcome : ::testing::Test {
    LevelWorld world;
    GameManager* gm = nullptr;
    void Start(int mode, int level) {
        gm = world.StartLevel(mode, level);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(world.WaitForLayout());
    }
    // Reads the stored balance, not the HUD, whose numbers are still counting up for seconds after
    // a reward is paid.
    int Coins() { return world.store().GetInt(keys::Coins.name); }
};
}  // namespace

// The first outcome wins: the second completion and the failure after it must change nothing, so
// 1000 coins become 1300 and not 1600. The coins are stored at once, while the panel comes 4 s
// later and counts up to a sum that is already paid.
TEST_F(Outcome, CompletingPaysOnceCountsUpAndShowsThePanelAfterFourSeconds) {
    world.store().SetInt(keys::Coins.name, 1000);
    Start(0, 1);  // reward 300
    gm->MissionComplete();
    gm->MissionComplete();
    gm->MissionFail();
    EXPECT_EQ(Coins(), 1300);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(LevelWorld::Shown(gm->confettiObj));
    world.Step(3.9);
    EXPECT_FALSE(LevelWorld::Shown(gm->missionCompletePanel));
    world.Step(0.2);
    EXPECT_TRUE(LevelWorld::Shown(gm->missionCompletePanel));
    EXPECT_FALSE(LevelWorld::Shown(gm->vehicleObj));
    EXPECT_FALSE(LevelWorld::Shown(gm->missionFailPanel));
    world.Step(0.5);  // mid count-up: steps of 300 / 50 = 6
    int shown = std::stoi(world.TextAt(gm->levelCompleteRewardText));
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 300);
    EXPECT_EQ(shown % 6, 0);
    // Each count-up takes 50 * 2 = 100 frames, about 1.67 s, so both need some 3.3 s. The 0.5 s
    // above and these 3.5 s cover them with a little to spare.
    world.Step(3.5);  // two count-ups of 50 waits of 0.02 s (two frames each at 60 frames a second)
    EXPECT_EQ(world.TextAt(gm->levelCompleteRewardText), "300");
    EXPECT_EQ(world.TextAt(gm->coinsTextGameComplete), "1300");
    EXPECT_EQ(world.store().GetInt(keys::GameEarnings.name), 300);
    EXPECT_EQ(world.store().GetInt(keys::LevelsUnlocked.name), 1);
}

// In whole numbers 30 / 50 is 0, which would leave the count standing still, so the step has to be
// at least 1. The reward is changed on the loaded level before completion, which reads it.
TEST_F(Outcome, ASmallRewardCountsUpInSingleSteps) {
    Start(0, 1);
    gm->levelInfo->levelReward = 30;
    gm->MissionComplete();
    world.Step(4.05);
    std::vector<std::string> seen;
    // At two frames a step, 40 frames give about 20 values. Repeats are dropped, so the
    // differences checked below are between neighbouring values on the display.
    for (int i = 0; i < 40; ++i) {
        world.Frame(1.0 / 60);
        if (seen.empty() || seen.back() != world.TextAt(gm->levelCompleteRewardText))
            seen.push_back(world.TextAt(gm->levelCompleteRewardText));
    }
    ASSERT_GE(seen.size(), 10u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(std::stoi(seen[i]) - std::stoi(seen[i - 1]), 1);
}

// Finishing a level at or above the stored count raises that count by one: 1 at level 1 becomes 2.
// Replaying level 1 with 3 unlocked leaves 3, and 19 stays 19. Career keeps its count under a key
// of its own, and each row gets a fresh world so that no store carries over.
TEST_F(Outcome, UnlockingFollowsTheHighestLevelAndStopsAtNineteen) {
    struct Case {
        int mode, unlocked, level, after;
    };
    for (Case c : {Case{0, 1, 1, 2}, Case{0, 3, 1, 3}, Case{0, 19, 19, 19}, Case{1, 0, 0, 1}}) {
        LevelWorld w;
        const char* key = c.mode ? keys::CareerLevelsUnlocked.name : keys::LevelsUnlocked.name;
        w.store().SetInt(key, c.unlocked);
        GameManager* level = w.StartLevel(c.mode, c.level);
        ASSERT_TRUE(w.WaitForLayout());
        level->MissionComplete();
        EXPECT_EQ(w.store().GetInt(key), c.after) << c.mode << " " << c.unlocked << " " << c.level;
    }
}

TEST_F(Outcome, CareerFourToFiveOpensOpenWorldWithAMessageAndAnAchievement) {
    world.store().SetInt(keys::CareerLevelsUnlocked.name, 4);
    world.store().SetInt(keys::CurrentLevel.name, 4);
    Start(1, 0);
    // Start has just stored level 0 over the 4 set above. Without putting 4 back, completion would
    // look like a replay of an early level, the count would stay at 4 and Open World would not
    // open.
    world.store().SetInt(keys::CurrentLevel.name, 4);  // as if level 4 were played
    gm->MissionComplete();
    EXPECT_EQ(world.store().GetInt(keys::CareerLevelsUnlocked.name), 5);
    EXPECT_EQ(world.TextAt(gm->messageText), "CONGRATULATIONS!!! OPEN WORLD MODE IS NOW UNLOCKED.");
    EXPECT_EQ(world.store().GetInt(keys::Achievement4Available.name), 0);  // 5, not 4, after the level
}

// Time is booked at the end of the level and again when the scene is left, and the second booking
// may add just what has passed since the first. Booking the whole visit again would give about 30
// + 40 = 70 s instead of 40.
TEST_F(Outcome, PlayTimeIsBookedOnceEvenWhenTheLevelIsLeftAfterItsEnd) {
    Start(0, 1);
    world.Step(30);
    gm->MissionComplete();
    int afterEnd = world.store().GetInt(keys::GameTime.name);
    EXPECT_NEAR(afterEnd, 30, 1);
    world.Step(10);
    world.scenes().LoadNow("MainMenu", LoadSceneMode::Single);
    world.Frame(1.0 / 60);
    EXPECT_NEAR(world.store().GetInt(keys::GameTime.name), 40, 1);  // 30 s of level and 10 s on its panel, once each
}

// Time counted from the start of the world instead of from the layout would book the 120 s spent
// before the level. The check that the layout is still pending keeps the test meaningful: once
// laid out, the level would have play time to book.
TEST_F(Outcome, LeavingACareerLevelBeforeItIsLaidOutBooksNoPlayTime) {
    world.Step(120);  // two minutes in the menu before the level starts
    GameManager* level = world.StartLevel(1, 0);
    ASSERT_NE(level, nullptr);
    world.Frame(1.0 / 60);
    ASSERT_FALSE(level->isPostStartCalled);  // still waiting for the environment
    world.scenes().LoadNow("MainMenu", LoadSceneMode::Single);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.store().GetInt(keys::GameTime.name), 0);
}

// The coin text is filled in at once, ahead of the panel that shows it a second later. The
// completion at the end checks the other order of outcomes: a failed level can't be turned into a
// paid one.
TEST_F(Outcome, FailingShowsTheCoinsThenThePanelAndLosesNoCoins) {
    world.store().SetInt(keys::Coins.name, 777);
    Start(0, 1);
    gm->MissionFail();
    EXPECT_EQ(world.TextAt(gm->coinsTextGameover), "777");
    EXPECT_FALSE(LevelWorld::Shown(gm->missionFailPanel));
    world.Step(1.05);
    EXPECT_TRUE(LevelWorld::Shown(gm->missionFailPanel));
    EXPECT_EQ(Coins(), 777);
    gm->MissionComplete();
    EXPECT_EQ(Coins(), 777);
}

TEST_F(Outcome, WaterAfterCompletionShowsTheReasonButTheLevelStaysComplete) {
    Start(0, 1);
    gm->MissionComplete();
    world.Step(1);
    gm->WaterEnter();
    EXPECT_EQ(world.TextAt(gm->failText), "You Can't Drive a Bus in Water");
    EXPECT_TRUE(LevelWorld::Shown(Ref<GameObject>(&gm->failText->gameObject())));
    // Five seconds after completion, both the panel's 4 s and the water's 3 s have run out, so a
    // late failure has had its chance to take over.
    world.Step(4);
    EXPECT_TRUE(LevelWorld::Shown(gm->missionCompletePanel));
    EXPECT_FALSE(LevelWorld::Shown(gm->missionFailPanel));
}

// The level is still running during the 3 s after the truck enters the water. At 3.1 s it has
// failed, and at 4.1 s the fail panel is up and the reason text is gone.
TEST_F(Outcome, WaterFailsAfterThreeSecondsWithItsReasonHiddenASecondLater) {
    Start(0, 1);
    gm->WaterEnter();
    world.Step(2.9);
    EXPECT_FALSE(gm->isGameOver);
    world.Step(0.2);
    EXPECT_TRUE(gm->isGameOver);
    world.Step(1.0);
    EXPECT_TRUE(LevelWorld::Shown(gm->missionFailPanel));
    EXPECT_FALSE(gm->failText->gameObject().activeSelf());
}

TEST_F(Outcome, TripleCoinsPaysTwiceMoreOnceAndSkipLevelMovesOnWithoutCoins) {
    world.store().SetInt(keys::Coins.name, 0);
    Start(0, 1);
    gm->levelInfo->levelReward = 100;
    gm->MissionComplete();
    EXPECT_EQ(Coins(), 100);
    Data_Container& wallet = Data_Container::Get();
    // Setting the id by hand takes the place of asking for a video: the reward callback picks what
    // to grant from this id alone. The level has already paid 100, so tripling adds 2 * 100 and
    // the balance is 300. The button is then switched off, which keeps the reward from being
    // claimed twice.
    wallet.currentRewardedAdId = RewardId::TripleCoins;
    wallet.RewardedAdWatched();
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(world.TextAt(gm->levelCompleteRewardText), "300");
    EXPECT_FALSE(gm->tripleRewardButton->interactable);

    wallet.currentRewardedAdId = RewardId::SkipLevel;
    // A skip moves both the current level and the unlocked count from 5 to 6 and sends the player
    // on through the loader, with the coins left at 300.
    world.store().SetInt(keys::CurrentLevel.name, 5);
    world.store().SetInt(keys::LevelsUnlocked.name, 5);
    wallet.RewardedAdWatched();
    EXPECT_EQ(world.store().GetInt(keys::CurrentLevel.name), 6);
    EXPECT_EQ(world.store().GetInt(keys::LevelsUnlocked.name), 6);
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(gm->sceneLoader->sceneName_s, "GamePlay");
    EXPECT_TRUE(gm->sceneLoader->gameObject().activeSelf());
}

// The wallet outlives the scene and still holds the id of the video asked for, but the level that
// would grant the reward is gone. Both kinds of reward must then do nothing, instead of reaching
// for the old controller.
TEST_F(Outcome, AVideoRewardArrivingAfterTheLevelWasLeftGrantsNothing) {
    keys::Coins.Set(world.store(), 100);
    Start(0, 1);
    gm->MissionComplete();
    gm->WatchVideoFor3xCoins();
    world.scenes().LoadNow("MainMenu", LoadSceneMode::Single);
    world.Frame(1.0 / 60);
    Data_Container& wallet = Data_Container::Get();  // the wallet kept across scenes
    EXPECT_EQ(wallet.currentRewardedAdId, RewardId::TripleCoins);
    // Taken after the level was left, so the normal reward for completing it is already included
    // and any later change would come from the callbacks.
    const int coins = Coins();
    wallet.RewardedAdWatched();
    wallet.currentRewardedAdId = RewardId::SkipLevel;
    wallet.RewardedAdWatched();
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(keys::CurrentLevel.Get(world.store()), 1);
}

TEST_F(Outcome, AskingForAVideoBeforeTheAdNetworksAreReadyPaysNothing) {
    world.store().SetInt(keys::Coins.name, 50);
    Start(0, 1);
    // Compared as a difference, so requests logged earlier do not matter.
    const uint64_t asked = AdDecisionLog::Of().requests();
    gm->WatchVideoFor3xCoins();
    EXPECT_EQ(Data_Container::Get().currentRewardedAdId, RewardId::TripleCoins);
    EXPECT_EQ(AdDecisionLog::Of().requests(), asked + 1) << "the request goes to the ad policy";
    EXPECT_EQ(AdDecisionLog::Of().shown(), 0u);
    world.Step(1);
    EXPECT_EQ(Coins(), 50);
}

// The speed is read one frame after it is set, so that the comparison starts from what physics
// made of it. A second of stepping while time is frozen must not lose it, although the truck is
// hidden meanwhile.
TEST_F(Outcome, PauseHidesTheTruckAndResumeGivesBackItsSpeedAndDirection) {
    Start(0, 1);
    auto* body = gm->vehicleObj->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetVelocity({0, 0, 8});
    world.Frame(1.0 / 60);
    Vector3 before = body->velocity();
    gm->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(LevelWorld::Shown(gm->pausePanel));
    EXPECT_FALSE(LevelWorld::Shown(gm->vehicleObj));
    world.Step(1);
    gm->Resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(LevelWorld::Shown(gm->vehicleObj));
    Vector3 after = gm->vehicleObj->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(after.z, before.z, 0.5f);
}

// Each blocking screen has its own hold on time, and the clock runs again when the last one is
// released. Resume gives up the pause's hold and no other, so the scale stays 0 until the other
// hold goes too.
TEST_F(Outcome, ResumingBehindABlockingScreenLeavesTheGameFrozen) {
    Start(0, 1);
    gm->Pause();
    FreezeHold offline = TimeFreeze::Current().Hold("no connection");
    gm->Resume();  // the pause panel closes, the no-connection screen still stands
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    offline.Release();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    gm->Pause();
    gm->Pause();  // pressed twice: one hold, one resume frees it
    gm->Resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Outcome, NextFromLevelTwoGoesHomeAndOtherwiseToTheNextLevel) {
    struct Case {
        int level;
        const char* scene;
        int stored;
    };
    // Twenty Open World levels: the last index Next moves on from is 18.
    for (Case c :
         {Case{2, "MainMenu", 2}, Case{0, "GamePlay", 1}, Case{18, "GamePlay", 19}, Case{19, "MainMenu", 19}}) {
        LevelWorld w;
        GameManager* level = w.StartLevel(0, 0);
        w.Frame(1.0 / 60);
        // The level is stored after the start because Next reads the store, not the level on
        // screen. That lets every row run on level 0: from 18 Next stores 19 and reloads the
        // gameplay scene, while 2 and 19 go to the menu and stay as they were.
        w.store().SetInt(keys::CurrentLevel.name, c.level);
        level->Next();
        EXPECT_EQ(level->sceneLoader->sceneName_s, c.scene) << c.level;
        EXPECT_EQ(w.store().GetInt(keys::CurrentLevel.name), c.stored) << c.level;
    }
}

// An accepted try at time t moves resetTime to t + 3. The try at t + 1 leaves it alone, and the
// one at t + 3.1 is accepted and moves it on, so resetTime itself tells whether a press counted.
TEST_F(Outcome, ResetWaitsThreeSecondsBetweenTries) {
    Start(0, 1);
    world.Step(3.1);
    gm->vehicleObj->transform().SetPosition(gm->vehicleObj->transform().position() + Vector3(0, 0, 10));
    float y = gm->vehicleObj->transform().position().y;
    gm->ResetCar();
    float tried = gm->resetTime;
    EXPECT_NEAR(tried, Time::time() + 3, 0.05);
    world.Step(1);
    gm->ResetCar();
    EXPECT_FLOAT_EQ(gm->resetTime, tried);  // too soon: ignored
    world.Step(2.1);
    gm->ResetCar();
    EXPECT_GT(gm->resetTime, tried);
    (void)y;
}

// No frame runs between the two calls, so the scene stays loaded and gm valid. The later call
// replaces the scene name that the earlier one left in the loader.
TEST_F(Outcome, HomeAndRestartGoThroughTheLoader) {
    Start(0, 1);
    gm->Home();
    EXPECT_EQ(gm->sceneLoader->sceneName_s, "MainMenu");
    gm->Restart();
    EXPECT_EQ(gm->sceneLoader->sceneName_s, "GamePlay");
    EXPECT_TRUE(gm->sceneLoader->gameObject().activeSelf());
}
