// The end of a level and the buttons around it: complete and fail with their
// panels and count-ups, unlocking, play-time and earnings bookkeeping, the
// rewarded videos, pause, resume, home, restart, next and reset.
#include "game/session/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "game/ads/RewardedAds.h"
#include "game/data/Data_Container.h"
#include "game/data/DatabaseManager.h"
#include "game/menus/SceneLoader.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"
#include "game/vehicle/M_CarController.h"

namespace korveld {

namespace {
void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

bool Career() { return DatabaseManager::Get().CurrentMode() != 0; }

int UnlockedCount() {
    DatabaseManager& db = DatabaseManager::Get();
    return Career() ? db.GetCareerLevelsUnlocked() : db.GetOpenWorldLevelsUnlocked();
}

void SetUnlockedCount(int value) {
    DatabaseManager& db = DatabaseManager::Get();
    if (Career())
        db.SetCareerLevelsUnlocked(value);
    else
        db.SetOpenWorldLevelsUnlocked(value);
}

// The bookkeeping keys go straight to the store: they are also written while
// the level is being torn down, when no manager may be asked for.
int StoredInt(const std::string& key) { return World::Current().store().GetInt(key, 0); }
void StoreInt(const std::string& key, int value) { World::Current().store().SetInt(key, value); }

int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

// ---- [Outcome] ----------------------------------------------------------------------

void GameManager::MissionComplete() {
    if (isGameOver) return;
    isGameOver = true;
    const int reward = levelInfo ? levelInfo->levelReward : 0;
    Data_Container::CoinsAddition(reward);
    CalculateGameTime();
    if (timerSequence) timerSequence.Stop();
    const int before = UnlockedCount();
    Unlock();
    const int unlocked = UnlockedCount();
    if (Career() && before == 4 && unlocked == 5) ShowMessagePanel("CONGRATULATIONS!!! OPEN WORLD MODE IS NOW UNLOCKED.");
    if (unlocked == 14 && StoredInt("Achievement6Claimed") == 0)
        StoreInt("Achievement6Available", 1);
    else if (unlocked == 4 && StoredInt("Achievement4Claimed") == 0)
        StoreInt("Achievement4Available", 1);
    if (followCamera) followCamera->SetEnabled(false);
    Show(confettiObj, true);
    StartSequence(CompletionSequence());
    SendGameAnalyticsEvent(GAProgressionStatus::Complete);
}

void GameManager::Unlock() {
    const int unlocked = UnlockedCount();
    const int level = DatabaseManager::Get().CurrentLevel();
    if (unlocked <= 18 && level >= unlocked) SetUnlockedCount(unlocked + 1);
}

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
    if (label) label->text = std::to_string(total);
}

Sequence GameManager::CompletionSequence() {
    co_await StaticObjects::waitOneSecond();
    Show(gameplayPanel, false);
    co_await StaticObjects::waitOneSecond();
    Show(confettiObj, false);
    if (parkingFillBar) parkingFillBar->gameObject().SetActive(false);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(missionCompletePanel, true);
    Show(vehicleObj, false);
    levelReward = levelInfo ? levelInfo->levelReward : 0;
    co_await CountUp(levelCompleteRewardText, levelReward);
    SoundManager::StopEffects();
    co_await CountUp(coinsTextGameComplete, Data_Container::Get().Coins());
    EarningsBookkeeping();
}

void GameManager::EarningsBookkeeping() {
    if (StoredInt("Achievement5Claimed") != 0) return;
    const int32_t gained = Add32(Data_Container::Get().Coins(), -startCoins);
    const int32_t total = Add32(StoredInt("GameEarnings"), gained);
    StoreInt("GameEarnings", total);
    if (total > 49999) StoreInt("Achievement5Available", 1);
}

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
    if (failText) failText->gameObject().SetActive(false);
    Show(missionFailPanel, true);
    Show(vehicleObj, false);
}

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
    const int total = Add32(StoredInt("GameTime"), now - startTime);
    startTime = now;
    StoreInt("GameTime", total);
    if (StoredInt("Achievement1Claimed") == 0 && total >= 600) StoreInt("Achievement1Available", 1);
    if (StoredInt("Achievement3Claimed") == 0 && total >= 1200) StoreInt("Achievement3Available", 1);
}

void GameManager::WatchVideoFor3xCoins() {
    Data_Container::currentRewardedAdId = 5;
    RewardedAds::Show(true);
}

void GameManager::WatchVideoForSkipLevel() {
    Data_Container::currentRewardedAdId = 6;
    RewardedAds::Show(true);
}

void GameManager::Reward3xCoins() {
    const int reward = levelInfo ? levelInfo->levelReward : 0;
    Data_Container::CoinsAddition(2 * reward);
    if (levelCompleteRewardText) levelCompleteRewardText->text = std::to_string(3 * reward);
    if (coinsTextGameComplete) coinsTextGameComplete->text = std::to_string(Data_Container::Get().Coins());
    if (tripleRewardButton) tripleRewardButton->SetInteractable(false);
}

void GameManager::RewardSkipLevel() {
    Unlock();
    DatabaseManager& db = DatabaseManager::Get();
    if (db.CurrentLevel() <= 18) db.SetCurrentLevel(db.CurrentLevel() + 1);
    LoadThroughLoader("GamePlay");
}

// ---- [Buttons] --------------------------------------------------------------------------

void GameManager::LoadThroughLoader(const std::string& scene) {
    if (!sceneLoader) {
        Log::Error("GameManager.sceneLoader is not set: cannot load \"" + scene + "\"");
        return;
    }
    sceneLoader->sceneName_s = scene;
    sceneLoader->gameObject().SetActive(true);
}

void GameManager::ButtonClick() { SoundManager::Play(&SoundManager::buttonClickClip); }

void GameManager::Pause() {
    Time::SetTimeScale(0);
    Show(pausePanel, true);
    Show(gameplayPanel, false);
    if (vehicleObj)
        if (auto* body = vehicleObj->GetComponent<Rigidbody>()) velocity = body->velocity();
    Show(vehicleObj, false);
    ButtonClick();
}

void GameManager::Resume() {
    Time::SetTimeScale(1);
    Show(pausePanel, false);
    Show(gameplayPanel, true);
    ButtonClick();
    Show(vehicleObj, true);
    if (vehicleObj)
        if (auto* body = vehicleObj->GetComponent<Rigidbody>()) body->SetVelocity(velocity);
}

void GameManager::Home() {
    Time::SetTimeScale(1);
    LoadThroughLoader("MainMenu");
    ButtonClick();
}

void GameManager::Restart() {
    Time::SetTimeScale(1);
    LoadThroughLoader("GamePlay");
    ButtonClick();
}

void GameManager::Next() {
    Time::SetTimeScale(1);
    DatabaseManager& db = DatabaseManager::Get();
    const int level = db.CurrentLevel();
    if (level == 2) {
        LoadThroughLoader("MainMenu");
    } else if (level < static_cast<int>(openWorldLevelsString.size()) - 1) {
        db.SetCurrentLevel(level + 1);
        LoadThroughLoader("GamePlay");
    } else {
        LoadThroughLoader("MainMenu");
    }
    ButtonClick();
}

void GameManager::ResetCar() {
    if (Time::time() < resetTime) return;
    resetTime = static_cast<float>(Time::time()) + 3;
    if (carController) {
        carController->Reset();
        return;
    }
    if (!vehicleObj) return;
    if (auto* car = vehicleObj->GetComponent<CarController>()) car->ResetVehicle();
    if (auto* body = vehicleObj->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));
}

}  // namespace korveld
