// What the level's cameras follow: the vehicle being driven and whether the
// level's world is in place. The level controller puts one on its own object
// and registers the two queries, so the minimap and orbit cameras ask this
// and never the controller; with the controller's object gone there is none.
#pragma once

#include "game/util/Singleton.h"

#include <functional>

namespace korveld {

class CameraTarget : public Component {
public:
    // The level controller's rules: the newest is current (a restarted level's
    // target replaces the old one's before that is gone); no search.
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::TakeOver,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = false};
    static CameraTarget* Instance() { return SingletonSlot<CameraTarget>::Instance(kSingletonRules); }

    std::function<GameObject*()> drivenVehicle;  // empty, or null: nothing to follow yet
    std::function<bool()> worldLoaded;           // empty: not loaded

    GameObject* DrivenVehicle() const { return drivenVehicle ? drivenVehicle() : nullptr; }
    bool WorldLoaded() const { return worldLoaded && worldLoaded(); }

    void Awake() override { SingletonSlot<CameraTarget>::Created(*this, kSingletonRules); }
    void OnDestroy() override { SingletonSlot<CameraTarget>::Destroyed(*this, kSingletonRules); }
};

}  // namespace korveld
