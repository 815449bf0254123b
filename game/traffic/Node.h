// A lane node of the traffic network and the path that groups a chain of
// them. A node links to its neighbours along the lane, says whether vehicles
// may be placed on it, how far its lane lies to the side of it, which phase a
// junction gives it and which kind of road it belongs to. Missing links are
// named once in the error log when the node is created and otherwise left alone.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/traffic/TrafficTypes.h"

#include <string>

namespace korveld {

class Node : public Component {
public:
    Ref<GameObject> previousNode, nextNode;
    bool canCreateVehicle = false;
    float widthDistance = 5;  // metres: the lane's half-width for the lateral offset
    TrafficMode trafficMode = TrafficMode::Go;
    // "NextPoint" when the next node is a junction, else "PreviousPoint"; set at creation.
    std::string nodeState;
    // "TwoWay", or one-way: "OnWay" as junctions and paths write it, "OneWay" when untouched.
    std::string mode = traffic::kOneWay;
    std::string parentPath;    // the path's name, for messages
    bool trafficNode = false;  // a junction drives this node's phase
    // Display and bookkeeping only.
    Color nodeColor{1, 1, 1, 1};
    bool firistNode = false, lastNode = false;

    // Every mode but "TwoWay" is one-way, whichever spelling wrote it: the
    // spawner and the driver must agree on the road they put a vehicle on.
    bool IsOneWay() const { return mode != traffic::kTwoWay; }

    void Awake() override;

    static void Describe(ComponentType<Node>& t);
};

// The parent of a chain of nodes: at start every child takes the mode of the
// first child, so a junction's choice for one lane end holds for the road.
class VehiclePath : public Component {
public:
    Ref<GameObject> firstNode;  // the first child, set at start
    Ref<Node> nodeComponent;    // its Node
    Color pathColor{1, 1, 1, 1};

    void Start() override;

    static void Describe(ComponentType<VehiclePath>& t);
};

}  // namespace korveld
