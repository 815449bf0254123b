// A junction: the lane ends (up to four lane-end nodes) that meet at this
// node, which of their roads are two-way, and the light phases it cycles
// while the player is near. Each phase shows Go on its lane ends for
// TrafficTime seconds, then Wait on every listed lane end for 3 seconds, then
// the next phase begins; a lane end not in the running phase shows Stop.
// Lane ends are named by whole numbers: 1 is left along its nextNode links,
// 2 or more along its previousNode links (see AIVehicle::RandomWay).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/traffic/Node.h"

#include <array>
#include <string>
#include <vector>

namespace korveld {

class WaysControl : public Component {
public:
    static constexpr float kWaitTime = 3;                        // seconds of Wait between two phases
    static constexpr float kPlayerRange = 300;                   // metres: farther away the phases hold
    int ways = 1;                                                // lane ends meeting here, 1 to 4
    Ref<GameObject> way1, way2, way3, way4;                      // the lane-end nodes
    int way1Mode = 0, way2Mode = 0, way3Mode = 0, way4Mode = 1;  // 1 two-way, 0 one-way
    bool TCActive = false;                                       // cycles light phases
    int TrafficWays = 2;                                         // number of phases
    std::vector<int> trafficNumbers{0, 0, 0};                    // per phase, bit j: lane end j+1 gets Go
    int TrafficNumber = 1;                                       // the running phase, from 1
    float TrafficTime = 10;                                      // seconds of Go per phase
    float TrafficTimer = 0, TrafficWaitTimer = kWaitTime;
    std::vector<std::string> trafficMode{"Way1", "Way2", "Way3", "Way4"};  // its length bounds the bits read
    std::array<Ref<Node>, 4> waysConnected;

    // Lane end k (1..4); null outside.
    GameObject* Way(int k) const;
    int WayMode(int k) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Applies the running phase to the lane-end nodes.
    void TrafficController();

    static void Describe(ComponentType<WaysControl>& t);
};

}  // namespace korveld
