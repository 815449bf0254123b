// A police officer by the road: hit by the player's truck, it falls (the
// trigger "isDead" of its own animation controller).
#pragma once

#include "engine/core/Registry.h"

namespace korveld {

class PoliceHitDetect : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override;
    static void Describe(ComponentType<PoliceHitDetect>&) {}
};

}  // namespace korveld
