/*
 * Reads the node's phase every frame but switches the lamp objects only when the combination to
 * show changes. Update decides the combination from player distance and phase, and Show compares
 * it with the last one before touching a lamp.
 */
#include "game/traffic/TrafficLight.h"

#include "game/traffic/AIContoller.h"

namespace korveld {

KORVELD_COMPONENT(TrafficLight);

void TrafficLight::Start() {
    // A nodeComponent that is already set is kept.
    if (currentNode && !nodeComponent) nodeComponent = currentNode->GetComponent<Node>();
}

void TrafficLight::Update() {
    // A city has thousands of lamps, most of them far away: the settings and
    // the node's place (lane nodes stand still) are looked up once, not
    // every frame.
    if (!settings_) settings_ = AIContoller::Instance();
    AIContoller* settings = settings_.Get();
    GameObject* node = currentNode.Get();
    // Pointing currentNode at another node refreshes the stored position on the next frame.
    if (node != placedNode_.Get()) {
        placedNode_ = node;
        if (node) nodePosition_ = node->transform().position();
    }
    bool near = false;
    GameObject* player = settings ? settings->player.Get() : nullptr;
    if (player && node) {
        const Vector3 d = player->transform().position() - nodePosition_;
        // Compares squares, height included: offsets of 150 m along x and z give 45000, above
        // 40000, so the lamps go dark.
        near = glm::dot(d, d) <= kPlayerRange * kPlayerRange;
    }
    Node* phase = nodeComponent.Get();
    if (!near || !phase) {
        Show(false, false, false);
        return;
    }
    const TrafficMode mode = phase->trafficMode;
    Show(mode == TrafficMode::Stop, mode == TrafficMode::Wait, mode == TrafficMode::Go);
}

void TrafficLight::Show(bool red, bool yellow, bool green) {
    // Wait gives 2, for example. The initial -1 matches no combination, so the first call sets the
    // lamps even when all are off.
    const int bits = (red ? 1 : 0) | (yellow ? 2 : 0) | (green ? 4 : 0);
    if (bits == shown_) return;
    shown_ = bits;
    if (redLight) redLight->SetActive(red);
    if (yellowLight) yellowLight->SetActive(yellow);
    if (greenLight) greenLight->SetActive(green);
}

void TrafficLight::Describe(ComponentType<TrafficLight>& t) {
    t.Field("currentNode", &TrafficLight::currentNode)
        .Field("redLight", &TrafficLight::redLight)
        .Field("yellowLight", &TrafficLight::yellowLight)
        .Field("greenLight", &TrafficLight::greenLight)
        .Field("nodeComponent", &TrafficLight::nodeComponent);
}

}  // namespace korveld
