#include "game/session/GameManager.h"

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/vehicle/MobileControls.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/data/Data_Container.h"
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/SceneLoader.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"
#include "game/vehicle/CameraFly.h"
#include "game/vehicle/RouteLine.h"
#include "game/vehicle/M_CarController.h"

namespace korveld {

KORVELD_COMPONENT(GameManager);

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// The entry of a list of resource names at a stored index; an index outside
// the list falls back to entry 0 with one error naming the list.
const std::string* Entry(const std::vector<std::string>& list, int index, const char* listName) {
    if (list.empty()) {
        Log::Error(std::string("GameManager.") + listName + " is empty: nothing to create");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error(std::string("GameManager.") + listName + " has no entry " + std::to_string(index) + " (" +
                   std::to_string(list.size()) + " entries): using entry 0");
        index = 0;
    }
    return &list[static_cast<size_t>(index)];
}

}  // namespace

// ---- [Bootstrap] ------------------------------------------------------------------

void GameManager::Awake() {
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    SingletonSlot<GameManager>::Created(*this, kSingletonRules);
    Time::SetTimeScale(1);
    Data_Container& wallet = Data_Container::Get();
    startCoins = wallet.Coins();
    // The rewarded videos of the complete panel and the skip-level button are
    // granted by this level; a level that is gone grants nothing.
    wallet.RegisterReward(RewardId::TripleCoins, *this, [this] { Reward3xCoins(); });
    wallet.RegisterReward(RewardId::SkipLevel, *this, [this] { RewardSkipLevel(); });
    currentVehicle = DatabaseManager::Get().GetCurrentVehicle();
    if (DatabaseManager::Get().CurrentMode() != 0) {
        if (!assetSceneLoader) {
            Log::Error("GameManager.assetSceneLoader is not set: the Career environment cannot be loaded");
            return;
        }
        assetSceneLoader->gameObject().SetActive(true);
        assetSceneLoader->LoadScene("Environment", LoadSceneMode::Additive);
    }
}

void GameManager::Start() {
    if (DatabaseManager::Get().CurrentMode() != 0) return;
    PostEnvironmentLoad();
    if (LineRendererMapDrawer* drawer = LineRendererMapDrawer::Instance()) drawer->doRun = false;
}

void GameManager::OnDestroy() {
    // Leaving the level books the play time not yet booked.
    CalculateGameTime();
    if (Data_Container* wallet = Data_Container::Instance()) wallet->UnregisterRewards(*this);
    SingletonSlot<GameManager>::Destroyed(*this, kSingletonRules);
}

