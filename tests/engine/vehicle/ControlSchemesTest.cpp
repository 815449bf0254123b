// The three control schemes each steer the player's truck through their own
// control, the pedal buttons work in all of them, and only the steering
// controls of the active scheme are shown.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/replay/PlayerInput.h"
#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/PlayerCarInput.h"
#include "engine/vehicle/SteeringWheel.h"
#include "engine/vehicle/TouchButton.h"

#include <cmath>

using namespace korveld;
using namespace korveld::testing;

namespace {

class ControlSchemes : public VehicleScene {
protected:
    void SetUp() override {
        MobileControls::SetMobileController(MobileControls::Buttons);
        MobileControls::SetAcceleration({0.0f, 0.0f, -1.0f});
        Ground();
        car = Truck();
        ASSERT_TRUE(car);
        controls = Resources::Load("Vehicles/TestControls");
        ASSERT_TRUE(controls);
        input = car->gameObject().AddComponent<PlayerCarInput>();
        Run(0.5f);
    }

    GameObject* Control(const char* name) { return &controls->transform().Find(name)->gameObject(); }
    TouchButton* Button(const char* name) { return Control(name)->GetComponent<TouchButton>(); }
    SteeringWheel* Wheel() { return Control("Wheel")->GetComponent<SteeringWheel>(); }

    CarController* car = nullptr;
    GameObject* controls = nullptr;
    PlayerCarInput* input = nullptr;
};

}  // namespace

TEST_F(ControlSchemes, ButtonsDriveBrakeAndSteer) {
    EXPECT_TRUE(Control("Left")->activeSelf());
    EXPECT_FALSE(Control("Wheel")->activeSelf());

    Button("Race")->Press();
    Run(3.0f);
    EXPECT_EQ(car->throttle, 1.0f);
    EXPECT_GT(car->speed(), 8.0f);

    Button("Right")->Press();
    Run(0.2f);
    EXPECT_GT(car->steer, 0.3f);  // a held button turns the wheel in, not at once
    EXPECT_LT(car->steer, 0.7f);
    Run(0.5f);
    EXPECT_EQ(car->steer, 1.0f);
    Button("Right")->Release();
    Run(0.5f);
    EXPECT_EQ(car->steer, 0.0f);
    Button("Left")->OnPointerDown();
    Run(0.5f);
    EXPECT_LT(car->steer, -0.9f);
    Button("Left")->OnPointerUp();

    Button("Race")->Release();
    Button("Brake")->Press();
    Run(0.1f);
    EXPECT_EQ(car->throttle, 0.0f);
    EXPECT_EQ(car->brake, 1.0f);
    Button("Brake")->Release();
    Button("Handbrake")->Press();
    Run(0.1f);
    EXPECT_TRUE(car->handbrake);
    Button("Handbrake")->Release();

    // The gear button puts the race button into reverse, and back.
    Button("Gear")->Press();
    Button("Gear")->Release();
    Button("Race")->Press();
    Run(0.1f);
    EXPECT_TRUE(input->reverseGear());
    EXPECT_EQ(car->throttle, -1.0f);
    Button("Gear")->Press();
    Run(0.1f);
    EXPECT_FALSE(input->reverseGear());
    EXPECT_EQ(car->throttle, 1.0f);
}

