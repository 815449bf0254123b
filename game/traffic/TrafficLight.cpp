#include "game/traffic/TrafficLight.h"

#include "game/traffic/AIContoller.h"

namespace korveld {

KORVELD_COMPONENT(TrafficLight);

void TrafficLight::Start() {
    if (currentNode && !nodeComponent) nodeComponent = currentNode->GetComponent<Node>();
}

void TrafficLight::Update() {
    AIContoller* settings = AIContoller::Instance();
    GameObject* node = currentNode.Get();
    bool near = false;
    if (settings && settings->player && node) {
        const Vector3 d = settings->player->transform().position() - node->transform().position();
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
