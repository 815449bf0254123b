/*
 * Maps the tags of the triggers a truck enters to mission steps, and runs the coroutines that
 * bring the truck to its stop and offer the next action. TriggerEntered either calls the
 * GameManager directly or starts one of the truck's sequences; Approach supplies the coroutine,
 * ParkingBay for the bay and SlideApproach for the other kinds. SlideApproach freezes the truck,
 * picks a stop in a first switch, slides there, then in a second switch flies the camera and shows
 * a button or ends the mission. These coroutines span many frames, so they hold Refs and test them
 * again after waiting.
 */
#include "game/session/TruckMissions.h"

#include "engine/base/Log.h"
#include "engine/core/Shown.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/vehicle/FollowCamera.h"
#include "game/camera/CameraFly.h"
#include "game/data/DatabaseManager.h"
#include "game/data/PlayerDataKeys.h"
#include "game/map/MapPoints.h"
#include "game/session/GameManager.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(TruckMissions);

namespace {

// n waits of one second.
Sequence WaitSeconds(int n) {
    // The wait is made afresh on each pass. It runs in game time, so three passes last longer than
    // three real seconds when the time scale is below 1. A count of zero or less ends at once.
    for (int i = 0; i < n; ++i) co_await StaticObjects::waitOneSecond();
}

bool Tagged(const GameObject& o, const char* tag) { return o.tag == tag; }

// The entry of a per-target list at the truck's current target, or null with
// one error naming the level and the list.
Ref<GameObject> AtTarget(const LevelInfo& info, const std::vector<Ref<GameObject>>& list, const char* field,
                         int index) {
    // An index below zero, one past the end and an empty entry are treated alike, so callers need
    // only test the returned Ref.
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)])
        return list[static_cast<size_t>(index)];
    Log::Error("LevelInfo." + std::string(field) + " of \"" + info.gameObject().name + "\" has no entry " +
               std::to_string(index));
    return {};
}

// Camera flight: the follow camera lets go and the level's next flight runs.
void CameraFlight(GameManager& gm) {
    // The follow camera must be off first, or it would go on steering the camera during the
    // flight. Neither camera is switched back here; the approach decides what the camera does
    // after the flight.
    if (gm.followCamera) gm.followCamera->SetEnabled(false);
    if (gm.cameraFly) gm.cameraFly->SetEnabled(true);
}

void Freeze(M_CarController& truck) {
    if (Rigidbody* body = truck.Body()) {
        // The velocity is cleared while the body is still dynamic; a body that is already
        // kinematic is left as it is. The body stays kinematic on return, so physics does not work
        // against the positions that Slide writes afterwards.
        if (!body->isKinematic) body->SetVelocity(Vector3(0));
        body->isKinematic = true;
    }
}

// Puts the follow camera's object at a point (position and rotation).
void PlaceCamera(GameManager& gm, const Ref<GameObject>& point, bool attach) {
    if (!gm.followCamera || !point) return;
    Transform& cam = gm.followCamera->transform();
    cam.SetPositionAndRotation(point->transform().position(), point->transform().rotation());
    // Parenting makes the camera follow later movement of the point. Without attach, it is only
    // placed there once.
    if (attach) cam.SetParent(&point->transform(), true);
}

}  // namespace

// [SECTION] Truck

GameManager* TruckMissions::Manager() const { return gameObject().GetComponent<GameManager>(); }

void TruckMissions::AdvanceRouteMarker() const {
    // A level without a map has no instance, and the call then does nothing.
    if (MapPointsController* points = MapPointsController::Instance()) points->AdvanceMapPoint();
}

