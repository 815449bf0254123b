// Driving the test truck: it gathers speed, steers to the side asked, brakes
// to a standstill, reverses when the brake is held at a standstill, holds on
// a slope, and survives being held kinematic by a scripted sequence.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/vehicle/VehicleWheel.h"

using namespace korveld;
using namespace korveld::testing;

namespace {

class CarControllerTest : public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = Truck();
        ASSERT_TRUE(car);
        Run(1.0f);  // settle on the springs
    }

    // Full throttle until the speed reaches `kmh`.
    void SpeedUpTo(float kmh) {
        car->SetInput(1.0f, 0.0f, 0.0f, false);
        ASSERT_GE(RunUntil(30.0f, [&] { return car->speed() >= kmh; }), 0.0f) << "never reached " << kmh << " km/h";
    }

    VehicleWheel* Wheel(const char* name) {
        return car->transform().Find(name)->gameObject().GetComponent<VehicleWheel>();
    }

    CarController* car = nullptr;
};

}  // namespace

TEST_F(CarControllerTest, AcceleratesFromRestWithItsWheelsTurning) {
    EXPECT_NEAR(car->speed(), 0.0f, 0.5f);
    EXPECT_EQ(car->wheelsOnGround(), 6);
    const float startZ = car->transform().position().z;
    const float startSpin = Wheel("WheelML")->spinAngle();
    car->throttle = 1.0f;
    float last = car->speed();
    for (int second = 0; second < 6; ++second) {
        Run(1.0f);
        EXPECT_GT(car->speed(), last + 2.0f) << "after " << second + 1 << " s";
        last = car->speed();
    }
    EXPECT_GT(last, 25.0f);
    EXPECT_LT(last, 60.0f);  // a loaded truck, not a sports car
    EXPECT_GT(car->transform().position().z - startZ, 20.0f);
    EXPECT_NEAR(Heading(car->transform()), 0.0f, 1.0f);
    EXPECT_NE(Wheel("WheelML")->spinAngle(), startSpin);
    // At about 10 m/s a 0.5 m wheel turns some 190 times a minute, driven or not.
    EXPECT_GT(Wheel("WheelML")->rpm(), 100.0f);
    EXPECT_GT(Wheel("WheelFL")->rpm(), 100.0f);
}

TEST_F(CarControllerTest, SteersTowardsTheSideAsked) {
    struct Case {
        float steer;
        float sign;  // of the heading change
    };
    for (Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
        SCOPED_TRACE(c.steer > 0 ? "right" : "left");
        car->ResetVehicle();
        car->transform().SetPositionAndRotation({0.0f, 0.1f, 0.0f}, math::Identity());
        Run(1.0f);
        SpeedUpTo(30.0f);
        const float before = Heading(car->transform());
        car->SetInput(0.4f, 0.0f, c.steer, false);
        Run(2.0f);
        const float turned = AngleBetweenHeadings(Heading(car->transform()), before);
        EXPECT_GT(turned * c.sign, 20.0f);
        EXPECT_GT(car->currentSteerAngle() * c.sign, 5.0f);
        EXPECT_GT(Wheel("WheelFL")->steerAngle() * c.sign, 5.0f);
        EXPECT_EQ(Wheel("WheelML")->steerAngle(), 0.0f);
        EXPECT_GT(car->transform().up().y, 0.95f);  // stays on its wheels
    }
}

TEST_F(CarControllerTest, BrakesToAStandstillAndStays) {
    SpeedUpTo(40.0f);
    const Vector3 from = car->transform().position();
    car->SetInput(0.0f, 1.0f, 0.0f, false);
    const float took = RunUntil(8.0f, [&] { return car->speed() < 1.0f; });
    ASSERT_GE(took, 0.0f) << "still at " << car->speed() << " km/h";
    EXPECT_LT(took, 5.0f);
    EXPECT_LT(math::Distance(from, car->transform().position()), 40.0f);
    car->brake = 0.0f;
    Run(2.0f);
    EXPECT_NEAR(car->speed(), 0.0f, 1.0f);  // engine braking keeps it there on the flat
}

TEST_F(CarControllerTest, HoldingTheBrakeAtAStandstillReverses) {
    car->brake = 1.0f;
    Run(0.1f);
    EXPECT_FALSE(car->isReversing());  // a short wait first, so stopping does not jerk backwards
    Run(3.0f);
    EXPECT_TRUE(car->isReversing());
    EXPECT_LT(car->speed(), -5.0f);
    Run(10.0f);
    EXPECT_GT(car->speed(), -(car->maxReverseSpeed + 1.0f));
    EXPECT_LT(car->transform().position().z, -10.0f);
    // The gas stops the backward roll, then drives forwards.
    car->SetInput(1.0f, 0.0f, 0.0f, false);
    ASSERT_GE(RunUntil(10.0f, [&] { return car->speed() > 5.0f; }), 0.0f);
    EXPECT_FALSE(car->isReversing());
}

TEST_F(CarControllerTest, KeepsToItsTopSpeed) {
    car->topSpeed = 30.0f;
    car->throttle = 1.0f;
    Run(25.0f);
    EXPECT_GT(car->speed(), 25.0f);
    EXPECT_LT(car->speed(), 30.5f);
}

TEST_F(CarControllerTest, WithoutControlTheInputsAreIgnoredAndTheBrakesHold) {
    for (bool engineOff : {false, true}) {
        SCOPED_TRACE(engineOff ? "engine off" : "no control");
        car->canControl = engineOff;
        car->engineRunning = !engineOff;
        car->SetInput(1.0f, 0.0f, 1.0f, false);
        Run(3.0f);
        EXPECT_NEAR(car->speed(), 0.0f, 0.5f);
        EXPECT_NEAR(car->currentSteerAngle(), 0.0f, 1e-3f);
        EXPECT_EQ(car->brakeLevel(), 1.0f);
    }
    car->canControl = true;
    car->StartEngine();
    Run(3.0f);
    EXPECT_GT(car->speed(), 5.0f);
}

