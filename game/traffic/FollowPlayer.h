// Keeps its object on the traffic settings' player (the follow camera), so
// the spawner's ring of lane nodes and its pedestrian area move with the
// player. Runs late in the frame, after the camera has moved.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace korveld {

class FollowPlayer : public Component {
public:
    void LateUpdate() override;
    static void Describe(ComponentType<FollowPlayer>&) {}
};

}  // namespace korveld
