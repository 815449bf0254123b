#include "game/vehicle/StressReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <glm/gtc/noise.hpp>

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(StressReceiver);

void StressReceiver::InduceStress(float stress) { _trauma = std::clamp(_trauma + stress, 0.0f, 1.0f); }

void StressReceiver::Update() {
    Transform& t = transform();
    const float shake = std::pow(_trauma, TraumaExponent);
    if (shake > 0) {
        // Perlin noise is already centred on zero (about -1..1), so it needs no remapping.
        const float at = 25.0f * static_cast<float>(Time::time());
        auto noise = [at](float channel) { return glm::perlin(glm::vec2(channel, at)); };
        const Vector3 position = Vector3(noise(0), noise(1), noise(2)) * MaximumTranslationShake * shake;
        const Vector3 rotation = Vector3(noise(3), noise(4), noise(5)) * MaximumAngularShake * shake;
        t.localPosition += position - _lastPosition;
        t.SetLocalEulerAngles(t.localEulerAngles() + rotation - _lastRotation);
        _lastPosition = position;
        _lastRotation = rotation;
        _trauma = std::max(0.0f, _trauma - Time::deltaTime());
    } else if (_lastPosition != Vector3(0) || _lastRotation != Vector3(0)) {
        t.localPosition -= _lastPosition;
        t.SetLocalEulerAngles(t.localEulerAngles() - _lastRotation);
        _lastPosition = Vector3(0);
        _lastRotation = Vector3(0);
    }
}

}  // namespace korveld