TEST_F(CarControllerTest, ResetStandsItUprightOnItsHeadingAtRest) {
    car->transform().SetPositionAndRotation({5.0f, 2.0f, 5.0f}, math::Euler(0.0f, 60.0f, 95.0f));
    car->gameObject().GetComponent<Rigidbody>()->SetVelocity({3.0f, 0.0f, 0.0f});
    Run(0.5f);
    car->ResetVehicle();
    EXPECT_GT(car->transform().up().y, 0.999f);
    EXPECT_NEAR(car->gameObject().GetComponent<Rigidbody>()->velocity().x, 0.0f, 1e-4f);
    Run(2.0f);
    EXPECT_EQ(car->wheelsOnGround(), 6);
    EXPECT_NEAR(car->speed(), 0.0f, 0.5f);
    EXPECT_GT(car->transform().up().y, 0.99f);
}

TEST_F(CarControllerTest, WheelVisualsShowSteeringAndStayOnTheirAxles) {
    car->steer = 1.0f;
    Run(1.0f);
    const Transform& fl = Wheel("WheelFL")->transform();
    const Transform& ml = Wheel("WheelML")->transform();
    // The front wheel is turned about the truck's up axis by the steering angle.
    const float turned = AngleBetweenHeadings(Heading(fl), Heading(car->transform()));
    EXPECT_NEAR(turned, car->currentSteerAngle(), 1.0f);
    EXPECT_NEAR(AngleBetweenHeadings(Heading(ml), Heading(car->transform())), 0.0f, 0.01f);
    // Centres stay where the file put them, lowered by no more than the spring's travel.
    const Vector3 local = car->transform().InverseTransformPoint(ml.position());
    EXPECT_NEAR(local.x, -1.0f, 1e-3f);
    EXPECT_NEAR(local.z, -1.6f, 1e-3f);
    EXPECT_GT(local.y, 0.5f);
    EXPECT_LT(local.y, 0.5f + 0.3f);
}

class CarOnASlope : public VehicleScene {};

TEST_F(CarOnASlope, HoldsWithTheHandbrakeOrEngineOffAndRollsWithout) {
    struct Case {
        const char* what;
        bool handbrake, engineOff;
        bool holds;
    };
    const Case cases[] = {
        {"handbrake", true, false, true},
        {"engine off", false, true, true},
        {"nothing held", false, false, false},
    };
    Ground(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarController* car = Truck({0.0f, 0.3f, 0.0f});  // facing uphill
        car->handbrake = c.handbrake;
        car->engineRunning = !c.engineOff;
        Run(2.0f);
        const Vector3 settled = car->transform().position();
        Run(5.0f);
        const float moved = math::Distance(settled, car->transform().position());
        if (c.holds) {
            EXPECT_LT(moved, 0.05f);
            EXPECT_NEAR(car->speed(), 0.0f, 0.2f);
        } else {
            EXPECT_GT(moved, 2.0f);
            EXPECT_LT(car->speed(), -3.0f);  // rolling back down
        }
        Destroy(&car->gameObject());
        world.StepFrames(1);
    }
}

class CarHeldByASequence : public VehicleScene {};

// The game lifts the truck off the road for work sequences: it makes the body
// kinematic (or freezes it), parents it to a moving carrier, then lets go.
TEST_F(CarHeldByASequence, FollowsItsCarrierAndDrivesOnWhenReleased) {
    for (bool freeze : {false, true}) {
        SCOPED_TRACE(freeze ? "frozen" : "kinematic");
        Ground();
        CarController* car = Truck();
        Rigidbody* body = car->gameObject().GetComponent<Rigidbody>();
        Run(1.0f);
        car->throttle = 1.0f;
        Run(3.0f);
        ASSERT_GT(car->speed(), 10.0f);

        if (freeze)
            body->constraints = FreezePosition | FreezeRotation;
        else
            body->isKinematic = true;
        GameObject* carrier = GameObject::Create("Carrier");
        carrier->transform().SetPosition(car->transform().position());
        car->transform().SetParent(&carrier->transform());
        for (int i = 0; i < 120; ++i) {  // 2 s: 20 m sideways, 2 m up, a quarter turn
            carrier->transform().Translate({10.0f / 60.0f, 1.0f / 60.0f, 0.0f}, true);
            carrier->transform().Rotate({0.0f, 45.0f / 60.0f, 0.0f}, true);
            world.Frame(world.frameStep());
        }
        const Vector3 carried = car->transform().position();
        // The body went with the transform (up to the last frame's move, which
        // reaches it at the next step: 10 m/s for 0.02 s).
        EXPECT_NEAR(body->position().x, carried.x, 0.25f);
        EXPECT_NEAR(body->position().y, carried.y, 0.05f);

        car->transform().SetParent(nullptr);
        Destroy(carrier);
        car->throttle = 0.0f;
        if (freeze)
            body->constraints = FreezeNone;
        else
            body->isKinematic = false;
        Run(2.0f);
        // Released at rest: it drops onto its wheels where it was put, with no
        // speed left over from the ride.
        EXPECT_NEAR(car->transform().position().x, carried.x, 0.5f);
        EXPECT_LT(std::fabs(car->speed()), 2.0f);
        EXPECT_EQ(car->wheelsOnGround(), 6);
        EXPECT_TRUE(car->isDriving());
        car->throttle = 1.0f;
        Run(3.0f);
        EXPECT_GT(car->speed(), 10.0f);
        Destroy(&car->gameObject());
        Destroy(ground);
        world.StepFrames(1);
    }
}
