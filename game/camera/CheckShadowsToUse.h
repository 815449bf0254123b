// Shows the shadow object exactly when the quality level uses shadows.
#pragma once

#include "engine/core/Registry.h"

namespace korveld {

class CheckShadowsToUse : public Component {
public:
    Ref<GameObject> shadowObject;
    void Start() override;
    static void Describe(ComponentType<CheckShadowsToUse>& t) {
        t.Field("shadowObject", &CheckShadowsToUse::shadowObject);
    }
};

}  // namespace korveld
