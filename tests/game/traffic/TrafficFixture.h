// A flat test world for traffic: ground, a main camera at the origin looking
// along +z, the player point, the traffic settings and (on request) the
// spawner, lane nodes built in code and templates written as JSON.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/core/ObjectBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/CreateAI.h"
#include "game/traffic/Node.h"
#include "game/traffic/TrafficTypes.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace korveld::testing {

constexpr int kNodeLayer = 10;


inline PrefabRef MakeTemplate(const std::string& path, nlohmann::json document) {
    auto prefab = std::make_shared<Prefab>();
    prefab->path = path;
    prefab->file = "(test template " + path + ")";
    prefab->document = std::move(document);
    return prefab;
}

// A traffic car as the content writes one: kinematic body, hull tagged
// "Vehicle", cabin tagged "TrafficCar", driver, body and despawner.
inline nlohmann::json CarDocument(float cruise = 20) {
    using nlohmann::json;
    return json{
        {"name", "Car"},
        {"tag", "TrafficCar"},
        {"layer", 11},
        {"active", false},
        {"components", json::array({json{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                    json{{"type", "AIVehicle"},
                                         {"vehicleStatus", "AI"},
                                         {"forwardSpeed", cruise},
                                         {"raycastPoint", {{"ref", "RaycastPoint"}}},
                                         {"layerMask", (1 << 0) | (1 << 11)}},
                                    json{{"type", "TrafficCarBody"}},
                                    json{{"type", "DestroyTrafficObject"},
                                         {"myRoot", {{"ref", "."}}},
                                         {"myBody", {{"ref", "Body"}}},
                                         {"vehicle", true}}})},
        {"children",
         json::array(
             {json{{"name", "Hull"},
                   {"tag", "Vehicle"},
                   {"layer", 11},
                   {"components", json::array({json{{"type", "BoxCollider"}, {"size", {1.9, 1.2, 4.4}}}})}},
              json{{"name", "Body"},
                   {"components", json::array({json{{"type", "MeshRenderer"}, {"boundsSize", {1.9, 1.2, 4.4}}}})}},
              json{{"name", "RaycastPoint"}, {"position", {0, 0.2, 2.5}}}})}};
}

class TrafficWorld : public TestWorld {
public:
    GameObject* camera = nullptr;
    GameObject* player = nullptr;
    AIContoller* settings = nullptr;

    explicit TrafficWorld(std::string assetsRoot = TestAssets()) : TestWorld(std::move(assetsRoot)) {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->transform().localScale = {4000, 1, 4000};
        ground->AddComponent<BoxCollider>();
        camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().SetPosition({0, 5, 0});
        camera->AddComponent<Camera>()->farClipPlane = 1500;
        player = GameObject::Create("Player");
        GameObject* s = GameObject::Create("AIContoller");
        s->SetActive(false);
        settings = s->AddComponent<AIContoller>();
        settings->player = player;
        s->SetActive(true);
    }

    // The camera turned to look along the given yaw (degrees; 0 is +z).
    void Look(float yaw) { camera->transform().SetRotation(math::Euler(0, yaw, 0)); }

    CreateAI* AddSpawner() {
        GameObject* o = GameObject::Create("TrafficSpawner");
        return o->AddComponent<CreateAI>();
    }

    // A lane node with its trigger on the node layer; links are set by the caller.
    static Node* AddNode(const std::string& name, Vector3 position, const std::string& mode = traffic::kOneWay,
                         bool canCreate = true) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        o->layer = kNodeLayer;
        o->transform().SetPosition(position);
        auto* trigger = o->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {2, 2, 2};
        Node* node = o->AddComponent<Node>();
        node->mode = mode;
        node->canCreateVehicle = canCreate;
        return node;
    }
    static void Link(Node* a, Node* b) {
        a->nextNode = &b->gameObject();
        b->previousNode = &a->gameObject();
    }
    static void Wake(Node* n) { n->gameObject().SetActive(true); }

    // Two linked nodes, the second 25 m along +x of the first and not for placement.
    static Node* AddNodePair(const std::string& name, Vector3 position, const std::string& mode = traffic::kOneWay) {
        Node* a = AddNode(name, position, mode);
        Node* b = AddNode(name + "Next", position + Vector3(25, 0, 0), mode, false);
        Link(a, b);
        Link(b, a);
        Wake(a);
        Wake(b);
        return a;
    }
};

}  // namespace korveld::testing
