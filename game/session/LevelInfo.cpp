/*
 * Registers the level's components and binds their stored field names to members, so that a
 * level's data can be filled in by name. Most of the code is that table for LevelInfo; the other
 * two components carry their own in the header. The two remaining methods are authoring operations
 * on a level: one reports objects left active, the other replaces the camera flights with a blank
 * one.
 */
#include "game/session/LevelInfo.h"

#include "engine/base/Log.h"

namespace korveld {

KORVELD_COMPONENT(LevelInfo);
KORVELD_COMPONENT(CheckPointController);
KORVELD_COMPONENT(DummyTrailer);

// The strings are the names the registry knows, and they are written out separately from the
// members. Renaming a member therefore leaves its stored name alone, while changing a string
// breaks the match with data saved under the old one. A new member stays unknown to the registry
// until it gets a line here.
void LevelInfo::Describe(ComponentType<LevelInfo>& t) {
    t.Field("levelTime", &LevelInfo::levelTime)
        .Field("levelReward", &LevelInfo::levelReward)
        .Field("levelTarget", &LevelInfo::levelTarget)
        .Field("levelType", &LevelInfo::levelType)
        .Field("trailerType", &LevelInfo::trailerType)
        .Field("startCity", &LevelInfo::startCity)
        .Field("endCity", &LevelInfo::endCity)
        .Field("startingVehicleType", &LevelInfo::startingVehicleType)
        .Field("forkLifterPickObj", &LevelInfo::forkLifterPickObj)
        .Field("cranePickObj", &LevelInfo::cranePickObj)
        .Field("enableTrailerAtStart", &LevelInfo::enableTrailerAtStart)
        .Field("showHealthBar", &LevelInfo::showHealthBar)
        .Field("enableBricksObj", &LevelInfo::enableBricksObj)
        .Field("enableBurningCarObj", &LevelInfo::enableBurningCarObj)
        .Field("showMsgAtStart", &LevelInfo::showMsgAtStart)
        .Field("startingMsg", &LevelInfo::startingMsg)
        .Field("objective", &LevelInfo::objective)
        .Field("startPos", &LevelInfo::startPos)
        .Field("endPos", &LevelInfo::endPos)
        .Field("arrowsObj", &LevelInfo::arrowsObj)
        .Field("pathTriggersObj", &LevelInfo::pathTriggersObj)
        .Field("parkingPoint", &LevelInfo::parkingPoint)
        .Field("connectingAnimObj", &LevelInfo::connectingAnimObj)
        .Field("trailerPos", &LevelInfo::trailerPos)
        .Field("camPos", &LevelInfo::camPos)
        .Field("checkPoints", &LevelInfo::checkPoints)
        .Field("cranePickupObj", &LevelInfo::cranePickupObj)
        .Field("craneParkingPoint", &LevelInfo::craneParkingPoint)
        .Field("craneCamPos", &LevelInfo::craneCamPos)
        .Field("craneParkingPos", &LevelInfo::craneParkingPos)
        .Field("craneAnimator", &LevelInfo::craneAnimator)
        .Field("fuelNozzle", &LevelInfo::fuelNozzle)
        .Field("fuelWorkerAnimator", &LevelInfo::fuelWorkerAnimator)
        .Field("carLoaderAnimator", &LevelInfo::carLoaderAnimator)
        .Field("loadingCar", &LevelInfo::loadingCar)
        .Field("lifterCamPos1", &LevelInfo::lifterCamPos1)
        .Field("lifterCamPos2", &LevelInfo::lifterCamPos2)
        .Field("vehiclePos1", &LevelInfo::vehiclePos1)
        .Field("vehiclePos2", &LevelInfo::vehiclePos2)
        .Field("pickupBox", &LevelInfo::pickupBox)
        .Field("vehiclePositions", &LevelInfo::vehiclePositions)
        .Field("cameraPositions", &LevelInfo::cameraPositions)
        .Field("fireExtinguishVehicles", &LevelInfo::fireExtinguishVehicles)
        .Field("beggars", &LevelInfo::beggars)
        .Field("fuelParticle", &LevelInfo::fuelParticle)
        .Field("cameraAnimPositions", &LevelInfo::cameraAnimPositions)
        .Operation("CheckOK", &LevelInfo::CheckOK)
        .Operation("SetCamAnimReferences", &LevelInfo::SetCamAnimReferences);
}

// Reports through the log and changes nothing. An unset reference is passed over silently, so
// silence means that no assigned object is active, not that all three are assigned. The test is on
// the object's own active flag.
void LevelInfo::CheckOK() {
    const std::string& name = gameObject().name;
    if (pathTriggersObj && pathTriggersObj->activeSelf()) Log::Info("path trigger's obj is not disabled for " + name);
    if (parkingPoint && parkingPoint->activeSelf()) Log::Info("parking point's obj is not disabled for " + name);
    if (connectingAnimObj && connectingAnimObj->activeSelf())
        Log::Info("connecting anim object is not disabled for " + name);
}

void LevelInfo::SetCamAnimReferences() {
    // Parents the new object to this component's transform, so the point belongs to the level's
    // own hierarchy, and wraps it as the reference type that the flight stores.
    auto makePoint = [this](const char* name) {
        GameObject* point = GameObject::Create(name);
        point->transform().SetParent(&transform(), false);
        return Ref<GameObject>(point);
    };
    CameraAnimPositions flight;
    flight.startPos = makePoint("cameraStartPos");
    flight.endPos = makePoint("cameraEndPos");
    // Assigns a whole new list, so flights set up earlier are dropped and the new one becomes
    // entry 0. The points of the earlier flights are not destroyed here.
    cameraAnimPositions = {flight};
}

}  // namespace korveld
