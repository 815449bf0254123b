// GetComponent by component type id: exact types, base classes, interfaces
// beside Component and components made outside MakeComponent.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

struct Steerable {
    virtual ~Steerable() = default;
    virtual int Lanes() const = 0;
};
class Vehicle : public Component {};
class Car : public Vehicle, public Steerable {
public:
    int Lanes() const override { return 2; }
};
class Bus final : public Vehicle {};
class Sign : public Component {};

}  // namespace

TEST(ComponentLookup, FindsExactTypesBaseClassesAndInterfaces) {
    TestWorld world;
    GameObject* o = GameObject::Create("Street");
    Sign* sign = o->AddComponent<Sign>();
    Car* car = o->AddComponent<Car>();
    Bus* bus = o->AddComponent<Bus>();
    // Twice each: the second answer comes from the remembered relation.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o->GetComponent<Sign>(), sign);
        EXPECT_EQ(o->GetComponent<Car>(), car);
        EXPECT_EQ(o->GetComponent<Bus>(), bus);
        EXPECT_EQ(o->GetComponent<Vehicle>(), car);
        EXPECT_EQ(o->GetComponent<Component>(), sign);
        EXPECT_EQ(o->GetComponents<Vehicle>(), (std::vector<Vehicle*>{car, bus}));
        ASSERT_NE(o->GetComponent<Steerable>(), nullptr);
        EXPECT_EQ(o->GetComponent<Steerable>()->Lanes(), 2);
    }
    EXPECT_NE(car->TypeId(), 0u);
    EXPECT_NE(car->TypeId(), bus->TypeId());
    EXPECT_TRUE(bus->Is<Vehicle>());
    EXPECT_FALSE(sign->Is<Vehicle>());

    // Made by hand, the component has no id and is found by dynamic_cast.
    auto* handMade = static_cast<Car*>(GameObject::Create("Other")->AddComponent(std::make_unique<Car>()));
    EXPECT_EQ(handMade->TypeId(), 0u);
    EXPECT_EQ(handMade->gameObject().GetComponent<Vehicle>(), handMade);
    EXPECT_EQ(handMade->gameObject().GetComponent<Bus>(), nullptr);

    // A component on its way out is not found.
    Destroy(car);
    EXPECT_EQ(o->GetComponent<Vehicle>(), bus);
}