void TruckMissions::TruckStarted(M_CarController& truck) {
    GameManager* gm = Manager();
    // Without a loaded level nothing is prepared, and the truck keeps the state it came with.
    if (!gm || !gm->levelInfo) return;
    const LevelInfo& info = *gm->levelInfo;
    Show(truck.bricksObj, info.enableBricksObj);
    Show(truck.burningCarObj, info.enableBurningCarObj);
    if (!keys::IsCareer(DatabaseManager::Get().CurrentMode())) truck.trailerLookAt = gm->trailerObj;
    if (info.levelType == LevelType::Career) Show(truck.arrow, false);
    if (!info.enableTrailerAtStart) return;
    // A matching type replaces truck.trailer with one of the truck's own trailer objects. The last
    // two types assign nothing, so the null check below then tests the trailer the truck already
    // had.
    switch (info.trailerType) {
        case TrailerType::OilTanker: truck.trailer = truck.oilTankerTrailer; break;
        case TrailerType::Loader: truck.trailer = truck.loaderTrailer; break;
        case TrailerType::WoodenTrailer: truck.trailer = truck.woodenTrailer; break;
        case TrailerType::TransportTrailer: truck.trailer = truck.transportTrailer; break;
        case TrailerType::FoodTruck: truck.trailer = truck.foodTrailer; break;
        case TrailerType::Cargo:
        case TrailerType::CarLoader: break;  // the resource's own trailer
    }
    // A truck can lack the trailer its level asks for. The error names the truck, the type and the
    // level, and ShowTrailer is not called, so the run goes on without a trailer.
    if (!truck.trailer) {
        Log::Error("truck \"" + truck.gameObject().name + "\" has no " + EnumName(info.trailerType) +
                   " trailer for level \"" + info.gameObject().name + "\"");
        return;
    }
    truck.ShowTrailer();
}

void TruckMissions::TruckUpdate(M_CarController& truck) {
    // Level-testing keys: N to the current target's stop, M under the crane,
    // K the car carrier's stop.
    GameManager* gm = Manager();
    if (!gm || !gm->levelInfo) return;
    const LevelInfo& info = *gm->levelInfo;
    auto placeAt = [&truck](const GameObject* p) {
        if (p) truck.transform().SetPositionAndRotation(p->transform().position(), p->transform().rotation());
    };
    // The target is checked against the list first, since it can lie outside it. A target of 2
    // needs at least three entries; otherwise the key does nothing. An empty entry is caught in
    // placeAt.
    if (Input::GetKeyDown(KeyCode::N) && truck.missionTarget >= 0 &&
        truck.missionTarget < static_cast<int>(info.vehiclePositions.size()))
        placeAt(info.vehiclePositions[static_cast<size_t>(truck.missionTarget)].Get());
    if (Input::GetKeyDown(KeyCode::M)) placeAt(info.craneParkingPos.Get());
    if (Input::GetKeyDown(KeyCode::K)) truck.StartSequence(truck.CheckPointParkingSequence());
}

bool TruckMissions::IsHurdle(const GameObject& other) const { return Tagged(other, StaticObjects::HurdleTag); }

void TruckMissions::HurdleHit(M_CarController& truck) {
    GameManager* gm = Manager();
    if (!gm) return;
    // The health is only read here, not lowered. The casts keep the fraction: 30 of 120 gives
    // 0.25, where integer division would give 0. The test for a positive maximum prevents a
    // division by zero.
    if (gm->healthBar && truck.maxHealth > 0)
        gm->healthBar->SetFillAmount(static_cast<float>(truck.health) / static_cast<float>(truck.maxHealth));
    SoundManager::Play(&SoundManager::hurdleHitClip);
    if (truck.health <= 0) gm->MissionFail();
}

// [SECTION] Triggers

