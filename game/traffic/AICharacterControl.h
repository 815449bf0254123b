// A pedestrian of the pool: wanders the navigation mesh from one random
// target to the next, walking through its ThirdPersonCharacter, and becomes a
// ragdoll with a death cry when a collider tagged "Vehicle" hits it faster
// than hitSpeedToDie. The spawner restores it (ReInitializeAfterDeath) each
// time it places it. The ragdoll is the bodies and colliders under
// playerRoot: kinematic and switched off while it walks, physical once dead;
// restoring puts the limbs back where they were authored.
//
// Random targets are drawn in the areas its agent may walk (its areaMask):
// the navigation mesh also carries the roads, and pedestrians keep to their
// pavements. When no mesh point lies near the drawn point the pedestrian
// keeps its place and draws again on its next tick.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/nav/Navigation.h"

#include <limits>
#include <vector>

namespace korveld {

class ThirdPersonCharacter;

class AICharacterControl : public Component {
public:
    Ref<NavMeshAgent> agent;              // found at start
    Ref<ThirdPersonCharacter> character;  // found at start
    Ref<GameObject> playerRoot;           // root of the ragdoll limbs
    std::vector<AudioClipPtr> deathSoundClips;
    Vector3 minBoundsPoint{0}, maxBoundsPoint{0};                // box of the whole navigation mesh, computed once
    float boundsSize = -std::numeric_limits<float>::infinity();  // its diagonal; negative until computed
    bool findTarget = false;
    float hitSpeedToDie = 4;       // m/s
    float recheckWaitTime = 0.1f;  // seconds between walking ticks
    float waitTime = 0;

    void MuckAbout();
    Vector3 GetRandomTargetPoint();
    void DeathOnHit();
    void ReInitializeAfterDeath();
    void DisableRagdoll(bool on);

    // Death cries played since the pedestrian was created.
    int deaths() const { return deaths_; }
    bool isDead() const { return dead_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(ComponentType<AICharacterControl>& t);

private:
    struct LimbPose {
        Ref<GameObject> limb;
        Vector3 position;
        Quaternion rotation;
    };
    void RecordLimbs();
    static constexpr float kToppleRate = 4;  // rad/s the ragdoll starts turning over at
    std::vector<LimbPose> limbs_;
    Vector3 hitVelocity_{0};  // of the vehicle that struck, m/s
    int deaths_ = 0;
    bool dead_ = false;
};

}  // namespace korveld
