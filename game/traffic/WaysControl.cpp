/*
 * Marks the lane ends' road modes in Awake, resolves their Nodes in Start, then cycles light
 * phases by two countdowns that Update runs one after the other. TrafficController writes the
 * outcome to the nodes, choosing by TrafficNumber and by whether the wait countdown has begun.
 */
#include "game/traffic/WaysControl.h"

#include "engine/core/Time.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/TrafficTypes.h"

namespace korveld {

KORVELD_COMPONENT(WaysControl);

GameObject* WaysControl::Way(int k) const {
    switch (k) {
        case 1: return way1.Get();
        case 2: return way2.Get();
        case 3: return way3.Get();
        case 4: return way4.Get();
        default: return nullptr;
    }
}

int WaysControl::WayMode(int k) const {
    switch (k) {
        case 1: return way1Mode;
        case 2: return way2Mode;
        case 3: return way3Mode;
        case 4: return way4Mode;
        default: return 0;
    }
}

void WaysControl::Awake() {
    // Modes are written only to the first `ways` lane ends, and any value other than 1 counts as
    // one-way.
    for (int k = 1; k <= 4 && k <= ways; ++k)
        if (GameObject* end = Way(k))
            if (Node* node = end->GetComponent<Node>())
                node->mode = WayMode(k) == 1 ? traffic::kTwoWay : traffic::kOnWay;
}

void WaysControl::Start() {
    for (int k = 1; k <= 4; ++k) {
        GameObject* end = Way(k);
        // Way k goes to slot k - 1, the index its bit has in trafficNumbers; a missing end leaves
        // a null slot, which TrafficController skips.
        waysConnected[k - 1] = end ? end->GetComponent<Node>() : nullptr;
    }
    // Must come before the TrafficController call, which shows Wait for any other value.
    TrafficWaitTimer = kWaitTime;
    if (TCActive) {
        TrafficTimer = TrafficTime;
        TrafficController();
    }
}

void WaysControl::Update() {
    if (!TCActive) return;
    AIContoller* settings = AIContoller::Instance();
    if (!settings || !settings->player) return;
    const Vector3 d = settings->player->transform().position() - transform().position();
    // Returning before the countdowns freezes both timers, so the cycle resumes where it stopped.
    if (glm::dot(d, d) > kPlayerRange * kPlayerRange) return;
    const float dt = Time::deltaTime();
    TrafficTimer = traffic::MoveToward(TrafficTimer, 0, dt);
    if (TrafficTimer > 0) {
        TrafficController();
        return;
    }
    // Reached only once the Go time is used up, and in that same frame, so Wait shows without a
    // gap.
    TrafficWaitTimer = traffic::MoveToward(TrafficWaitTimer, 0, dt);
    if (TrafficWaitTimer > 0) {
        TrafficController();
        return;
    }
    // Wraps before the increment: with two phases, 1 goes to 2, and 2 goes through 0 back to 1.
    if (TrafficNumber >= TrafficWays) TrafficNumber = 0;
    ++TrafficNumber;
    TrafficTimer = TrafficTime;
    TrafficWaitTimer = kWaitTime;
    TrafficController();
}

void WaysControl::TrafficController() {
    const int bits = static_cast<int>(std::min<size_t>(trafficMode.size(), waysConnected.size()));
    for (int i = 0; i < static_cast<int>(trafficNumbers.size()); ++i) {
        for (int j = 0; j < bits; ++j) {
            // A mask of 5 has bits 0 and 2 set, so it names lane ends 1 and 3.
            if (!(trafficNumbers[i] & (1 << j))) continue;
            Node* node = waysConnected[j].Get();
            if (!node) continue;
            // The exact comparison works because the timer is assigned this same constant and
            // starts falling only after Go has run out.
            if (TrafficWaitTimer != kWaitTime)
                node->trafficMode = TrafficMode::Wait;
            else
                node->trafficMode = i == TrafficNumber - 1 ? TrafficMode::Go : TrafficMode::Stop;
            node->trafficNode = true;
        }
    }
}

void WaysControl::Describe(ComponentType<WaysControl>& t) {
    t.Field("ways", &WaysControl::ways)
        .Field("way1", &WaysControl::way1)
        .Field("way2", &WaysControl::way2)
        .Field("way3", &WaysControl::way3)
        .Field("way4", &WaysControl::way4)
        .Field("way1Mode", &WaysControl::way1Mode)
        .Field("way2Mode", &WaysControl::way2Mode)
        .Field("way3Mode", &WaysControl::way3Mode)
        .Field("way4Mode", &WaysControl::way4Mode)
        .Field("TCActive", &WaysControl::TCActive)
        .Field("TrafficWays", &WaysControl::TrafficWays)
        .Field("trafficNumbers", &WaysControl::trafficNumbers)
        .Field("TrafficNumber", &WaysControl::TrafficNumber)
        .Field("TrafficTime", &WaysControl::TrafficTime)
        .Field("TrafficTimer", &WaysControl::TrafficTimer)
        .Field("TrafficWaitTimer", &WaysControl::TrafficWaitTimer)
        .Field("trafficMode", &WaysControl::trafficMode)
        .Operation("TrafficController", &WaysControl::TrafficController);
}

}  // namespace korveld
