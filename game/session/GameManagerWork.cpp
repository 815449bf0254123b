// The work buttons: each hides its own button first and runs one sequence
// that plays the job and then gives the truck back to the player or ends the
// level. The level clock keeps running through every job.
#include "engine/base/Log.h"
#include "engine/core/Shown.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/FollowCamera.h"
#include "game/camera/CameraFly.h"
#include "game/data/DatabaseManager.h"
#include "game/map/RouteLine.h"
#include "game/session/GameManager.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"
#include "game/vehicle/M_CarController.h"

namespace korveld {

namespace {

// An index outside the list is ignored. Callers can pass missionTarget without checking it, even
// if a level lists fewer objects than it has targets.
void ShowEntry(const std::vector<Ref<GameObject>>& list, int index, bool shown) {
    if (index >= 0 && index < static_cast<int>(list.size())) Show(list[static_cast<size_t>(index)], shown);
}

Rigidbody* BodyOf(const Ref<GameObject>& o) { return o ? o->GetComponent<Rigidbody>() : nullptr; }

void Animate(const Ref<Animator>& animator, const char* parameter, bool value) {
    if (animator) animator->SetBool(parameter, value);
}

}  // namespace

// [SECTION] Work

void GameManager::ShowBar(const Ref<Image>& bar, bool shown) {
    if (!bar) return;
    // The parent is the holder that carries the frame and name. A bar without a parent is switched
    // on its own.
    Transform* holder = bar->transform().parent();
    (holder ? holder->gameObject() : bar->gameObject()).SetActive(shown);
}

// Camera and HUD come back even without a car controller; only the physics part needs one.
// Clearing isKinematic lets forces move the bodies again, and a truck freed without its trailer
// would pull against a fixed body.
void GameManager::GiveControlBack(bool trailerToo) {
    if (followCamera) followCamera->SetEnabled(true);
    Show(gameplayPanel, true);
    if (!carController) return;
    if (Rigidbody* body = carController->Body()) body->isKinematic = false;
    if (trailerToo)
        if (Rigidbody* trailerBody = BodyOf(carController->trailer)) trailerBody->isKinematic = false;
}

// Hitching (Open World): the rig carries truck and camera for 5 s, then the
// truck drives on with its own trailer.
void GameManager::AttachTrailer() {
    Show(attachTrailerButton, false);
    StartSequence(AttachTrailerSequence());
}

Sequence GameManager::AttachTrailerSequence() {
    // The rig's first child carries the truck and its second the camera. Without a rig the
    // sequence still runs its five seconds and joins the trailer, so the level can go on.
    GameObject* rig = levelInfo ? levelInfo->connectingAnimObj.Get() : nullptr;
    // Runs alongside this sequence and is not awaited, so the wheels turn while the rig moves the
    // truck.
    if (carController) carController->StartSequence(carController->RotateTyres());
    Show(gameplayPanel, false);
    if (rig) rig->SetActive(true);
    Rigidbody* body = vehicleObj ? vehicleObj->GetComponent<Rigidbody>() : nullptr;
    // The rig moves the truck through its transform. Freezing the body and clearing its speeds
    // keeps physics from pushing it off the mount meanwhile.
    if (body) {
        body->constraints = RigidbodyConstraints(FreezePosition | FreezeRotation);
        body->SetVelocity(Vector3(0));
        body->SetAngularVelocity(Vector3(0));
    }
    // Parents the object without keeping its world pose and zeroes the local one, so it sits
    // exactly on the mount. If the rig lacks that child, the object stays where it is.
    auto mount = [rig](int child, Transform& moved) {
        Transform* at = rig && rig->transform().childCount() > child ? rig->transform().GetChild(child) : nullptr;
        if (!at) return;
        moved.SetParent(at, false);
        moved.localPosition = Vector3(0);
        moved.localRotation = math::Identity();
    };
    if (!rig && levelInfo)
        Log::Error("LevelInfo.connectingAnimObj of \"" + levelInfo->gameObject().name +
                   "\" is not set: the truck hitches where it stands");
    if (vehicleObj) mount(0, vehicleObj->transform());
    if (followCamera) {
        mount(1, followCamera->transform());
        // Following is switched off so that the camera script does not pull the camera away from
        // the rig's mount.
        followCamera->SetEnabled(false);
    }
    if (trailerObj) {
        if (auto* dummy = trailerObj->GetComponent<DummyTrailer>())
            for (const Ref<GameObject>& o : dummy->objectsToDisable) Show(o, false);
        // The waiting trailer holds still while the rig carries the truck onto its kingpin.
        if (Rigidbody* waiting = BodyOf(trailerObj)) {
            waiting->SetVelocity(Vector3(0));
            waiting->isKinematic = true;
        }
    }
    for (int i = 0; i < 5; ++i) co_await StaticObjects::waitOneSecond();

    Show(gameplayPanel, true);
    if (body) body->constraints = RigidbodyConstraints(FreezeNone);
    // Keeping the world pose leaves the truck where the rig brought it. Otherwise its zeroed local
    // position would put it at the world origin. The camera is released the same way below.
    if (vehicleObj) vehicleObj->transform().SetParent(nullptr, true);
    if (followCamera) {
        followCamera->transform().SetParent(nullptr, true);
        followCamera->SetEnabled(true);
    }
    // The waiting trailer goes just before the truck's own trailer is connected, so the two are
    // not seen together.
    Show(trailerObj, false);
    if (carController) carController->TrailerConnected();
    // In level 0 hitching is the whole task. Later levels go on to a drive, so their path
    // triggers, parking point and map route are switched on now.
    if (DatabaseManager::Get().CurrentLevel() == 0) {
        MissionComplete();
    } else if (levelInfo) {
        Show(levelInfo->pathTriggersObj, true);
        Show(levelInfo->parkingPoint, true);
        SoundManager::Play(&SoundManager::routeStarted);
        if (LineRendererMapDrawer* drawer = LineRendererMapDrawer::Instance()) drawer->doRun = true;
    }
    // The follow camera takes its trailer distances by itself once the hitch is joined.
}

// The crane: lower it, then turn it over the truck, which drives the load to the bay.
void GameManager::LowerCrane() {
    Show(lowerCraneButton, false);
    StartSequence(EnableRotateCraneButton());
}

Sequence GameManager::EnableRotateCraneButton() {
    // Enabling the animator sets the crane moving. The rotate button appears after three seconds,
    // so the player cannot turn the crane before it has had time to come down.
    if (levelInfo && levelInfo->craneAnimator) levelInfo->craneAnimator->SetEnabled(true);
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    Show(rotateCraneButton, true);
}

void GameManager::RotateCrane() {
    Show(rotateCraneButton, false);
    StartSequence(RotateCraneSequence());
}

Sequence GameManager::RotateCraneSequence() {
    if (levelInfo) Animate(levelInfo->craneAnimator, "rotate", true);
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    if (!levelInfo) co_return;
    if (carController) {
        if (Rigidbody* body = carController->Body()) body->isKinematic = false;
        // The truck already carries a hidden copy of each possible load. The one matching the
        // level's choice is shown here, and the crane's own object is hidden below, so the load
        // seems to change hands.
        switch (levelInfo->cranePickObj) {
            case CranePickObj::BurningCar: Show(carController->burningCarObj, true); break;
            case CranePickObj::Bricks: Show(carController->bricksObj, true); break;
            case CranePickObj::Container: Show(carController->containerObj, true); break;
        }
        if (Rigidbody* trailerBody = BodyOf(carController->trailer)) trailerBody->isKinematic = false;
    }
    if (followCamera) {
        followCamera->SetEnabled(true);
        // The camera is taken off any parent but keeps its world pose, so following starts from
        // the current view without a jump.
        followCamera->transform().SetParent(nullptr, true);
    }
    Show(levelInfo->cranePickupObj, false);
    Show(gameplayPanel, true);
    Show(levelInfo->parkingPoint, true);
    // The loading checkpoint gives way to the delivery one; a missing entry is skipped.
    ShowEntry(levelInfo->checkPoints, 0, false);
    ShowEntry(levelInfo->checkPoints, 1, true);
}

// Fuel: 2 s of filling, a second's pause, complete.
void GameManager::FillFuel() {
    Show(fuelButton, false);
    StartSequence(FillFuelSequence());
}

Sequence GameManager::FillFuelSequence() {
    Ref<Animator> worker = levelInfo ? levelInfo->fuelWorkerAnimator : Ref<Animator>();
    Animate(worker, "fill", true);
    ShowBar(fuelFillBar, true);
    float x = 0;
    // Half the frame time is added each frame, so the bar fills in two seconds at any frame rate:
    // at 50 frames a second, about 100 steps of 0.01. Drawing before adding starts the bar at
    // zero.
    while (x < 1) {
        if (fuelFillBar) fuelFillBar->SetFillAmount(x);
        x += 0.5f * Time::deltaTime();
        co_await NextFrame();
    }
    Animate(worker, "fill", false);
    co_await StaticObjects::waitOneSecond();
    ShowBar(fuelFillBar, false);
    // The clock may have failed the level during the job. MissionComplete then returns without
    // paying.
    MissionComplete();
}

// The car carrier's decks: each step sets the deck state and waits 3 s.
void GameManager::OpenLoaderTop() {
    Show(openLoaderTopButton, false);
    StartSequence(OpenLoaderTopSequence());
}

Sequence GameManager::OpenLoaderTopSequence() {
    Ref<Animator> decks = levelInfo ? levelInfo->carLoaderAnimator : Ref<Animator>();
    // The deck states follow the order of the job: 1 opens the top, 2 closes it, 3 opens the
    // bottom and 4 closes it. Parking a car brings up the closing button after each opening, and
    // state 4 ends the level.
    if (decks) decks->SetInteger("state", 1);
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    // The player leaves the truck here. With the controller cleared, ResetCar falls back to the
    // plain car in vehicleObj, and the camera needs its new target set below.
    carController = nullptr;
    if (levelInfo && levelInfo->loadingCar) vehicleObj = levelInfo->loadingCar;
    Show(vehicleObj, true);
    if (followCamera) {
        followCamera->SetEnabled(true);
        followCamera->SetTarget(vehicleObj.Get());
    }
    Show(gameplayPanel, true);
    ShowMessagePanel("DRIVE FIRST CAR ON THE ROOF");
}

void GameManager::CloseLoaderTop() {
    Show(closeLoaderTopButton, false);
    StartSequence(CloseLoaderTopSequence());
}

Sequence GameManager::CloseLoaderTopSequence() {
    Ref<Animator> decks = levelInfo ? levelInfo->carLoaderAnimator : Ref<Animator>();
    if (decks) decks->SetInteger("state", 2);
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    // Control is not given back yet, because the next step is another button and not a drive.
    Show(openLoaderBottomButton, true);
    ShowMessagePanel("NOW OPEN THE BOTTOM RAMP.");
}

void GameManager::OpenLoaderBottom() {
    Show(openLoaderBottomButton, false);
    StartSequence(OpenLoaderBottomSequence());
}

Sequence GameManager::OpenLoaderBottomSequence() {
    Ref<Animator> decks = levelInfo ? levelInfo->carLoaderAnimator : Ref<Animator>();
    if (decks) decks->SetInteger("state", 3);
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    // Only the camera and HUD need to return; vehicleObj is not changed here.
    if (followCamera) followCamera->SetEnabled(true);
    Show(gameplayPanel, true);
}

void GameManager::CloseLoaderBottom() {
    Show(closeLoaderBottomButton, false);
    StartSequence(CloseLoaderBottomSequence());
}

Sequence GameManager::CloseLoaderBottomSequence() {
    Ref<Animator> decks = levelInfo ? levelInfo->carLoaderAnimator : Ref<Animator>();
    if (decks) decks->SetInteger("state", 4);
    for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond();
    MissionComplete();
}

void GameManager::SecondCarParked() {
    // Following stops before the camera is placed, otherwise it would move the camera off the
    // fixed view of the decks. Without a camPos the camera stays where it stopped.
    if (followCamera) followCamera->SetEnabled(false);
    if (followCamera && levelInfo && levelInfo->camPos)
        followCamera->transform().SetPositionAndRotation(levelInfo->camPos->transform().position(),
                                                         levelInfo->camPos->transform().rotation());
    Show(closeLoaderTopButton, true);
    Show(gameplayPanel, false);
    ShowMessagePanel("THE ROOF IS FULL. NOW CLOSE THE ROOF.");
}

// Mirrors SecondCarParked for the bottom deck, whose closing button leads to the end of the level.
void GameManager::LastCarParked() {
    Show(gameplayPanel, false);
    if (followCamera) followCamera->SetEnabled(false);
    if (followCamera && levelInfo && levelInfo->camPos)
        followCamera->transform().SetPositionAndRotation(levelInfo->camPos->transform().position(),
                                                         levelInfo->camPos->transform().rotation());
    Show(closeLoaderBottomButton, true);
}

// The forklift: the forks move only while a lift button is held, 0.5 units a
// second, and a press carries on from where the last one stopped.
void GameManager::LifterUpButtonDown() {
    // A press without a release in between would leave two sequences moving the forks at double
    // speed, so the earlier one is stopped first.
    if (lifterUpSequence) lifterUpSequence.Stop();
    lifterUpSequence = StartSequence(LifterUpSequence());
}
void GameManager::LifterUpButtonUp() {
    if (lifterUpSequence) lifterUpSequence.Stop();
}
void GameManager::LifterDownButtonDown() {
    if (lifterDownSequence) lifterDownSequence.Stop();
    lifterDownSequence = StartSequence(LifterDownSequence());
}
void GameManager::LifterDownButtonUp() {
    if (lifterDownSequence) lifterDownSequence.Stop();
}

Sequence GameManager::LifterUpSequence() { return MoveForks(true); }
Sequence GameManager::LifterDownSequence() { return MoveForks(false); }

Sequence GameManager::MoveForks(bool up) {
    // The truck is remembered for the whole hold, so a later change of carController does not
    // switch vehicles midway. The loop still checks truck and forks every frame, since either may
    // be gone after a wait.
    Ref<M_CarController> truck = carController;
    if (!truck || !truck->lifterObj || !(up ? truck->lifterUpPos : truck->lifterDownPos)) {
        Log::Error(std::string("the driven vehicle has no forks with their ") + (up ? "upper" : "lower") +
                   " end point: the lift button does nothing");
        co_return;
    }
    while (truck && truck->lifterObj) {
        // The end point is read anew each frame, so the forks still reach it if it has moved.
        Ref<GameObject> end = up ? truck->lifterUpPos : truck->lifterDownPos;
        if (!end) co_return;
        Transform& forks = truck->lifterObj->transform();
        const Vector3 target = end->transform().position();
        // Arrived within a tenth of a millimetre: the forks hang in the
        // truck's frame, so their world position carries its rounding.
        if (math::Distance(forks.position(), target) < 1e-4f) {
            // Reaching the top only finishes the lifting: the button goes and the truck can drive
            // again. Reaching the bottom sets the load down, which ends the level.
            if (up) {
                Show(lifterUpButton, false);
                if (followCamera) followCamera->SetEnabled(true);
                if (Rigidbody* body = truck->Body()) body->isKinematic = false;
                Show(gameplayPanel, true);
            } else {
                Show(lifterDownButton, false);
                MissionComplete();
            }
            co_return;
        }
        // MoveTowards stops at the target and does not overshoot. At 50 frames a second a step is
        // 0.01 units, so one unit takes two seconds.
        forks.SetPosition(math::MoveTowards(forks.position(), target, 0.5f * Time::deltaTime()));
        co_await NextFrame();
    }
}

// Fire: the bar fills in about 8 s; each fire put out is one target.
void GameManager::FireExtinguish() {
    Show(fireExtinguishButton, false);
    StartSequence(FireExtinguishSequence());
}

Sequence GameManager::FillEveryFourthFrame(Ref<Image> bar) {
    float x = 0;
    // Emptied first, because a level with several fires uses the same bar again.
    if (bar) bar->SetFillAmount(0);
    while (true) {
        for (int i = 0; i < 4; ++i) co_await NextFrame();
        // Only the latest frame's time counts, not that of all four. At 50 frames a second this
        // adds 0.01 every 0.08 seconds, so about 100 rounds take 8 seconds. The sequence returns
        // on reaching 1 without drawing a full bar.
        x += 0.5f * Time::deltaTime();
        if (x >= 1) co_return;
        if (bar) bar->SetFillAmount(x);
    }
}

Sequence GameManager::FireExtinguishSequence() {
    ShowBar(fireExtinguishBar, true);
    if (carController) Show(carController->waterStreamPS, true);
    co_await FillEveryFourthFrame(fireExtinguishBar);
    co_await StaticObjects::waitOneSecond();
    ShowBar(fireExtinguishBar, false);
    if (carController) Show(carController->waterStreamPS, false);
    // missionTarget still points at the fire just put out. This must come before TargetDone, which
    // moves it on.
    if (levelInfo && carController) ShowEntry(levelInfo->fireExtinguishVehicles, carController->missionTarget, false);
    TargetDone();
}

void GameManager::TargetDone() {
    // Without level data or a controller there is no target to count, so one finished job ends the
    // level.
    if (!levelInfo || !carController) {
        MissionComplete();
        return;
    }
    ShowEntry(levelInfo->checkPoints, carController->missionTarget, false);
    // The old checkpoint is hidden before the count moves on, and the new one is shown after it.
    // With a levelTarget of 3, the jobs leave 1, 2 and 3; the first two give control back and the
    // third completes the level.
    ++carController->missionTarget;
    if (carController->missionTarget < levelInfo->levelTarget) {
        GiveControlBack(true);
        ShowEntry(levelInfo->checkPoints, carController->missionTarget, true);
    } else {
        MissionComplete();
    }
}

// Food: the box is handed over in 2 s; each person fed is one target.
void GameManager::GiveFood() {
    Show(giveFoodButton, false);
    StartSequence(GiveFoodSequence());
}

Sequence GameManager::GiveFoodSequence() {
    if (carController) Show(carController->foodBox, true);
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    // As with the fires, the person is hidden by the current missionTarget before TargetDone
    // advances it.
    if (levelInfo && carController) ShowEntry(levelInfo->beggars, carController->missionTarget, false);
    if (carController) Show(carController->foodBox, false);
    TargetDone();
}

// The tanker: the refuel bar fills as the fire bar does; the spray stays on.
void GameManager::RefuelTanker() {
    Show(refuelTankerButton, false);
    StartSequence(RefuelTankerSequence());
}

Sequence GameManager::RefuelTankerSequence() {
    ShowBar(refuelTankerBar, true);
    if (levelInfo) Show(levelInfo->fuelParticle, true);
    co_await FillEveryFourthFrame(refuelTankerBar);
    co_await StaticObjects::waitOneSecond();
    ShowBar(refuelTankerBar, false);
    // A tanker level has a single job, so it completes directly instead of counting targets
    // through TargetDone.
    MissionComplete();
}

// Unhitching the wooden load: 2 s, complete.
void GameManager::DetachTrailer() {
    Show(detachTrailerButton, false);
    StartSequence(DetachTrailerSequence());
}

// No trailer is moved here; the wait only puts two seconds between the press and the end of the
// level.
Sequence GameManager::DetachTrailerSequence() {
    co_await StaticObjects::waitOneSecond();
    co_await StaticObjects::waitOneSecond();
    MissionComplete();
}

}  // namespace korveld