TEST_F(ControlSchemes, TiltSteersByTheAccelerometer) {
    MobileControls::SetMobileController(MobileControls::Tilt);
    Run(0.1f);
    EXPECT_FALSE(Control("Left")->activeSelf());
    EXPECT_FALSE(Control("Right")->activeSelf());
    EXPECT_FALSE(Control("Wheel")->activeSelf());
    EXPECT_TRUE(Control("Race")->activeSelf());

    struct Case {
        float tilt, steer;
    };
    // Dead zone 0.05 g, full lock at 0.5 g.
    const Case cases[] = {{0.0f, 0.0f}, {0.04f, 0.0f}, {0.275f, 0.5f}, {0.5f, 1.0f}, {0.9f, 1.0f}, {-0.275f, -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tilt " + std::to_string(c.tilt));
        MobileControls::SetAcceleration({c.tilt, 0.0f, -0.9f});
        Run(0.05f);
        EXPECT_NEAR(car->steer, c.steer, 1e-4f);
    }
    // The hidden steering buttons cannot be pressed.
    MobileControls::SetAcceleration({0.0f, 0.0f, -1.0f});
    Button("Right")->Press();
    Run(0.5f);
    EXPECT_FALSE(Button("Right")->pressed());
    EXPECT_EQ(car->steer, 0.0f);
}

TEST_F(ControlSchemes, SteeringWheelSteersByDraggingAndReturnsToTheCentre) {
    MobileControls::SetMobileController(MobileControls::SteeringWheel);
    Run(0.1f);
    EXPECT_TRUE(Control("Wheel")->activeSelf());
    EXPECT_FALSE(Control("Left")->activeSelf());

    SteeringWheel* wheel = Wheel();
    wheel->PointerDown({300.0f, 200.0f});  // right of the centre
    wheel->Drag({271.0f, 129.0f});         // a quarter turn clockwise, in steps
    wheel->Drag({200.0f, 100.0f});
    Run(0.1f);
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    EXPECT_NEAR(car->steer, 0.5f, 0.01f);
    // On round the left side, where the pointer's angle wraps, to the stop:
    // no jump of a whole turn, and no turning past the lock.
    wheel->Drag({100.0f, 200.0f});
    EXPECT_NEAR(wheel->angle(), 180.0f, 0.5f);
    wheel->Drag({200.0f, 300.0f});
    EXPECT_NEAR(wheel->angle(), 180.0f, 0.5f);
    wheel->Drag({100.0f, 200.0f});  // and back a quarter
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    wheel->PointerUp();
    Run(0.5f);
    EXPECT_EQ(wheel->angle(), 0.0f);
    EXPECT_EQ(car->steer, 0.0f);

    // The pedals are buttons here too.
    Button("Race")->Press();
    Run(2.0f);
    EXPECT_GT(car->speed(), 5.0f);
}

// The controller's stick and triggers come in as the window hands them on,
// through PlayerInput, and work in proportion past a dead zone of 0.15.
TEST_F(ControlSchemes, ControllerStickAndTriggersDriveInProportionAndButtonsTakeOverAtRest) {
    auto axis = [](InputAxis a, float v) { PlayerInput::Apply(InputEvent::OfAxis(a, v)); };
    // At a standstill a half-left stick turns the front wheels half as far as the left button.
    axis(InputAxis::Steer, -0.575f);
    Run(2.0f);
    ASSERT_LT(std::fabs(car->speed()), 0.5f);
    const float halfStick = car->currentSteerAngle();
    axis(InputAxis::Steer, 0.1f);  // a stick resting inside the dead zone leaves the buttons in charge
    Button("Left")->Press();
    Run(2.0f);
    EXPECT_EQ(car->steer, -1.0f);
    EXPECT_LT(car->currentSteerAngle(), -20.0f);
    EXPECT_NEAR(halfStick, car->currentSteerAngle() / 2, 1.0f);
    Button("Left")->Release();

    // Stick and triggers together, each in proportion; let go, the pedal buttons work again.
    struct Case {
        float stick, throttleTrigger, brakeTrigger;
        float steer, throttle, brake;
    };
    const Case cases[] = {
        {-0.575f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f},  // half left
        {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {0.3f, 0.575f, 0.0f, 0.15f / 0.85f, 0.5f, 0.0f},
        {-1.0f, 0.0f, 0.32f, -1.0f, 0.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stick " + std::to_string(c.stick));
        axis(InputAxis::Steer, c.stick);
        axis(InputAxis::Throttle, c.throttleTrigger);
        axis(InputAxis::Brake, c.brakeTrigger);
        Run(0.05f);
        EXPECT_NEAR(car->steer, c.steer, 1e-4f);
        EXPECT_NEAR(car->throttle, c.throttle, 1e-4f);
        EXPECT_NEAR(car->brake, c.brake, 1e-4f);
    }
    axis(InputAxis::Steer, 0.0f);
    axis(InputAxis::Brake, 0.0f);
    Button("Brake")->Press();
    Run(0.1f);
    EXPECT_EQ(car->brake, 1.0f);
    EXPECT_EQ(car->throttle, 0.0f);
}

TEST_F(ControlSchemes, UnknownSchemeIsRefusedAndTheOldOneKept) {
    MobileControls::SetMobileController(MobileControls::Tilt);
    LogCapture log;
    MobileControls::SetMobileController(3);
    EXPECT_EQ(MobileControls::scheme(), MobileControls::Tilt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scheme must be 0"));
}

TEST_F(ControlSchemes, ButtonLetsGoWhenHiddenAndInputStopsWhenDisabled) {
    Button("Right")->Press();
    Run(0.5f);
    MobileControls::SetMobileController(MobileControls::SteeringWheel);
    Run(0.5f);
    EXPECT_FALSE(Button("Right")->pressed());
    EXPECT_EQ(car->steer, 0.0f);

    Button("Race")->Press();
    Run(0.1f);
    input->SetEnabled(false);
    EXPECT_EQ(car->throttle, 0.0f);
}
