// The controller of one level, reached through Instance(). It lays the level
// out from the stored choices (LevelLayout creates the level, the vehicle
// and, in Open World, the waiting trailer), runs the intro, the level clock,
// the objective typing and the distance sampling, owns the HUD, ends the
// level once (complete or fail) with its rewards, and answers the HUD's
// pause, resume, home, restart, next, reset, triple-coins and skip-level
// buttons. The progress rules it applies at the end live in
// game/data/Progress; the tutorial hints in TutorialClass.
//
// The work buttons (hitching, crane, fuel, car carrier decks, forks, fire,
// food, tanker, unhitching) run their jobs here too (GameManagerWork.cpp).
//
// Index: [Fields] [Bootstrap] [Intro] [HUD] [Outcome] [Buttons] [Work]
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/FollowCamera.h"
#include "game/services/TimeFreeze.h"
#include "game/session/LevelInfo.h"
#include "game/session/TutorialClass.h"
#include "game/util/Singleton.h"

#include <string>
#include <vector>

namespace korveld {

class SceneLoader;
class CameraFly;
class M_CarController;
class TruckMissions;

class GameManager : public Component {
public:
    // The newest controller is the current one (it is not kept across scene
    // changes); its own destruction clears it. No search: between levels there is none.
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::TakeOver,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = false};
    static GameManager* Instance() { return SingletonSlot<GameManager>::Instance(kSingletonRules); }

    // [Fields] editor values and run-time state
    Ref<Camera> mainCamera, subCamera;
    uint32_t layerMaskForMainCamera_CareerMode = 0xFFFFFFFFu;
    uint32_t layerMaskForSubCamera_CareerMode = 0xFFFFFFFFu;
    std::vector<std::string> levelsStringsCurrentlyLoaded;  // area scenes loaded on top
    Ref<GameObject> env;
    Ref<GameObject> pausePanel, gameplayPanel, missionCompletePanel, missionFailPanel, objectivePanel, messagePanel;
    Ref<SceneLoader> sceneLoader, assetSceneLoader;
    Ref<GameObject> blackScreen, nextButton, confettiObj, startEngineButton;
    Ref<GameObject> attachTrailerButton, rotateCraneButton, lowerCraneButton, fuelButton, openLoaderTopButton,
        closeLoaderTopButton, openLoaderBottomButton, closeLoaderBottomButton, detachTrailerButton, lifterUpButton,
        lifterDownButton, fireExtinguishButton, giveFoodButton, refuelTankerButton;
    Ref<GameObject> bottomBar, coinsCutAnim;
    Ref<GameObject> vehicleObj;
    Ref<GameObject> trailerObj;
    Vector3 velocity{0, 0, 0};
    Vector3 oldPos{0, 0, 0};
    MaterialPtr checkPointMat;
    Ref<LevelInfo> levelInfo;
    Ref<FollowCamera> followCamera;
    Ref<Component> createAI;  // the traffic spawner; it starts when enabled
    Ref<CameraFly> cameraFly;
    Ref<M_CarController> carController;
    Ref<Text> timerText, coinsTextGameover, levelCompleteRewardText, coinsTextGameComplete, objectiveText,
        destinationText, failText, messageText;
    Ref<Image> parkingFillBar, fuelFillBar, fireExtinguishBar, healthBar, refuelTankerBar;
    Ref<Button> tripleRewardButton;
    int currentVehicle = 0;
    int startCoins = 0;
    int startTime = 0;
    int levelReward = 0;
    int timeLeft = 0;
    bool isGameOver = false;
    SequenceHandle timerSequence, writeTextSequence;
    std::vector<std::string> openWorldLevelsString, careerLevelsString, trucksString, trailersString;
    bool isEnvironmentLoaded = false;
    bool isPostStartCalled = false;
    Ref<GameObject> welcomePanel, chooseControlPanel;
    Ref<Text> welcomeText1, welcomeText2;
    Vector2 checkPointOffset{0, 0};
    float resetTime = 3;
    SequenceHandle lifterUpSequence, lifterDownSequence;  // the forks move while a lift button is held
    TutorialClass tutorialClass;
    std::vector<Ref<GameObject>> objs;

