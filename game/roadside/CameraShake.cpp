#include "game/roadside/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"

namespace korveld {

void InduceCameraShake(float amount) {
    GameObject* receiver = nullptr;
    World::Current().scenes().ForEachObject([&](GameObject& o) {
        if (o.GetComponentByName("StressReceiver")) receiver = &o;
        return receiver == nullptr;
    });
    if (!receiver) return;  // a level without a shaking camera
    const nlohmann::json arg = amount;
    Registry::Global().Call(*receiver, "StressReceiver.InduceStress", &arg);
}

}  // namespace korveld