void TruckMissions::TriggerEntered(M_CarController& truck, Collider& trigger) {
    GameManager* gm = Manager();
    if (!gm) return;
    GameObject& entered = trigger.gameObject();
    const std::string& tag = entered.tag;
    auto start = [&truck](Sequence s) { truck.StartSequence(std::move(s)); };
    if (tag == StaticObjects::WaterTag) {
        gm->WaterEnter();
    } else if (tag == StaticObjects::ParkingPointTag) {
        // Entering again while the bar is filling, or once parked, must not start a second
        // sequence: two would fill the same bar together and could both complete the mission. The
        // handle is kept so that TriggerLeft can stop the sequence.
        if (!truck.isParked && !truck.parkingSequence)
            truck.parkingSequence = truck.StartSequence(truck.ParkingSequence());
    } else if (tag == StaticObjects::TrailerConnectorTag) {
        Show(gm->attachTrailerButton, true);
    } else if (tag == StaticObjects::ParkingCareerTag) {
        start(truck.ParkingCareerSequence());
    } else if (tag == StaticObjects::CraneParkingTag) {
        start(truck.CraneParkingSequence());
        AdvanceRouteMarker();
    } else if (tag == StaticObjects::FuelParkingTag) {
        start(truck.FuelParkingSequence());
    } else if (tag == StaticObjects::CheckPointParkingTag) {
        // The trigger is switched off before the sequence starts, so driving back over the spot
        // does not start the approach a second time.
        entered.SetActive(false);
        start(truck.CheckPointParkingSequence());
        AdvanceRouteMarker();
    } else if (tag == StaticObjects::WoodenParkingTag) {
        start(truck.WoodenParkingSequence());
    } else if (tag == StaticObjects::LifterUpTag) {
        start(truck.LifterUpSequence());
    } else if (tag == StaticObjects::LifterDownTag) {
        start(truck.LifterDownSequence());
    } else if (tag == StaticObjects::FireExtinguishParkingTag) {
        start(truck.FireExtinguishParkingSequence());
        AdvanceRouteMarker();
    } else if (tag == StaticObjects::FoodParkingTag) {
        start(truck.FoodParkingSequence());
        AdvanceRouteMarker();
    } else if (tag == StaticObjects::RefuelTankerTag) {
        entered.SetActive(false);
        start(truck.RefuelTankerSequence());
        AdvanceRouteMarker();
    } else if (tag == StaticObjects::CheckPointTag) {
        entered.SetActive(false);
        if (auto* checkPoint = entered.GetComponent<CheckPointController>()) {
            // Checkpoints form a chain: the one just reached is already off, and it shows its
            // successor here. The last one can leave nextCheckPoint empty.
            Show(checkPoint->nextCheckPoint, true);
            if (checkPoint->canShowMsg) gm->ShowMessagePanel(checkPoint->msg);
        }
        SoundManager::Play(&SoundManager::checkPointClip);
        AdvanceRouteMarker();
    }
}

void TruckMissions::TriggerLeft(M_CarController& truck, Collider& trigger) {
    GameManager* gm = Manager();
    if (!gm) return;
    const std::string& tag = trigger.gameObject().tag;
    if (tag == StaticObjects::ParkingPointTag) {
        // ParkingBay fills on from whatever the bar holds, so the bar is emptied here. Otherwise a
        // truck that left at 0.6 would resume from 0.6 on its next entry.
        if (gm->parkingFillBar) gm->parkingFillBar->SetFillAmount(0);
        GameManager::ShowBar(gm->parkingFillBar, false);
        // The sequence is stopped before its handle is dropped, because without the handle it
        // could no longer be reached. The empty handle is also what lets TriggerEntered start a
        // new one.
        if (truck.parkingSequence) truck.parkingSequence.Stop();
        truck.parkingSequence = {};
    } else if (tag == StaticObjects::TrailerConnectorTag) {
        Show(gm->attachTrailerButton, false);
    }
}

// [SECTION] Approaches

Sequence TruckMissions::Approach(M_CarController& truck, TruckApproach approach) {
    // The truck is passed on as a Ref held by value, since the coroutine outlives this call and
    // must be able to notice that the truck is gone.
    if (approach == TruckApproach::Parking) return ParkingBay(Ref<M_CarController>(&truck));
    return SlideApproach(Ref<M_CarController>(&truck), approach);
}