void GameManager::PostEnvironmentLoad() {
    if (createAI) createAI->SetEnabled(true);
    if (isPostStartCalled) return;
    isPostStartCalled = true;

    DatabaseManager& db = DatabaseManager::Get();
    const bool career = db.CurrentMode() != 0;
    const int level = db.CurrentLevel();

    // The level.
    GameObject* levelObject = nullptr;
    if (career) {
        if (const std::string* name = Entry(careerLevelsString, level, "careerLevelsString"))
            levelObject = Resources::Load("Levels_Career/" + *name);
        if (mainCamera) mainCamera->cullingMask = layerMaskForMainCamera_CareerMode;
        if (subCamera) subCamera->cullingMask = layerMaskForSubCamera_CareerMode;
    } else {
        Show(env, true);
        if (const std::string* name = Entry(openWorldLevelsString, level, "openWorldLevelsString"))
            levelObject = Resources::Load("OpenWorldLevels/" + *name);
    }
    if (levelObject) levelInfo = levelObject->GetComponent<LevelInfo>();
    if (!levelInfo) {
        Log::Error(levelObject ? "level resource \"" + levelObject->name + "\" has no LevelInfo: the level cannot start"
                               : std::string("no level could be created: the level cannot start"));
        return;
    }

    // The vehicle.
    GameObject* start = levelInfo->startPos.Get();
    Vector3 startPosition = start ? start->transform().position() : Vector3(0);
    Quaternion startRotation = start ? start->transform().rotation() : math::Identity();
    if (!start) Log::Error("LevelInfo.startPos of \"" + levelInfo->gameObject().name + "\" is not set: the vehicle starts at the origin");
    auto create = [](const std::string& path, const Vector3& p, const Quaternion& r) -> GameObject* {
        PrefabRef prefab = Resources::LoadPrefab(path);  // a missing or malformed file is reported there
        return prefab ? Instantiate(prefab, p, r) : nullptr;
    };
    switch (levelInfo->startingVehicleType) {
        case VehicleType::Truck:
            if (const std::string* truck = Entry(trucksString, currentVehicle, "trucksString"))
                vehicleObj = create("Trucks/" + *truck, startPosition, startRotation);
            break;
        case VehicleType::Forklifter:
            vehicleObj = create("Trucks/ForkLifter", startPosition, startRotation);
            break;
        case VehicleType::Car:
            break;  // the vehicle placed in the scene
    }
    carController = vehicleObj ? vehicleObj->GetComponent<M_CarController>() : nullptr;
    if (!vehicleObj) Log::Error("level \"" + levelInfo->gameObject().name + "\" has no vehicle to drive");
    CheckTargetArrays(*levelInfo);

    if (career) {
        if (followCamera) followCamera->SetEnabled(false);
        Show(bottomBar, false);
        if (db.GetTutorialValue() != 0)
            StartSequence(StartCameraAnim());
        else
            StartSequence(WelComeSequence());
    } else {
        GameObject* trailerPoint = levelInfo->trailerPos.Get();
        if (const std::string* trailer = Entry(trailersString, currentVehicle % 5, "trailersString")) {
            if (trailersString.size() < 5)
                Log::Error("GameManager.trailersString needs at least five entries, has " +
                           std::to_string(trailersString.size()));
            trailerObj = create("Trailers/" + *trailer,
                                trailerPoint ? trailerPoint->transform().position() : Vector3(0),
                                trailerPoint ? trailerPoint->transform().rotation() : math::Identity());
        }
        if (destinationText)
            destinationText->text = level != 0 ? std::string("To: ") + EnumName(levelInfo->endCity) : "Attach Trailer";
        writeTextSequence = StartSequence(WriteTextSequence(levelInfo->objective));
        if (db.GetTutorialValue() != 0) {
            Show(objectivePanel, true);
        } else {
            if (followCamera) followCamera->SetEnabled(false);
            Show(bottomBar, false);
        }
    }

    if (healthBar && healthBar->transform().parent())
        healthBar->transform().parent()->gameObject().SetActive(levelInfo->showHealthBar);
    if (followCamera) followCamera->SetTarget(vehicleObj.Get());
    db.SetTutorialValue();
    timeLeft = levelInfo->levelTime;
    timerSequence = StartSequence(TimerSequence());
    startTime = SecondsSinceStart();
    playTimeRunning_ = true;
    Show(gameplayPanel, false);
    if (parkingFillBar) parkingFillBar->SetFillAmount(0);
    SendGameAnalyticsEvent(GAProgressionStatus::Start);
    if (vehicleObj) oldPos = vehicleObj->transform().position();
    StartSequence(CalculateDistance());
}

// The arrays a multi-target mission walks must hold a target each; an authored
// array that is shorter is named once (empty ones belong to other missions).
void GameManager::CheckTargetArrays(const LevelInfo& info) {
    auto check = [&info](const char* field, size_t count) {
        if (count > 0 && static_cast<int>(count) < info.levelTarget)
            Log::Error("LevelInfo." + std::string(field) + " of \"" + info.gameObject().name + "\" has " +
                       std::to_string(count) + " entries for levelTarget " + std::to_string(info.levelTarget));
    };
    check("checkPoints", info.checkPoints.size());
    check("vehiclePositions", info.vehiclePositions.size());
    check("fireExtinguishVehicles", info.fireExtinguishVehicles.size());
    check("beggars", info.beggars.size());
}

void GameManager::FindObjects() {
    objs.clear();
    for (GameObject* o : GameObject::FindGameObjectsWithTag(StaticObjects::FireExtinguishParkingTag)) objs.push_back(o);
}

void GameManager::Update() {
    if (Input::GetKeyDown(KeyCode::Tab)) Time::SetTimeScale(5 - Time::timeScale());
    checkPointOffset.y += 0.5f * Time::deltaTime();
    if (checkPointMat) checkPointMat->SetTextureOffset(StaticObjects::_MainTex, checkPointOffset);
}

// ---- [Intro] ----------------------------------------------------------------------

