// Traffic meeting the player's trailer side on, as at a junction where the
// trailer's tail sweeps across a lane: each shipped traffic car sees the
// trailer and stops short of it. Its sensor rays run below the trailer's bed,
// so without the guard under the bed a car drove on beneath it, and its cabin,
// held at its height, lifted the trailer over on its side.
#include "tests/game/traffic/TrafficFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "game/traffic/AIVehicle.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TrafficWorld;

namespace {

const nlohmann::json* Child(const nlohmann::json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const nlohmann::json& child : node["children"])
            if (const nlohmann::json* found = Child(child, name)) return found;
    return nullptr;
}

// The cargo trailer as it rides behind the truck, held still (a truck stands
// in front of it) with its side across the lane at z.
GameObject* TrailerAcrossTheLane(float z) {
    PrefabRef truck = Resources::LoadPrefab("Trucks/Truck1");
    const nlohmann::json* model = truck ? Child(truck->document, "CargoTrailer") : nullptr;
    if (!model) return nullptr;
    nlohmann::json trailer = *model;
    trailer["active"] = true;
    for (nlohmann::json& c : trailer["components"])
        if (c["type"] == "Rigidbody") c["isKinematic"] = true;
    // The kingpin 5 m to the right of the lane: the bed's middle lies across it.
    return Instantiate(korveld::testing::MakeTemplate("HitchedTrailer", trailer), Vector3(5, 0, z),
                       math::Euler(0, 90, 0));
}

}  // namespace

TEST(TrafficDriver, StopsShortOfATrailerAcrossItsLaneInsteadOfDrivingUnderIt) {
    for (const char* car : {"TrafficCars/Sedan", "TrafficCars/Hatchback", "TrafficCars/Taxi", "TrafficCars/Van"}) {
        SCOPED_TRACE(car);
        TrafficWorld world(korveld::testing::GameAssets());
        constexpr float kTrailerZ = 40;
        GameObject* trailer = TrailerAcrossTheLane(kTrailerZ);
        ASSERT_NE(trailer, nullptr);
        Node* n0 = TrafficWorld::AddNode("N0", {0, 1, 0});
        Node* n1 = TrafficWorld::AddNode("N1", {0, 1, 100});
        n0->widthDistance = n1->widthDistance = 2;  // a lane: dodging keeps within 3 m of its line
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
        // The bed's near side lies 1.2 m (half the trailer's width) before its
        // middle, from x -4 to 6; going round its end is fine, under it is not.
        float deepest = -1e9f;
        for (int f = 0; f < 12 * 60; ++f) {
            world.Frame(1.0 / 60);
            for (const Collider* c : o->GetComponentsInChildren<Collider>()) {
                if (c->isTrigger) continue;
                const Aabb box = c->bounds();
                if (box.min.x < 6 && box.max.x > -4 && box.min.z < kTrailerZ + 1.2f)
                    deepest = std::max(deepest, box.max.z - (kTrailerZ - 1.2f));
            }
        }
        EXPECT_LT(deepest, 0.05f) << "the car went " << deepest << " m under the trailer's bed";
        EXPECT_GT(o->transform().position().z, 15) << "the car stopped far short of the trailer";
    }
}
