// A knockable prop (cone, sign, crate): it stands as trigger volumes until
// the player's truck touches it, then gets a physics body, turns solid and
// tumbles; 15 s after the hit it is put back where it stood, without a body,
// and can be knocked again. Hits while it has a body change nothing.
#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <vector>

namespace korveld {

class PropScript : public Component {
public:
    static constexpr float kRestoreSeconds = 15;  // game time
    static constexpr float kShake = 0.7f;         // camera trauma of a hit

    Ref<Rigidbody> rb;                       // the body added by a hit; empty while standing
    std::vector<Ref<Collider>> m_colliders;  // its own shapes, recorded at the first activation
    Vector3 startPos{0, 0, 0};
    Quaternion startRot{1, 0, 0, 0};

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    // Back to where it stood, without a body, its shapes volumes again.
    void Restore();

    static void Describe(ComponentType<PropScript>& t);

private:
    // False when it already has a body.
    bool Knock();
    bool knocked_ = false;  // between a hit and its restore (the body goes at the end of the frame)
};

}  // namespace korveld
