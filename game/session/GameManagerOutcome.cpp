// The end of a level and the buttons around it: complete and fail with their
// panels and count-ups, unlocking, play-time and earnings bookkeeping, the
// rewarded videos, pause, resume, home, restart, next and reset.
#include "game/session/GameManager.h"

#include "engine/base/Log.h"
#include "engine/core/Shown.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "game/ads/RewardedAds.h"
#include "game/data/Data_Container.h"
#include "game/data/PlayerDataKeys.h"
#include "game/data/Progress.h"
#include "game/ui/SceneLoader.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"
#include "game/vehicle/M_CarController.h"

namespace korveld {

namespace {
// The bookkeeping goes straight to the store: it is also written while the
// level is being torn down, when no manager may be asked for.
KeyValueStore& Store() { return World::Current().store(); }
}  // namespace

// [SECTION] Outcome

void GameManager::MissionComplete() {
    // Complete and fail share this flag, so the first ending to set it wins. A job that finishes
    // after the level has failed returns here and adds no coins.
    if (isGameOver) return;
    isGameOver = true;
    const int reward = levelInfo ? levelInfo->levelReward : 0;
    // The reward is added at once, not when the panel opens four seconds later. CompletionSequence
    // only displays the totals, so it must never add coins itself.
    Data_Container::CoinsAddition(reward);
    CalculateGameTime();
    if (timerSequence) timerSequence.Stop();
    const progress::Unlock unlock = progress::BookCompletion(Store());
    if (unlock.opensOpenWorld) ShowMessagePanel("CONGRATULATIONS!!! OPEN WORLD MODE IS NOW UNLOCKED.");
    if (followCamera) followCamera->SetEnabled(false);
    Show(confettiObj, true);
    StartSequence(CompletionSequence());
    SendGameAnalyticsEvent(GAProgressionStatus::Complete);
}

// Counts the label up in equal steps, then writes the exact total. For 30 it takes 30 steps of 1;
// for 120 it takes 50 steps of 2. A total of zero skips the loop and shows "0" directly.
Sequence GameManager::CountUp(Ref<Text> label, int total) {
    // At most 50 steps of 0.02 s, so a count-up takes about a second.
    const int step = total < 50 ? 1 : total / 50;
    const int steps = total < 50 ? total : 50;
    SoundManager::Play(&SoundManager::coinsCounting);
    int shown = 0;
    for (int i = 0; i < steps; ++i) {
        shown += step;
        if (label) label->text = std::to_string(shown);
        co_await StaticObjects::wait_02Seconds();
    }
    // Integer division can leave the loop short: a total of 120 stops at 100. This last write
    // makes up the remainder.
    if (label) label->text = std::to_string(total);
}

// Confetti plays over the HUD for one second and alone for another, then two more seconds pass
// before the panel. The count-ups are awaited, so the coin total starts only after the reward has
// finished counting.
Sequence GameManager::CompletionSequence() {
    co_await StaticObjects::waitOneSecond();
    Show(gameplayPanel, false);
    co_await StaticObjects::waitOneSecond();
    Show(confettiObj, false);
    ShowBar(parkingFillBar, false);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(missionCompletePanel, true);
    Show(vehicleObj, false);
    levelReward = levelInfo ? levelInfo->levelReward : 0;
    co_await CountUp(levelCompleteRewardText, levelReward);
    SoundManager::StopEffects();
    co_await CountUp(coinsTextGameComplete, Data_Container::Get().Coins());
    // Booked after both count-ups with the coin total read afresh, so coins added while they ran
    // are included.
    EarningsBookkeeping();
}

void GameManager::EarningsBookkeeping() { progress::BookEarnings(Store(), startCoins, Data_Container::Get().Coins()); }

// Unlike completion, failing adds no coins, so the total can be written to its label and the
// earnings booked immediately, without waiting for the panel.
void GameManager::MissionFail() {
    if (isGameOver) return;
    CalculateGameTime();
    if (coinsTextGameover) coinsTextGameover->text = std::to_string(Data_Container::Get().Coins());
    isGameOver = true;
    Show(gameplayPanel, false);
    if (timerSequence) timerSequence.Stop();
    StartSequence(FailSequence());
    EarningsBookkeeping();
    SendGameAnalyticsEvent(GAProgressionStatus::Fail);
}

Sequence GameManager::FailSequence() {
    co_await StaticObjects::waitOneSecond();
    // The reason set by WaterEnter or CopKilled stays readable until this point, then makes way
    // for the fail panel.
    if (failText) failText->gameObject().SetActive(false);
    Show(missionFailPanel, true);
    Show(vehicleObj, false);
}

// Shows the reason and takes the controls away, but does not end the level yet. CallMissionFail
// does that three seconds later. Repeated calls start further waits, of which only the first to
// reach MissionFail books anything.
void GameManager::WaterEnter() {
    if (failText) {
        failText->text = "You Can't Drive a Bus in Water";
        failText->gameObject().SetActive(true);
    }
    Show(gameplayPanel, false);
    StartSequence(CallMissionFail());
}

void GameManager::CopKilled() {
    if (failText) {
        failText->text = "You Killed a Cop";
        failText->gameObject().SetActive(true);
    }
    Show(gameplayPanel, false);
    StartSequence(CallMissionFail());
}

// isGameOver stays false during these three seconds. If another ending comes first, the
// MissionFail call below returns without effect.
Sequence GameManager::CallMissionFail() {
    if (followCamera) followCamera->SetEnabled(false);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    MissionFail();
}

void GameManager::CalculateGameTime() {
    // Each second is booked once: the level's end books up to now, and leaving
    // later books only what came after. A level left before it was laid out
    // (a Career level still loading its environment) has no play time.
    if (!playTimeRunning_) return;
    const int now = SecondsSinceStart();
    progress::BookPlayTime(Store(), now - startTime);
    // Moving the start forward keeps spans from overlapping. With a start at 100, ending at 160
    // books 60 seconds, and leaving at 170 books only 10 more.
    startTime = now;
}

void GameManager::WatchVideoFor3xCoins() {
    // The wanted reward is recorded before the ad is requested, so the id is already in place when
    // the ad runs.
    Data_Container::Get().currentRewardedAdId = RewardId::TripleCoins;
    RewardedAds::Show(true);
}

void GameManager::WatchVideoForSkipLevel() {
    Data_Container::Get().currentRewardedAdId = RewardId::SkipLevel;
    RewardedAds::Show(true);
}

// MissionComplete has already paid the reward once, so twice the amount makes it triple. For a
// reward of 500, this adds 1000 and the label shows 1500.
void GameManager::Reward3xCoins() {
    const int reward = levelInfo ? levelInfo->levelReward : 0;
    Data_Container::CoinsAddition(2 * reward);
    if (levelCompleteRewardText) levelCompleteRewardText->text = std::to_string(3 * reward);
    if (coinsTextGameComplete) coinsTextGameComplete->text = std::to_string(Data_Container::Get().Coins());
    // Disabled so that the same button cannot ask for the bonus again.
    if (tripleRewardButton) tripleRewardButton->SetInteractable(false);
}

void GameManager::RewardSkipLevel() {
    // The store is changed before the scene is loaded again, so the reloaded level finds the new
    // progress.
    progress::SkipLevel(Store());
    LoadThroughLoader("GamePlay");
}

// [SECTION] Buttons

void GameManager::LoadThroughLoader(const std::string& scene) {
    if (!sceneLoader) {
        Log::Error("GameManager.sceneLoader is not set: cannot load \"" + scene + "\"");
        return;
    }
    // The name must be set before the loader object is activated, so that the loader has its
    // target when it wakes.
    sceneLoader->sceneName_s = scene;
    sceneLoader->gameObject().SetActive(true);
}

void GameManager::ButtonClick() { SoundManager::Play(&SoundManager::buttonClickClip); }

void GameManager::Pause() {
    // A second Pause keeps the existing hold instead of taking another.
    if (!pauseHold_.held()) pauseHold_ = TimeFreeze::Current().Hold("pause");
    Show(pausePanel, true);
    Show(gameplayPanel, false);
    // The speed is saved before the vehicle is deactivated. Resume writes it back after
    // reactivating it, so the truck carries on at the speed it had.
    if (vehicleObj)
        if (auto* body = vehicleObj->GetComponent<Rigidbody>()) velocity = body->velocity();
    Show(vehicleObj, false);
    ButtonClick();
}

void GameManager::Resume() {
    pauseHold_.Release();
    Show(pausePanel, false);
    Show(gameplayPanel, true);
    ButtonClick();
    Show(vehicleObj, true);
    if (vehicleObj)
        if (auto* body = vehicleObj->GetComponent<Rigidbody>()) body->SetVelocity(velocity);
}

void GameManager::Home() {
    // The pause panel leads here with time frozen. The hold is dropped first so that it does not
    // last into the loading; Restart and Next do the same.
    pauseHold_.Release();
    LoadThroughLoader("MainMenu");
    ButtonClick();
}

void GameManager::Restart() {
    pauseHold_.Release();
    LoadThroughLoader("GamePlay");
    ButtonClick();
}

void GameManager::Next() {
    pauseHold_.Release();
    // The Open World list's length counts in both modes.
    if (std::optional<int> next = progress::NextLevel(Store(), static_cast<int>(openWorldLevelsString.size()))) {
        // The next level is stored before loading, because the same scene serves each level. With
        // no next level, the stored choice stays as it is and the main menu opens.
        keys::CurrentLevel.Set(Store(), *next);
        LoadThroughLoader("GamePlay");
    } else {
        LoadThroughLoader("MainMenu");
    }
    ButtonClick();
}

void GameManager::ResetCar() {
    // resetTime is the earliest moment the next reset is allowed. A reset at 10 seconds sets it to
    // 13, and presses before then are ignored.
    if (Time::time() < resetTime) return;
    resetTime = static_cast<float>(Time::time()) + 3;
    if (carController) {
        carController->Reset();
        return;
    }
    // Reached when no M_CarController is set, as after OpenLoaderTopSequence hands the player a
    // loading car. The plain car is then reset and its body stopped here.
    if (!vehicleObj) return;
    if (auto* car = vehicleObj->GetComponent<CarController>()) car->ResetVehicle();
    if (auto* body = vehicleObj->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));
}

}  // namespace korveld
