/*
 * Runs a level from loading to play. Awake registers rewards, adds the camera target and truck
 * missions and, in Career, loads the environment scene, whose marker calls PostEnvironmentLoad; in
 * other modes Start calls it. That method lays out the level once and starts the timer, the
 * distance loop and the intro. In Career the intro leads through a welcome tour or straight to the
 * camera flight, and ends at the start-engine button. The sequences span many frames and share
 * fields such as levelInfo, vehicleObj and isGameOver, so they test them again after waiting.
 */
#include "game/session/GameManager.h"

#include "engine/base/Log.h"
#include "engine/core/Shown.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/vehicle/MobileControls.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/camera/CameraFly.h"
#include "game/camera/CameraTarget.h"
#include "game/data/Data_Container.h"
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/map/RouteLine.h"
#include "game/ui/SceneLoader.h"
#include "game/session/LevelLayout.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"
#include "game/session/TruckMissions.h"
#include "game/vehicle/M_CarController.h"

namespace korveld {

KORVELD_COMPONENT(GameManager);


// [SECTION] Bootstrap

void GameManager::Awake() {
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    SingletonSlot<GameManager>::Created(*this, kSingletonRules);
    // A pause taken in the previous level died with it; a screen that still
    // holds game time (no connection) keeps it frozen.
    TimeFreeze::Current().Apply();
    Data_Container& wallet = Data_Container::Get();
    startCoins = wallet.Coins();
    // The rewarded videos of the complete panel and the skip-level button are
    // granted by this level; once it is gone they grant nothing.
    wallet.RegisterReward(RewardId::TripleCoins, *this, [this] { Reward3xCoins(); });
    wallet.RegisterReward(RewardId::SkipLevel, *this, [this] { RewardSkipLevel(); });
    // The cameras follow what this level drives once its world is in place;
    // the target lives on this object and goes with it.
    const Ref<GameManager> self = this;
    CameraTarget* target = gameObject().AddComponent<CameraTarget>();
    // vehicleObj is read at each call, so a car handed over by CarLoader becomes the target
    // without registering again. The Ref is tested because the callback may be called after this
    // object is gone.
    target->drivenVehicle = [self] { return self ? self->vehicleObj.Get() : nullptr; };
    target->worldLoaded = [self] { return self && self->isEnvironmentLoaded; };
    // What the truck's triggers and hurdles mean in this level.
    truckMissions_ = gameObject().AddComponent<TruckMissions>();
    // The first camera flight of the level leads on to the start-engine button.
    if (cameraFly)
        cameraFly->onFirstFlightEnd.AddListener([self] {
            if (self) self->StartSequence(self->OnCameraAnimEnd());
        });
    // Read before the scene load is asked for, because PostEnvironmentLoad passes currentVehicle
    // to the layout.
    currentVehicle = DatabaseManager::Get().GetCurrentVehicle();
    if (keys::IsCareer(DatabaseManager::Get().CurrentMode())) {
        if (!assetSceneLoader) {
            Log::Error("GameManager.assetSceneLoader is not set: the Career environment cannot be loaded");
            return;
        }
        assetSceneLoader->gameObject().SetActive(true);
        // Additive keeps this scene, and this controller with it, loaded beside the environment.
        assetSceneLoader->LoadScene("Environment", LoadSceneMode::Additive);
    }
}

void GameManager::Start() {
    // Career waits for EnvironmentSceneInfo, which calls PostEnvironmentLoad when the added scene
    // wakes.
    if (keys::IsCareer(DatabaseManager::Get().CurrentMode())) return;
    PostEnvironmentLoad();
    if (LineRendererMapDrawer* drawer = LineRendererMapDrawer::Instance()) drawer->doRun = false;
}

void GameManager::OnDestroy() {
    // Leaving the level books the play time not yet booked.
    CalculateGameTime();
    // The rewards this level registered go with it: the wallet grants nothing
    // for an owner that is gone, so there is nothing to look up while tearing down.
    SingletonSlot<GameManager>::Destroyed(*this, kSingletonRules);
}

void GameManager::PostEnvironmentLoad() {
    if (createAI) createAI->SetEnabled(true);
    // createAI is enabled on every call, but the rest runs once: a second pass would lay out the
    // level again and start a second timer.
    if (isPostStartCalled) return;
    isPostStartCalled = true;

    DatabaseManager& db = DatabaseManager::Get();
    const bool career = keys::IsCareer(db.CurrentMode());
    const int level = db.CurrentLevel();

    if (!career) Show(env, true);  // the Open World is there before its level
    const LaidOutLevel laid =
        LevelLayout::Create({career, level, currentVehicle},
                            {openWorldLevelsString, careerLevelsString, trucksString, trailersString}, vehicleObj);
    if (career) {
        if (mainCamera) mainCamera->cullingMask = layerMaskForMainCamera_CareerMode;
        if (subCamera) subCamera->cullingMask = layerMaskForSubCamera_CareerMode;
    }
    levelInfo = laid.levelInfo;
    // Without level info the setup ends here, before the vehicle is replaced and before the timer,
    // the distance loop and the start event.
    if (!levelInfo) return;
    vehicleObj = laid.vehicle;
    // In Career trailerObj keeps the value it had before the layout.
    if (!career) trailerObj = laid.trailer;
    carController = vehicleObj ? vehicleObj->GetComponent<M_CarController>() : nullptr;
    if (carController) carController->level = truckMissions_.Get();
    if (cameraFly) cameraFly->flights = levelInfo->cameraAnimPositions;

    if (career) {
        // The follow camera would compete with the intro for the view; OnCameraAnimEnd turns it on
        // again.
        if (followCamera) followCamera->SetEnabled(false);
        Show(bottomBar, false);
        if (db.GetTutorialValue() != 0)
            StartSequence(StartCameraAnim());
        else
            StartSequence(WelComeSequence());
    } else {
        // Level 0 asks for the trailer instead of naming a city.
        if (destinationText)
            destinationText->text = level != 0 ? std::string("To: ") + EnumName(levelInfo->endCity) : "Attach Trailer";
        // The handle is kept so that StartGame can stop the typing midway.
        writeTextSequence = StartSequence(WriteTextSequence(levelInfo->objective));
        if (db.GetTutorialValue() != 0) {
            Show(objectivePanel, true);
        } else {
            if (followCamera) followCamera->SetEnabled(false);
            Show(bottomBar, false);
        }
    }

    // Switches the parent, so whatever is grouped with the bar shows or hides along with it.
    if (healthBar && healthBar->transform().parent())
        healthBar->transform().parent()->gameObject().SetActive(levelInfo->showHealthBar);
    if (followCamera) followCamera->SetTarget(vehicleObj.Get());
    // Comes after both branches have read the tutorial value; moved above them, it could change
    // which intro is chosen.
    db.SetTutorialValue();
    timeLeft = levelInfo->levelTime;
    timerSequence = StartSequence(TimerSequence());
    startTime = SecondsSinceStart();
    playTimeRunning_ = true;
    // Stays hidden until StartEngine or StartGame shows it.
    Show(gameplayPanel, false);
    if (parkingFillBar) parkingFillBar->SetFillAmount(0);
    SendGameAnalyticsEvent(GAProgressionStatus::Start);
    // Seeds the distance loop; otherwise its first leg would be measured from whatever oldPos
    // held.
    if (vehicleObj) oldPos = vehicleObj->transform().position();
    StartSequence(CalculateDistance());
}

// Kept for scenes and scenarios that name it: the objects tagged
// "FireExtinguishParking" it once gathered had no reader.
void GameManager::FindObjects() {}

void GameManager::Update() {
    if (Input::GetKeyDown(KeyCode::Tab)) {
        TimeFreeze& freeze = TimeFreeze::Current();
        // Toggles between 1 and 4: 5 - 1 = 4, then 5 - 4 = 1. Going through the freeze service
        // means a press while frozen does not start the game.
        freeze.SetRunningScale(5 - freeze.runningScale());
    }
    // Scaling by the frame time keeps the scroll speed the same at any frame rate.
    checkPointOffset.y += 0.5f * Time::deltaTime();
    if (checkPointMat) checkPointMat->SetTextureOffset(StaticObjects::_MainTex, checkPointOffset);
}

// [SECTION] Intro

Sequence GameManager::WelComeSequence() {
    co_await NextFrame();
    co_await NextFrame();
    // The rig is optional. Without it the tour keeps its sounds, waits and black cuts, but the
    // camera is not moved here.
    GameObject* rig = carController ? carController->camAnimObj.Get() : nullptr;
    Animator* rigAnimator = rig ? rig->GetComponent<Animator>() : nullptr;
    if (!rig)
        Log::Warning("the truck has no intro camera rig: the welcome tour shows the truck from the follow camera");
    if (rig) {
        rig->SetActive(true);
        if (followCamera) {
            Transform& cam = followCamera->transform();
            // With a zero local pose under the rig, the camera takes over each movement of the
            // rig.
            cam.SetParent(&rig->transform(), false);
            cam.localPosition = Vector3(0);
            cam.localRotation = math::Identity();
        }
    }
    SoundManager::Play(&SoundManager::whooshClip);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(blackScreen, true);
    co_await StaticObjects::waitHalfSecond();
    // The count changes while the screen is black, so the switch to the next shot is hidden. The
    // step to 2 works the same way, with an extra half second of black after it.
    if (rigAnimator) rigAnimator->SetInteger("count", 1);
    Show(blackScreen, false);
    co_await StaticObjects::waitHalfSecond();
    SoundManager::Play(&SoundManager::whooshClip);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(blackScreen, true);
    co_await StaticObjects::waitHalfSecond();
    if (rigAnimator) rigAnimator->SetInteger("count", 2);
    co_await StaticObjects::waitHalfSecond();
    Show(blackScreen, false);
    SoundManager::Play(&SoundManager::whooshClip);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(blackScreen, true);
    co_await StaticObjects::waitOneSecond();
    Show(blackScreen, false);
    // The tour stops here and waits for the player: CloseWelcomePanel leads to the control choice,
    // and ChooseControl starts the camera flight.
    Show(welcomePanel, true);
    co_await NextFrame();
    if (welcomeText1) welcomeText1->text = "WELCOME TO";
    if (welcomeText2) welcomeText2->text = "KORVELD !";
}

void GameManager::CloseWelcomePanel() { StartSequence(CloseWelcome()); }

Sequence GameManager::CloseWelcome() {
    if (welcomePanel)
        if (auto* animator = welcomePanel->GetComponent<Animator>()) animator->SetBool("flag", true);
    // Gives the panel's animator a second to act on the flag before the panel is hidden.
    co_await StaticObjects::waitOneSecond();
    Show(chooseControlPanel, true);
    Show(welcomePanel, false);
}

void GameManager::ChooseControl(int choice) {
    DatabaseManager::Get().SetGenericInt(keys::Controls.name, choice);
    // Another value leaves the touch controller as it is; the panel closes and the intro goes on
    // either way.
    if (choice >= 0 && choice <= 2) MobileControls::SetMobileController(choice);
    Show(chooseControlPanel, false);
    StartSequence(StartCameraAnim());
}

Sequence GameManager::StartCameraAnim() {
    // A function and not a stored pointer, because levelInfo can change or go during the two
    // seconds of waiting; it is asked again afterwards.
    auto intro = [this]() -> const CameraAnimPositions* {
        return levelInfo && !levelInfo->cameraAnimPositions.empty() ? &levelInfo->cameraAnimPositions[0] : nullptr;
    };
    // Puts the camera at the flight's start now, so the wait already shows the view the flight
    // begins from.
    if (const CameraAnimPositions* flight = intro(); flight && flight->startPos && followCamera)
        followCamera->transform().SetPositionAndRotation(flight->startPos->transform().position(),
                                                         flight->startPos->transform().rotation());
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    // The flight skips itself (and counts) when it cannot fly; the level
    // must still reach its start-engine button.
    const CameraAnimPositions* flight = intro();
    const bool flies = cameraFly && flight && flight->startPos && flight->endPos;
    if (cameraFly) cameraFly->SetEnabled(true);
    // A flight that flies reaches OnCameraAnimEnd through the listener added in Awake; this branch
    // has to start it directly.
    if (!flies) {
        Log::Error("level \"" + (levelInfo ? levelInfo->gameObject().name : std::string("?")) +
                   "\" has no intro flight with a start and an end point: the intro flight is skipped");
        StartSequence(OnCameraAnimEnd());
    }
}

Sequence GameManager::OnCameraAnimEnd() {
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(startEngineButton, true);
    if (followCamera) followCamera->SetEnabled(true);
    if (levelInfo && levelInfo->showMsgAtStart) ShowMessagePanel(levelInfo->startingMsg);
}

void GameManager::StartEngine() {
    Show(startEngineButton, false);
    Show(gameplayPanel, true);
    SoundManager::Play(&SoundManager::engineStartClip);
}

void GameManager::StartGame() {
    Show(objectivePanel, false);
    Show(gameplayPanel, true);
    if (writeTextSequence) writeTextSequence.Stop();
    // A writer stopped midway does not reach its own StopEffects, so the typing clip is silenced
    // here.
    SoundManager::StopEffects();
}

// [SECTION] HUD

std::string GameManager::ClockText(int seconds) {
    // 125 seconds give 2 minutes and a rest of 5, padded to 05. Minutes are neither padded nor
    // turned into hours: 3600 gives 60 and 00.
    int minutes = seconds / 60;
    int rest = seconds % 60;
    return std::to_string(minutes) + StaticObjects::colonText + (rest < 10 ? "0" : "") + std::to_string(rest);
}

Sequence GameManager::TimerSequence() {
    co_await NextFrame();
    if (timerText) timerText->text = ClockText(timeLeft);
    co_await StaticObjects::waitOneSecond();
    while (true) {
        // Tested before the text is written, so the clock does not show 0. Starting from 3, it
        // shows 3 for about two seconds, counting the wait above, then 2 and 1, and the mission
        // fails after about four.
        if (timeLeft <= 0) {
            // A level that has already ended must not be failed on top of that.
            if (!isGameOver) MissionFail();
            co_return;
        }
        if (timerText) timerText->text = ClockText(timeLeft);
        co_await StaticObjects::waitOneSecond();
        --timeLeft;
    }
}

// The text is taken by value because the sequence outlives the call; a reference could dangle
// after the first wait.
Sequence GameManager::WriteTextSequence(std::string text) {
    if (objectiveText) objectiveText->text.clear();
    co_await StaticObjects::waitHalfSecond();
    SoundManager::Play(&SoundManager::typingClip);
    for (size_t i = 0; i < text.size();) {
        // One character at a time, keeping the bytes of a UTF-8 character together.
        size_t length = 1;
        // Where char is signed, bytes from 0x80 up are negative and would fail every test below;
        // the cast prevents that. 0xC3 then gives length 2, 0xE2 gives 3 and 0xF0 gives 4.
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // If the text ends inside a character, substr returns the bytes that are left, and the
        // loop ends as i passes the size.
        if (objectiveText) objectiveText->text += text.substr(i, length);
        i += length;
        // Two frames per character: 60 characters take 120 frames.
        co_await NextFrame();
        co_await NextFrame();
    }
    SoundManager::StopEffects();
}

Sequence GameManager::CalculateDistance() {
    // Tested before the wait, so the leg under way when the level ends is still booked.
    while (!isGameOver) {
        co_await StaticObjects::waitTenSeconds();
        // The wait comes before this test, so a missing vehicle cannot make the loop spin without
        // yielding. oldPos stays as it was.
        if (!vehicleObj) continue;
        Vector3 now = vehicleObj->transform().position();
        // Books the straight line between two samples, so a curve driven in between counts as
        // shorter than the road.
        DatabaseManager::Get().SetDistanceTravelled(math::Distance(now, oldPos));
        oldPos = now;
    }
}

void GameManager::ShowMessagePanel(const std::string& message) {
    if (messageText) messageText->text = message;
    Show(messagePanel, true);
    StartSequence(HideMessageLater());
}

Sequence GameManager::HideMessageLater() {
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    Show(messagePanel, false);
}

void GameManager::SendGameAnalyticsEvent(GAProgressionStatus status) {
    GameAnalyticsController* analytics = GameAnalyticsController::Instance();
    // Analytics is optional: without a controller, events are dropped and play goes on.
    if (!analytics) return;
    std::string mode = keys::IsCareer(DatabaseManager::Get().CurrentMode()) ? "CareerMode" : "OpenWorld";
    std::string level = std::to_string(DatabaseManager::Get().CurrentLevel());
    switch (status) {
        case GAProgressionStatus::Start: analytics->LevelStartEvent(mode, "0", level); break;
        case GAProgressionStatus::Complete: analytics->LevelCompleteEvent(mode, "0", level); break;
        case GAProgressionStatus::Fail: analytics->LevelFailEvent(mode, "0", level); break;
        default: break;
    }
}

void GameManager::LeftButtonClick() { tutorialClass.LeftButtonClick(); }
void GameManager::RightButtonClick() { tutorialClass.RightButtonClick(); }
void GameManager::BrakeButtonDown() { tutorialClass.BrakeButtonDown(); }
void GameManager::BrakeButtonUp() {}
void GameManager::RaceButtonDown() { tutorialClass.RaceButtonDown(); }
void GameManager::RaceButtonUp() {}

// The fraction is cut off: 12.9 gives 12.
int GameManager::SecondsSinceStart() { return static_cast<int>(Time::time()); }

}  // namespace korveld
