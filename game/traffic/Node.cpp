/*
 * Labels each lane node by what its next link leads to, and spreads one road mode over a chain of
 * sibling nodes. The spreading waits for Start, whereas junctions write their lane ends' modes in
 * Awake.
 */
#include "game/traffic/Node.h"

#include "engine/base/Log.h"
#include "game/traffic/WaysControl.h"

namespace korveld {

KORVELD_COMPONENT(Node);
KORVELD_COMPONENT(VehiclePath);

void Node::Awake() {
    const std::string& name = gameObject().name;
    if (!previousNode) Log::Error("previousNode is missing on : " + parentPath + " Node " + name);
    // Without a next node there is nothing to classify, so nodeState keeps the value it had.
    if (!nextNode) {
        Log::Error("NextNode is missing on : " + parentPath + " Node " + name);
        return;
    }
    nodeState = nextNode->GetComponent<WaysControl>() ? traffic::kNextPoint : traffic::kPreviousPoint;
}

void Node::Describe(ComponentType<Node>& t) {
    t.Field("previousNode", &Node::previousNode)
        .Field("nextNode", &Node::nextNode)
        .Field("canCreateVehicle", &Node::canCreateVehicle)
        .Field("widthDistance", &Node::widthDistance)
        .Field("trafficMode", &Node::trafficMode)
        .Field("nodeState", &Node::nodeState)
        .Field("mode", &Node::mode)
        .Field("parentPath", &Node::parentPath)
        .Field("trafficNode", &Node::trafficNode)
        .Field("nodeColor", &Node::nodeColor)
        .Field("firistNode", &Node::firistNode)
        .Field("lastNode", &Node::lastNode);
}

void VehiclePath::Start() {
    const auto& children = transform().children();
    if (children.empty()) return;
    // Only the first child is tried as the source: if it has no Node, the other children keep
    // their own modes.
    firstNode = &children.front()->gameObject();
    nodeComponent = firstNode->GetComponent<Node>();
    if (!nodeComponent) return;
    // Overwrites whatever mode a later child had: with "TwoWay" first and "OnWay" last, both end
    // as "TwoWay".
    for (Transform* child : children)
        if (Node* node = child->gameObject().GetComponent<Node>()) node->mode = nodeComponent->mode;
}

void VehiclePath::Describe(ComponentType<VehiclePath>& t) {
    t.Field("firstNode", &VehiclePath::firstNode).Field("pathColor", &VehiclePath::pathColor);
}

}  // namespace korveld
