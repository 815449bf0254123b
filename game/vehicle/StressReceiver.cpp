#include "game/vehicle/StressReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <glm/gtc/noise.hpp>

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(StressReceiver);

void StressReceiver::InduceStress(float stress) { _trauma = std::clamp(_trauma + stress, 0.0f, 1.0f); }

void StressReceiver::LateUpdate() {
    Transform& t = transform();
    // Last frame's offset comes off first, unless something has placed the
    // camera since (the follow camera does every frame): then its placement is the base.
    const bool untouched = t.localPosition == writtenPosition_ && t.localRotation == writtenRotation_;
    const Vector3 basePosition = untouched ? t.localPosition - _lastPosition : t.localPosition;
    const Vector3 baseAngles = untouched ? t.localEulerAngles() - _lastRotation : t.localEulerAngles();
    const float shake = std::pow(_trauma, TraumaExponent);
    if (shake > 0) {
        // Perlin noise is already centred on zero (about -1..1), so it needs no remapping.
        const float at = 25.0f * static_cast<float>(Time::time());
        auto noise = [at](float channel) { return glm::perlin(glm::vec2(channel, at)); };
        _lastPosition = Vector3(noise(0), noise(1), noise(2)) * MaximumTranslationShake * shake;
        _lastRotation = Vector3(noise(3), noise(4), noise(5)) * MaximumAngularShake * shake;
        _trauma = std::max(0.0f, _trauma - Time::deltaTime());
    } else if (_lastPosition == Vector3(0) && _lastRotation == Vector3(0)) {
        return;  // nothing applied, nothing to take off
    } else {
        _lastPosition = Vector3(0);
        _lastRotation = Vector3(0);
    }
    t.localPosition = basePosition + _lastPosition;
    t.SetLocalEulerAngles(baseAngles + _lastRotation);
    writtenPosition_ = t.localPosition;
    writtenRotation_ = t.localRotation;
}

}  // namespace korveld
