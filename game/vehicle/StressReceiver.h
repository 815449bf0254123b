// Camera shake on the driving camera: hurdle hits and falling props add
// trauma (0..1), and every frame the camera's local position and rotation
// carry smooth noise scaled by trauma^TraumaExponent, fading as the trauma
// falls by one per second of game time. A hit of 0.75 shakes for 0.75 s.
// Only this frame's offset is ever applied: last frame's is taken off first,
// or left behind when something else placed the camera since (the follow
// camera, a flight), so the camera's own placement is never drifted.
#pragma once

#include "engine/core/Registry.h"
#include "game/util/Singleton.h"

namespace korveld {

class StressReceiver : public Component {
public:
    // The newest receiver is the one shaken; its destruction clears it.
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::TakeOver,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = false};
    static StressReceiver* instance() { return SingletonSlot<StressReceiver>::Instance(kSingletonRules); }

    float _trauma = 0;               // 0..1
    Vector3 _lastPosition{0, 0, 0};  // offsets applied in the last frame, units
    Vector3 _lastRotation{0, 0, 0};  // degrees
    float TraumaExponent = 1;
    Vector3 MaximumAngularShake{5, 5, 5};                  // degrees on each axis
    Vector3 MaximumTranslationShake{0.75f, 0.75f, 0.75f};  // units on each axis

    void InduceStress(float stress);

    void Awake() override { SingletonSlot<StressReceiver>::Created(*this, kSingletonRules); }
    void OnDestroy() override { SingletonSlot<StressReceiver>::Destroyed(*this, kSingletonRules); }
    // After the follow camera has placed the camera for the frame.
    void LateUpdate() override;

    static void Describe(ComponentType<StressReceiver>& t) {
        t.Field("TraumaExponent", &StressReceiver::TraumaExponent)
            .Field("MaximumAngularShake", &StressReceiver::MaximumAngularShake)
            .Field("MaximumTranslationShake", &StressReceiver::MaximumTranslationShake)
            .Operation("InduceStress", &StressReceiver::InduceStress);
    }

private:
    Vector3 writtenPosition_{0, 0, 0};  // the local pose this left the camera in
    Quaternion writtenRotation_{1, 0, 0, 0};
};

}  // namespace korveld
