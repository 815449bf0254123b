// The dust behind the driven wheels rises only while the truck rolls fast
// enough on the ground, thickens with speed and settles when it stops.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/render/ParticleSystem.h"
#include "game/vehicle/WheelDust.h"

using namespace korveld;
using namespace korveld::testing;

namespace {
// Adds nothing to the scene fixture; it only gives these tests a suite name of their own.
class WheelDustTest : public VehicleScene {};
}  // namespace

TEST_F(WheelDustTest, EmitsWithSpeedOnTheGroundAndStopsAtAStandstill) {
    Ground();
    CarController* car = Truck();
    ASSERT_TRUE(car);
    GameObject* dustObject = GameObject::Create("Dust");
    dustObject->transform().SetParent(&car->transform(), false);
    // Inactive while the fields are set, so both components wake with the speeds and the 0.8 alpha
    // already in place.
    dustObject->SetActive(false);
    auto* dust = dustObject->AddComponent<ParticleSystem>();
    dust->playOnAwake = false;
    dust->startColor.a = 0.8f;
    auto* wheelDust = dustObject->AddComponent<WheelDust>();
    wheelDust->minSpeed = 8;
    wheelDust->fullSpeed = 40;
    dustObject->SetActive(true);
    Run(1.0f);  // settle on the springs
    EXPECT_FALSE(dust->isPlaying()) << "no dust at rest";

    car->SetInput(1.0f, 0.0f, 0.0f, false);
    ASSERT_GE(RunUntil(30.0f, [&] { return car->speed() >= 12.0f; }), 0.0f);
    // A little more time after the speed is reached lets the dust react to it before it is
    // checked.
    Run(1.0f / 30);
    EXPECT_TRUE(dust->isPlaying()) << "at " << car->speed() << " km/h";
    // Copied now because the same startColor.a is rewritten as the truck speeds up. The alpha set
    // above, 0.8, is what it must come back to at fullSpeed, 40 km/h.
    const float thin = dust->startColor.a;
    EXPECT_GT(thin, 0.2f);
    ASSERT_GE(RunUntil(30.0f, [&] { return car->speed() >= 40.0f; }), 0.0f);
    Run(1.0f / 30);
    EXPECT_GT(dust->startColor.a, thin) << "thicker the faster";
    EXPECT_NEAR(dust->startColor.a, 0.8f, 0.01f);

    car->SetInput(0.0f, 1.0f, 0.0f, false);
    // Below 1 km/h is well under minSpeed, 8, so the dust must have stopped.
    ASSERT_GE(RunUntil(30.0f, [&] { return car->speed() < 1.0f; }), 0.0f);
    Run(1.0f / 30);
    EXPECT_FALSE(dust->isPlaying()) << "settles at a standstill";
}
