// Towing: the trailer follows the truck through a turn with the hitch
// points together, connects and lets go at run time, and the hitch copes
// with the trailer or its body going away.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/vehicle/Trailer.h"
#include "engine/vehicle/TrailerHitch.h"

#include <algorithm>

using namespace korveld;
using namespace korveld::testing;

namespace {

class Towing : public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = Truck();
        ASSERT_TRUE(car);
        hitch = car->gameObject().GetComponent<TrailerHitch>();
        ASSERT_TRUE(hitch);
    }

    // The test trailer, its kingpin `gap` metres behind the truck's hitch.
    GameObject* TrailerBehind(float gap = 0.0f) {
        GameObject* t = Resources::Load("Vehicles/TestTrailer");
        t->transform().SetPosition({0.0f, 0.0f, -2.2f - gap});
        return t;
    }

    float Gap() const { return math::Distance(hitch->anchorWorld(), hitch->connectedAnchorWorld()); }

    CarController* car = nullptr;
    TrailerHitch* hitch = nullptr;
};

}  // namespace

TEST_F(Towing, TrailerFollowsThroughATurnWithTheHitchHeldTogether) {
    GameObject* trailer = TrailerBehind();
    ASSERT_TRUE(hitch->ConnectTrailer(trailer));
    EXPECT_TRUE(trailer->GetComponent<Trailer>()->isConnected());
    Run(1.0f);
    const Vector3 trailerStart = trailer->transform().position();

    float worstGap = 0.0f, widest = 0.0f;
    auto drive = [&](float seconds, float throttle, float steer) {
        car->SetInput(throttle, 0.0f, steer, false);
        const int frames = int(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            world.Frame(world.frameStep());
            worstGap = std::max(worstGap, Gap());
            widest = std::min(widest, hitch->hitchAngle());
        }
    };
    drive(6.0f, 1.0f, 0.0f);  // up to about 25 km/h
    EXPECT_NEAR(hitch->hitchAngle(), 0.0f, 2.0f);
    const float before = Heading(car->transform());
    drive(4.0f, 0.3f, 1.0f);  // a right turn
    EXPECT_GT(AngleBetweenHeadings(Heading(car->transform()), before), 60.0f);
    // Turning right, the trailer cuts inside: it points left of the truck.
    EXPECT_LT(widest, -15.0f);
    EXPECT_GT(widest, -80.0f);
    drive(8.0f, 0.5f, 0.0f);  // straight again: it falls in behind
    EXPECT_NEAR(hitch->hitchAngle(), 0.0f, 5.0f);

    EXPECT_LT(worstGap, 0.02f);
    EXPECT_GT(math::Distance(trailerStart, trailer->transform().position()), 30.0f);
    EXPECT_EQ(trailer->GetComponent<Trailer>()->wheelsOnGround(), 4);
    EXPECT_GT(trailer->transform().up().y, 0.98f);
}

TEST_F(Towing, ConnectsAndLetsGoAtRunTime) {
    GameObject* trailer = TrailerBehind(0.6f);
    Trailer* part = trailer->GetComponent<Trailer>();
    Run(2.0f);  // unhitched, it sinks onto its legs and its brakes hold it
    const Vector3 parked = trailer->transform().position();
    EXPECT_FALSE(hitch->isConnected());
    EXPECT_FALSE(part->isConnected());

    ASSERT_TRUE(hitch->ConnectTrailer(trailer));  // snaps the kingpin onto the hitch
    EXPECT_TRUE(hitch->isConnected());
    EXPECT_LT(Gap(), 0.01f);
    car->throttle = 1.0f;
    Run(4.0f);
    EXPECT_GT(math::Distance(parked, trailer->transform().position()), 5.0f);
    EXPECT_LT(Gap(), 0.02f);

    car->SetInput(0.0f, 1.0f, 0.0f, false);
    RunUntil(10.0f, [&] { return car->speed() < 1.0f; });
    hitch->Disconnect();
    EXPECT_FALSE(part->isConnected());
    car->SetInput(1.0f, 0.0f, 0.0f, false);
    const Vector3 dropped = trailer->transform().position();
    Run(4.0f);
    EXPECT_GT(Gap(), 5.0f);  // the truck drove off alone
    EXPECT_LT(math::Distance(dropped, trailer->transform().position()), 1.0f);
}

TEST_F(Towing, ConnectOnStartJoinsATrailerNamedInTheFile) {
    GameObject* trailer = TrailerBehind(0.3f);
    Destroy(&car->gameObject());
    world.StepFrames(1);
    car = Truck();
    hitch = car->gameObject().GetComponent<TrailerHitch>();
    hitch->trailer = trailer;  // as a scene file's reference would set it before Start
    world.StepFrames(1);
    EXPECT_TRUE(hitch->isConnected());
    EXPECT_LT(Gap(), 0.01f);
}

TEST_F(Towing, LosingTheTrailerOrABodyUndoesTheJointSafely) {
    GameObject* trailer = TrailerBehind();
    ASSERT_TRUE(hitch->ConnectTrailer(trailer));
    Run(0.5f);

    // A body switched off drops the joint; back on, the hitch joins again.
    Rigidbody* trailerBody = trailer->GetComponent<Rigidbody>();
    trailerBody->SetEnabled(false);
    EXPECT_FALSE(hitch->isConnected());
    trailerBody->SetEnabled(true);
    Run(0.1f);
    EXPECT_TRUE(hitch->isConnected());

    Destroy(trailer);
    Run(0.5f);
    EXPECT_FALSE(hitch->isConnected());
    car->throttle = 1.0f;
    Run(2.0f);
    EXPECT_GT(car->speed(), 5.0f);

    LogCapture log;
    EXPECT_FALSE(hitch->Connect());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no trailer to connect"));
    EXPECT_FALSE(hitch->ConnectTrailer(ground));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no Rigidbody"));
}
