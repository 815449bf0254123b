// A traffic lamp post: shows the phase of one lane node with one of three
// lamp objects, and all three off while the player is more than 200 m away.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/Node.h"

namespace korveld {

class TrafficLight : public Component {
public:
    static constexpr float kPlayerRange = 200;  // metres
    Ref<GameObject> currentNode;                // the node whose phase it shows
    Ref<GameObject> redLight, yellowLight, greenLight;
    Ref<Node> nodeComponent;  // the node's Node, found at start

    void Start() override;
    void Update() override;

    static void Describe(ComponentType<TrafficLight>& t);

private:
    void Show(bool red, bool yellow, bool green);
    int shown_ = -1;  // the lamps last shown, as bits: red 1, yellow 2, green 4
    Ref<AIContoller> settings_;
    Ref<GameObject> placedNode_;  // the node nodePosition_ was read from
    Vector3 nodePosition_{0};
};

}  // namespace korveld