Sequence TruckMissions::Slide(Ref<GameObject> mover, Ref<GameObject> point) {
    // An empty point ends the slide at once and leaves the mover in place; SlideApproach relies on
    // this when a level has no stop.
    if (!point) co_return;
    // The blend starts from the current position on each frame, so the steps compound. The first
    // pass has k = 0 and moves nothing; the next two cover 1% and then 2% of the remaining gap,
    // leaving 0.99 * 0.98, about 97%. By the last passes k is near 1 and the gap is practically
    // closed.
    for (float t = 0; t < 1; t += 0.01f) {
        if (!mover || !point) co_return;
        Transform& m = mover->transform();
        const Transform& p = point->transform();
        const float k = std::clamp(t, 0.0f, 1.0f);
        m.SetPositionAndRotation(math::Lerp(m.position(), p.position(), k), glm::slerp(m.rotation(), p.rotation(), k));
        co_await NextFrame();
    }
}

Sequence TruckMissions::ParkingBay(Ref<M_CarController> truck) {
    Ref<GameManager> gm = Manager();
    // Without a bar there is nothing to fill, so the sequence ends and the mission is not
    // completed from here.
    if (!gm || !gm->parkingFillBar) co_return;
    Ref<Image> bar = gm->parkingFillBar;
    GameManager::ShowBar(bar, true);
    while (true) {
        if (!truck || !gm || !bar) co_return;
        // From empty, twenty steps of 0.05 fill the bar; after nineteen it stands near 0.95. The
        // limit lies below 1 because repeated float additions may not land exactly on 1.
        if (bar->fillAmount() < 0.99f) {
            bar->SetFillAmount(bar->fillAmount() + 0.05f);
            co_await NextFrame();
            continue;
        }
        // The handle is cleared and isParked set before MissionComplete, so a later exit finds
        // nothing to stop and a later entry starts no new sequence.
        truck->parkingSequence = {};
        truck->isParked = true;
        SoundManager::Play(&SoundManager::routeFinished);
        gm->MissionComplete();
        co_return;
    }
}

