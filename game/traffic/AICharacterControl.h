// A pedestrian of the pool: wanders the navigation mesh from one random
// target to the next, walking through its ThirdPersonCharacter, and becomes a
// ragdoll with a death cry when a collider tagged "Vehicle" hits it faster
// than hitSpeedToDie. The spawner restores it (ReInitializeAfterDeath) each
// time it places it. The ragdoll is the bodies and colliders under
// playerRoot: kinematic and switched off while it walks, physical once dead;
// restoring puts the limbs back where they were authored.
//
// The navigation crowd (mutual avoidance) is for the pedestrians the player
// can meet: within crowdRadius of the player (AIContoller.player), and while
// fewer than AIContoller.maxCrowdHumans are in it, the agent walks it. Farther
// out the agent is switched off and the pedestrian walks the corners of its
// own path on its walking ticks, with its bodies out of the physics world and
// nobody to avoid:
// the same targets, speed and stopping distance, at a fraction of the cost,
// so a city can hold thousands. It joins the crowd again where it stands.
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
    float crowdRadius = 260;  // metres from the player within which it walks in the crowd

    void MuckAbout();
    Vector3 GetRandomTargetPoint();
    void DeathOnHit();
    void ReInitializeAfterDeath();
    void DisableRagdoll(bool on);

    // Death cries played since the pedestrian was created.
    int deaths() const { return deaths_; }
    bool isDead() const { return dead_; }
    // Walking in the navigation crowd (else on its own path, or not at all).
    bool inCrowd() const { return inCrowd_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;

    static void Describe(ComponentType<AICharacterControl>& t);

private:
    struct LimbPose {
        Ref<GameObject> limb;
        Vector3 position;
        Quaternion rotation;
    };
    void RecordLimbs();
    // Into the crowd near the player (room permitting), out of it far away.
    void ChooseWalk();
    void JoinCrowd(NavMeshAgent& walker);
    void LeaveCrowd(NavMeshAgent& walker);
    void PlanPath(const Vector3& target);
    // Its bodies and root collider in the physics world (near) or out of it (far).
    void SetBodies(bool on);
    // One walking tick on its own path, `dt` seconds after the last.
    void WalkAlone(NavMeshAgent& walker, float dt);
    static constexpr float kToppleRate = 4;  // rad/s the ragdoll starts turning over at
    std::vector<LimbPose> limbs_;
    Vector3 hitVelocity_{0};  // of the vehicle that struck, m/s
    int deaths_ = 0;
    bool dead_ = false;
    bool inCrowd_ = false;
    std::vector<Vector3> corners_;  // its own path, walking alone; the next at corner_
    size_t corner_ = 0;
    float sinceTick_ = 0;
};

}  // namespace korveld
