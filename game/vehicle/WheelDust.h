// Dust thrown up behind a truck's driven wheels: the ParticleSystem on the same
// object emits while the vehicle above it (its CarController) rolls on the
// ground faster than minSpeed, and stops when it slows under it or leaves the
// ground; the dust thickens with speed, from a quarter of its colour's alpha
// at minSpeed to all of it at fullSpeed.
#pragma once

#include "engine/core/Registry.h"

namespace korveld {

class WheelDust : public Component {
public:
    float minSpeed = 8;    // km/h
    float fullSpeed = 60;  // km/h

    void Start() override;
    void Update() override;

    static void Describe(ComponentType<WheelDust>& t) {
        t.Field("minSpeed", &WheelDust::minSpeed).Field("fullSpeed", &WheelDust::fullSpeed);
    }

private:
    float alpha_ = 1;  // the effect's own start alpha, at full speed
};

}  // namespace korveld
