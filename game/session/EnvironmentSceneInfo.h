// The marker of the Career "Environment" scene: when it wakes, the level
// controller lays out the level.
#pragma once

#include "engine/core/Component.h"

namespace korveld {

class EnvironmentSceneInfo : public Component {
public:
    void Awake() override;
};

}  // namespace korveld
