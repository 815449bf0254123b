// Traffic meeting the player's truck or its trailer side on, as at a junction
// where the rig turns across a lane: each shipped traffic car sees it and
// stops short of it. The cars' sensor rays once ran below the truck's chassis
// and the trailer's bed: a car drove into the truck's side at full speed, and
// on under the trailer, whose bed its cabin, held at its height, lifted until
// the trailer lay on its side and held the truck for good.
#include "tests/game/traffic/TrafficFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "game/traffic/AIVehicle.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korveld;
using korveld::testing::TrafficWorld;

namespace {

const nlohmann::json* PrefabChild(const nlohmann::json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const nlohmann::json& child : node["children"])
            if (const nlohmann::json* found = PrefabChild(child, name)) return found;
    return nullptr;
}

// Only the bodies and colliders, held still: what a car meets.
nlohmann::json StandingStill(nlohmann::json part) {
    part["active"] = true;
    auto& components = part["components"];
    components.erase(
        std::remove_if(components.begin(), components.end(),
                       [](const nlohmann::json& c) { return c["type"] != "Rigidbody" && c["type"] != "BoxCollider"; }),
        components.end());
    for (nlohmann::json& c : components)
        if (c["type"] == "Rigidbody") c["isKinematic"] = true;
    return part;
}

struct RigPart {
    const char* name;  // the truck, or its trailer model
    Vector3 at;        // where its origin stands
    float yaw;         // degrees
};

}  // namespace

TEST(TrafficDriver, StopsShortOfThePlayersTruckOrTrailerAcrossItsLane) {
    // The trailer side on, its kingpin 5 m right of the lane (its bed runs 9 m
    // back from it); the truck head on.
    const RigPart parts[] = {{"CargoTrailer", {5, 0, 40}, 90}, {"Truck1", {0, 0, 40}, 180}};
    for (const RigPart& part : parts) {
        for (const char* car : {"TrafficCars/Sedan", "TrafficCars/Hatchback", "TrafficCars/Taxi", "TrafficCars/Van"}) {
            SCOPED_TRACE(std::string(part.name) + ", " + car);
            TrafficWorld world(korveld::testing::GameAssets());
            PrefabRef truck = Resources::LoadPrefab("Trucks/Truck1");
            ASSERT_TRUE(truck);
            const nlohmann::json* document =
                std::string(part.name) == "Truck1" ? &truck->document : PrefabChild(truck->document, part.name);
            ASSERT_NE(document, nullptr);
            GameObject* rig = Instantiate(korveld::testing::MakeTemplate(part.name, StandingStill(*document)), part.at,
                                          math::Euler(0, part.yaw, 0));
            world.StepFrames(1);
            Aabb extent{Vector3(1e9f), Vector3(-1e9f)};
            for (const Collider* c : rig->GetComponentsInChildren<Collider>()) {
                if (c->isTrigger) continue;
                extent.min = glm::min(extent.min, c->bounds().min);
                extent.max = glm::max(extent.max, c->bounds().max);
            }
            Node* n0 = TrafficWorld::AddNode("N0", {0, 1, 0});
            Node* n1 = TrafficWorld::AddNode("N1", {0, 1, 100});
            n0->widthDistance = n1->widthDistance = 1;
            TrafficWorld::Link(n0, n1);
            TrafficWorld::Link(n1, n0);
            TrafficWorld::Wake(n0);
            TrafficWorld::Wake(n1);
            GameObject* o = Instantiate(Resources::LoadPrefab(car), Vector3(0, 0.5f, 0), math::Identity());
            ASSERT_NE(o, nullptr);
            auto* driver = o->GetComponent<AIVehicle>();
            driver->currentNode = &n0->gameObject();
            driver->nextNode = &n1->gameObject();
            driver->wayMove = WayMove::Right;
            driver->myStatue = traffic::kPreviousPoint;
            o->SetActive(true);
            // Going round its end is fine; into it or under it is not.
            float deepest = -1e9f, fastest = 0;
            for (int f = 0; f < 12 * 60; ++f) {
                world.Frame(1.0 / 60);
                for (const Collider* c : o->GetComponentsInChildren<Collider>()) {
                    if (c->isTrigger) continue;
                    const Aabb box = c->bounds();
                    if (box.min.x < extent.max.x && box.max.x > extent.min.x && box.min.z < extent.max.z) {
                        const float depth = box.max.z - extent.min.z;
                        deepest = std::max(deepest, depth);
                        if (depth > -0.05f) fastest = std::max(fastest, driver->vehicleSpeed);
                    }
                }
            }
            EXPECT_LT(deepest, 0.05f) << "the car went " << deepest << " m into or under it";
            EXPECT_LT(fastest, 5) << "km/h at which the car met it";
            EXPECT_GT(o->transform().position().z, 15) << "the car stopped far short of it";
        }
    }
}