    // [Bootstrap]
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void PostEnvironmentLoad();
    void FindObjects();  // kept for scenes that name it; does nothing

    // [Intro]
    Sequence WelComeSequence();
    void CloseWelcomePanel();
    void ChooseControl(int choice);
    Sequence StartCameraAnim();
    Sequence OnCameraAnimEnd();
    void StartEngine();
    void StartGame();

    // [HUD]
    Sequence TimerSequence();
    Sequence WriteTextSequence(std::string text);
    Sequence CalculateDistance();
    void ShowMessagePanel(const std::string& message);
    void SendGameAnalyticsEvent(GAProgressionStatus status);
    void LeftButtonClick();
    void RightButtonClick();
    void BrakeButtonDown();
    void BrakeButtonUp();
    void RaceButtonDown();
    void RaceButtonUp();
    // "m : ss" for the level clock.
    static std::string ClockText(int seconds);
    // Every HUD bar sits in a holder with its frame and name, and is shown and
    // hidden with it: a hidden bar leaves no empty frame behind.
    static void ShowBar(const Ref<Image>& bar, bool shown);

    // [Outcome]
    void MissionComplete();
    void MissionFail();
    void WaterEnter();
    void CopKilled();
    void CalculateGameTime();
    void WatchVideoFor3xCoins();
    void WatchVideoForSkipLevel();
    void Reward3xCoins();
    void RewardSkipLevel();

    // [Buttons]
    void Pause();
    void Resume();
    void Home();
    void Restart();
    void Next();
    void ResetCar();

    // [Work] each hides its own button, then runs its job
    void AttachTrailer();
    void LowerCrane();
    void RotateCrane();
    void FillFuel();
    void OpenLoaderTop();
    void CloseLoaderTop();
    void OpenLoaderBottom();
    void CloseLoaderBottom();
    void LifterUpButtonDown();
    void LifterUpButtonUp();
    void LifterDownButtonDown();
    void LifterDownButtonUp();
    void FireExtinguish();
    void GiveFood();
    void RefuelTanker();
    void DetachTrailer();
    // The car carrier: the roof is full; the last car is on the bottom deck.
    void SecondCarParked();
    void LastCarParked();

    Sequence AttachTrailerSequence();
    Sequence EnableRotateCraneButton();
    Sequence RotateCraneSequence();
    Sequence FillFuelSequence();
    Sequence OpenLoaderTopSequence();
    Sequence CloseLoaderTopSequence();
    Sequence OpenLoaderBottomSequence();
    Sequence CloseLoaderBottomSequence();
    Sequence LifterUpSequence();
    Sequence LifterDownSequence();
    Sequence FireExtinguishSequence();
    Sequence GiveFoodSequence();
    Sequence RefuelTankerSequence();
    Sequence DetachTrailerSequence();

    static void Describe(ComponentType<GameManager>& t);

private:
    // Follow camera and driving controls back; the truck (and its trailer) moved by physics again.
    void GiveControlBack(bool trailerToo);
    // The fire and tanker bars: a step of half a frame's time every fourth frame.
    Sequence FillEveryFourthFrame(Ref<Image> bar);
    // After a fire or a meal: the next target, or the end of the level.
    void TargetDone();
    Sequence MoveForks(bool up);
    Ref<TruckMissions> truckMissions_;
    FreezeHold pauseHold_;  // held while the pause panel shows

    Sequence CloseWelcome();
    Sequence HideMessageLater();
    Sequence CompletionSequence();
    Sequence FailSequence();
    Sequence CallMissionFail();
    Sequence CountUp(Ref<Text> label, int total);
    void EarningsBookkeeping();
    void LoadThroughLoader(const std::string& scene);
    void ButtonClick();
    static int SecondsSinceStart();

    // Set once the level is laid out and startTime holds its start: play time
    // is booked from then on, never from the application's start.
    bool playTimeRunning_ = false;
};

}  // namespace korveld