Sequence GameManager::WelComeSequence() {
    co_await NextFrame();
    co_await NextFrame();
    GameObject* rig = carController ? carController->camAnimObj.Get() : nullptr;
    Animator* rigAnimator = rig ? rig->GetComponent<Animator>() : nullptr;
    if (!rig) Log::Warning("the truck has no intro camera rig: the welcome tour shows the truck from the follow camera");
    if (rig) {
        rig->SetActive(true);
        if (followCamera) {
            Transform& cam = followCamera->transform();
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
    Show(welcomePanel, true);
    co_await NextFrame();
    if (welcomeText1) welcomeText1->text.clear();
    if (welcomeText2) welcomeText2->text.clear();
    for (char c : std::string("WELCOME TO"))
        if (welcomeText1) welcomeText1->text += c;
    for (char c : std::string("KORVELD !"))
        if (welcomeText2) welcomeText2->text += c;
}

void GameManager::CloseWelcomePanel() { StartSequence(CloseWelcome()); }

Sequence GameManager::CloseWelcome() {
    if (welcomePanel)
        if (auto* animator = welcomePanel->GetComponent<Animator>()) animator->SetBool("flag", true);
    co_await StaticObjects::waitOneSecond();
    Show(chooseControlPanel, true);
    Show(welcomePanel, false);
}

void GameManager::ChooseControl(int choice) {
    DatabaseManager::Get().SetGenericInt(keys::Controls.name, choice);
    if (choice >= 0 && choice <= 2) MobileControls::SetMobileController(choice);
    Show(chooseControlPanel, false);
    StartSequence(StartCameraAnim());
}

Sequence GameManager::StartCameraAnim() {
    if (levelInfo && !levelInfo->cameraAnimPositions.empty() && followCamera) {
        if (GameObject* from = levelInfo->cameraAnimPositions[0].startPos.Get())
            followCamera->transform().SetPositionAndRotation(from->transform().position(), from->transform().rotation());
    }
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    if (cameraFly) cameraFly->SetEnabled(true);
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
    SoundManager::StopEffects();
}

// ---- [HUD] --------------------------------------------------------------------------

std::string GameManager::ClockText(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds % 60;
    return std::to_string(minutes) + StaticObjects::colonText + (rest < 10 ? "0" : "") + std::to_string(rest);
}

Sequence GameManager::TimerSequence() {
    co_await NextFrame();
    if (timerText) timerText->text = ClockText(timeLeft);
    co_await StaticObjects::waitOneSecond();
    while (true) {
        if (timeLeft <= 0) {
            if (!isGameOver) MissionFail();
            co_return;
        }
        if (timerText) timerText->text = ClockText(timeLeft);
        co_await StaticObjects::waitOneSecond();
        --timeLeft;
    }
}

Sequence GameManager::WriteTextSequence(std::string text) {
    if (objectiveText) objectiveText->text.clear();
    co_await StaticObjects::waitHalfSecond();
    SoundManager::Play(&SoundManager::typingClip);
    for (size_t i = 0; i < text.size();) {
        // One character at a time, keeping the bytes of a UTF-8 character together.
        size_t length = 1;
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        if (objectiveText) objectiveText->text += text.substr(i, length);
        i += length;
        co_await NextFrame();
        co_await NextFrame();
    }
    SoundManager::StopEffects();
}

Sequence GameManager::CalculateDistance() {
    while (!isGameOver) {
        co_await StaticObjects::waitTenSeconds();
        if (!vehicleObj) continue;
        Vector3 now = vehicleObj->transform().position();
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
    if (!analytics) return;
    std::string mode = DatabaseManager::Get().CurrentMode() != 0 ? "CareerMode" : "OpenWorld";
    std::string level = std::to_string(DatabaseManager::Get().CurrentLevel());
    switch (status) {
        case GAProgressionStatus::Start: analytics->LevelStartEvent(mode, "0", level); break;
        case GAProgressionStatus::Complete: analytics->LevelCompleteEvent(mode, "0", level); break;
        case GAProgressionStatus::Fail: analytics->LevelFailEvent(mode, "0", level); break;
        default: break;
    }
}

void GameManager::LeftButtonClick() {
    Show(tutorialClass.leftHand, false);
    Show(tutorialClass.leftButton, false);
    Show(tutorialClass.rightHand, true);
    Show(tutorialClass.rightButton, true);
}

void GameManager::RightButtonClick() {
    Show(tutorialClass.rightHand, false);
    Show(tutorialClass.rightButton, false);
    Show(tutorialClass.brakeHand, true);
    if (tutorialClass.brakeButton) tutorialClass.brakeButton->gameObject().SetActive(true);
}

void GameManager::BrakeButtonDown() {
    Show(tutorialClass.brakeHand, false);
    if (tutorialClass.brakeButton) tutorialClass.brakeButton->gameObject().SetActive(false);
    Show(tutorialClass.raceHand, true);
    if (tutorialClass.raceButton) tutorialClass.raceButton->gameObject().SetActive(true);
}

void GameManager::BrakeButtonUp() {}

void GameManager::RaceButtonDown() {
    Show(tutorialClass.raceHand, false);
    if (tutorialClass.raceButton) tutorialClass.raceButton->gameObject().SetActive(false);
}

void GameManager::RaceButtonUp() {}

int GameManager::SecondsSinceStart() { return static_cast<int>(Time::time()); }

}  // namespace korveld
