// Walks a pedestrian from a desired velocity: turns the body toward the way
// it goes and drives its animation ("Forward", the speed in m/s). The
// navigation agent moves the position; this component only turns and animates,
// so a pedestrian never faces away from where it walks.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

#include <vector>

namespace korveld {

class ThirdPersonCharacter : public Component {
public:
    float turnSpeed = 360;       // degrees per second
    float minMoveSpeed = 0.05f;  // m/s below which it stands
    Ref<Animator> animator;      // found on the object when not set
    std::vector<AudioClipPtr> footstepSounds;

    // The desired velocity (world, m/s) for this tick; no crouch or jump in our content.
    void Move(const Vector3& move, bool crouch, bool jump);
    const Vector3& move() const { return move_; }

    void Awake() override;
    void Update() override;

    static void Describe(ComponentType<ThirdPersonCharacter>& t);

private:
    Vector3 move_{0};
};

}  // namespace korveld
