// PlayerCarInput: feeds the player's CarController from the controls of the
// active scheme (MobileControls::scheme()): the pedal and handbrake buttons in
// every scheme, and steering from the left/right buttons (0), the
// accelerometer (1) or the steering wheel (2). Shows only the steering
// controls the scheme uses. Buttons not named are found by their role.
// A game controller's left stick and triggers (Input::GetAxis) steer and work
// the pedals in proportion, whatever the scheme, while they read beyond the
// dead zone; the buttons and the scheme's steering take over when they rest.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/platform/InputAxis.h"
#include "engine/vehicle/SteeringWheel.h"
#include "engine/vehicle/TouchButton.h"

namespace korveld {

class CarController;

class PlayerCarInput : public Component {
public:
    Ref<CarController> car;  // empty: the CarController on this object
    Ref<TouchButton> raceButton, brakeButton, leftButton, rightButton, handbrakeButton, gearButton;
    Ref<SteeringWheel> steeringWheel;
    float buttonSteerSpeed = 2.5f;   // per second the steer input moves while a left/right button is held (and back)
    float tiltRange = 0.5f;          // sideways tilt, in g, that gives full lock (0.5 g is 30 degrees)
    float tiltDeadZone = 0.05f;      // g of tilt that steers nothing
    float stickDeadZone = 0.15f;     // share of a stick's or trigger's travel that does nothing
    bool showSchemeControls = true;  // hide the steering controls the scheme does not use

    // What was last given to the car.
    float throttle() const { return throttle_; }
    float brake() const { return brake_; }
    float steer() const { return steer_; }
    bool handbrake() const { return handbrake_; }
    // Toggled by the gear button: the race button then drives backwards.
    bool reverseGear() const { return reverseGear_; }
    void SetReverseGear(bool on) { reverseGear_ = on; }

    // Looks up the buttons and wheel not named, by role.
    void FindControls();

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ComponentType<PlayerCarInput>& t) {
        t.Field("car", &PlayerCarInput::car)
            .Field("raceButton", &PlayerCarInput::raceButton)
            .Field("brakeButton", &PlayerCarInput::brakeButton)
            .Field("leftButton", &PlayerCarInput::leftButton)
            .Field("rightButton", &PlayerCarInput::rightButton)
            .Field("handbrakeButton", &PlayerCarInput::handbrakeButton)
            .Field("gearButton", &PlayerCarInput::gearButton)
            .Field("steeringWheel", &PlayerCarInput::steeringWheel)
            .Field("buttonSteerSpeed", &PlayerCarInput::buttonSteerSpeed)
            .Field("tiltRange", &PlayerCarInput::tiltRange)
            .Field("tiltDeadZone", &PlayerCarInput::tiltDeadZone)
            .Field("stickDeadZone", &PlayerCarInput::stickDeadZone)
            .Field("showSchemeControls", &PlayerCarInput::showSchemeControls)
            .Operation("FindControls", &PlayerCarInput::FindControls);
    }

private:
    CarController* Car();
    void ShowSchemeControls(int scheme);
    // The axis's reading past the dead zone, scaled back to the full range.
    float Stick(InputAxis axis) const;

    float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f;
    bool handbrake_ = false, reverseGear_ = false;
    int shownScheme_ = -1;
};

}  // namespace korveld