Sequence TruckMissions::SlideApproach(Ref<M_CarController> truck, TruckApproach approach) {
    Ref<GameManager> gm = Manager();
    if (!gm || !gm->levelInfo) co_return;
    Ref<LevelInfo> info = gm->levelInfo;
    // Tested after the waits below, because the truck, the manager or the level can be destroyed
    // while the coroutine is suspended.
    auto gone = [&] { return !truck || !gm || !info; };

    // Set-up, and where the truck slides to.
    Ref<GameObject> stop;
    // Freezing comes before the slide, so the truck does not roll on while its transform is being
    // moved.
    Freeze(*truck);
    switch (approach) {
        case TruckApproach::ParkingCareer:
            truck->ResetTrailer();
            stop = info->endPos;
            break;
        case TruckApproach::CraneParking:
            truck->ResetTrailer();
            Show(gm->gameplayPanel, false);
            Show(info->craneParkingPoint, false);
            stop = info->craneParkingPos;
            break;
        case TruckApproach::FuelParking:
            truck->ResetTrailer();
            Show(gm->gameplayPanel, false);
            Show(info->parkingPoint, false);
            stop = info->endPos;
            break;
        case TruckApproach::CheckPointParking: break;  // frozen where it stopped
        case TruckApproach::WoodenParking:
            truck->ResetTrailer();
            Show(gm->gameplayPanel, false);
            Show(info->parkingPoint, false);
            stop = info->endPos;
            break;
        case TruckApproach::LifterUp:
            Show(gm->gameplayPanel, false);
            stop = info->vehiclePos1;
            break;
        case TruckApproach::LifterDown:
            Show(gm->gameplayPanel, false);
            stop = info->vehiclePos2;
            break;
        case TruckApproach::FireExtinguishParking:
        case TruckApproach::FoodParking:
            truck->ResetTrailer();
            Show(gm->gameplayPanel, false);
            // These two kinds serve several targets in one level, so the stop is looked up by the
            // truck's current target instead of coming from a single field.
            stop = AtTarget(*info, info->vehiclePositions, "vehiclePositions", truck->missionTarget);
            break;
        case TruckApproach::RefuelTanker:
            truck->ResetTrailer();
            Show(gm->gameplayPanel, false);
            stop = info->endPos;
            break;
        // Approach sends this kind to ParkingBay; the case is here to complete the switch.
        case TruckApproach::Parking: co_return;
    }
    // CheckPointParking chooses no stop on purpose, so it skips both the error and the slide.
    if (approach != TruckApproach::CheckPointParking) {
        if (!stop)
            Log::Error("level \"" + info->gameObject().name + "\" has no stop for its " +
                       (approach == TruckApproach::LifterUp     ? "forklift pick-up"
                        : approach == TruckApproach::LifterDown ? "forklift drop"
                                                                : "approach") +
                       ": the truck stays where it is");
        // With an empty stop this returns immediately and the steps below still run, so the
        // mission can go on from where the truck stands.
        co_await Slide(Ref<GameObject>(&truck->gameObject()), stop);
        if (gone()) co_return;
    }

    // What follows the slide.
    switch (approach) {
        // This kind offers no button: the mission completes by itself once the flight has had its
        // three seconds.
        case TruckApproach::ParkingCareer:
            co_await StaticObjects::waitOneSecond();
            if (gone()) co_return;
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            gm->MissionComplete();
            break;
        case TruckApproach::CraneParking:
            co_await NextFrame();
            if (gone()) co_return;
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            // The camera is attached to its point here, unlike in the other approaches, so it
            // moves along if the point does.
            PlaceCamera(*gm, info->craneCamPos, true);
            Show(gm->lowerCraneButton, true);
            break;
        case TruckApproach::FuelParking:
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            Show(info->fuelNozzle, true);
            if (gm->followCamera) gm->followCamera->SetEnabled(false);
            PlaceCamera(*gm, info->camPos, false);
            Show(gm->fuelButton, true);
            break;
        case TruckApproach::CheckPointParking:
            co_await StaticObjects::waitOneSecond();
            if (gone()) co_return;
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            PlaceCamera(*gm, info->camPos, false);
            Show(gm->openLoaderTopButton, true);
            Show(gm->gameplayPanel, false);
            break;
        // No camera flight here: the follow camera stays as it was, and the button appears right
        // after the slide.
        case TruckApproach::WoodenParking: Show(gm->detachTrailerButton, true); break;
        case TruckApproach::LifterUp:
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            Show(gm->lifterUpButton, true);
            gm->ShowMessagePanel("GOOD. NOW LIFT IT UP.");
            // The load on the forklift is shown as the level's pickup box is hidden, so the load
            // seems to change hands. Any pick other than BurningCar shows the box.
            Show(info->forkLifterPickObj == ForkLifterPickObj::BurningCar ? truck->forklifterCar : truck->forklifterBox,
                 true);
            Show(info->pickupBox, false);
            break;
        case TruckApproach::LifterDown:
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            Show(gm->lifterDownButton, true);
            break;
        case TruckApproach::FireExtinguishParking:
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            Show(gm->fireExtinguishButton, true);
            break;
        case TruckApproach::FoodParking: {
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            // The person walks to the truck before the food can be handed over.
            if (Ref<GameObject> person = AtTarget(*info, info->beggars, "beggars", truck->missionTarget)) {
                // The component is found by its type name, so this file needs no header for it.
                // Renaming that type would silently leave the person standing.
                for (auto& c : person->components())
                    if (c->TypeName() == "MoveBeggar") c->SetEnabled(true);
            }
            // The walk gets a fixed four seconds; with no person for this target the wait still
            // runs and the button still appears.
            co_await WaitSeconds(4);
            if (gone()) co_return;
            Show(gm->giveFoodButton, true);
            break;
        }
        case TruckApproach::RefuelTanker:
            CameraFlight(*gm);
            co_await WaitSeconds(3);
            if (gone()) co_return;
            Show(gm->refuelTankerButton, true);
            break;
        case TruckApproach::Parking: break;
    }
}

}  // namespace korveld
