/*
 * Turns touch buttons, device tilt, the on-screen wheel and a game controller into one set of
 * throttle, brake, steer and handbrake values for the car. Controls are looked up at Start; each
 * Update then works out the pedals, lets the scheme set the steering, and has a stick beyond its
 * dead zone override that. Disabling zeroes the inputs, so the car does not go on with the last
 * ones.
 */
#include "engine/vehicle/PlayerCarInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/MobileControls.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(PlayerCarInput);

namespace {

bool Held(const Ref<TouchButton>& b) { return b && b->pressed(); }

// Fills empty slots only, so a button named in the scene wins and a repeated lookup leaves earlier
// finds alone.
void Fill(Ref<TouchButton>& slot, TouchRole role) {
    if (!slot) slot = TouchButton::Find(role);
}

void Show(GameObject* o, bool visible) {
    if (o && o->activeSelf() != visible) o->SetActive(visible);
}

}  // namespace

CarController* PlayerCarInput::Car() {
    if (CarController* c = car.Get()) return c;
    return gameObject().GetComponent<CarController>();
}

void PlayerCarInput::FindControls() {
    Fill(raceButton, TouchRole::Race);
    Fill(brakeButton, TouchRole::Brake);
    Fill(leftButton, TouchRole::Left);
    Fill(rightButton, TouchRole::Right);
    Fill(handbrakeButton, TouchRole::Handbrake);
    Fill(gearButton, TouchRole::Gear);
    if (!steeringWheel) {
        World::Current().scenes().ForEachObject(
            [&](GameObject& o) {
                if (SteeringWheel* w = o.GetComponent<SteeringWheel>()) steeringWheel = w;
                return !steeringWheel;
            },
            true);
    }
}

void PlayerCarInput::Start() { FindControls(); }

void PlayerCarInput::ShowSchemeControls(int scheme) {
    shownScheme_ = scheme;
    if (!showSchemeControls) return;
    const bool buttons = scheme == MobileControls::Buttons;
    Show(leftButton ? &leftButton->gameObject() : nullptr, buttons);
    Show(rightButton ? &rightButton->gameObject() : nullptr, buttons);
    Show(steeringWheel ? &steeringWheel->gameObject() : nullptr, scheme == MobileControls::SteeringWheel);
}

float PlayerCarInput::Stick(InputAxis axis) const {
    const float v = Input::GetAxis(axis);
    // With a zone of 0.15, a reading of -0.575 lies 0.425 beyond it, and 0.425 / 0.85 gives -0.5.
    // The cap of 0.95 keeps the divisor from reaching zero.
    const float zone = std::clamp(stickDeadZone, 0.0f, 0.95f);
    const float beyond = std::max(0.0f, std::fabs(v) - zone);
    return std::copysign(std::min(1.0f, beyond / (1.0f - zone)), v);
}

void PlayerCarInput::Update() {
    const int scheme = MobileControls::scheme();
    if (scheme != shownScheme_) ShowSchemeControls(scheme);

    // Two taps since the last frame cancel out, so only an odd count switches the gear.
    if (gearButton && gearButton->TakePresses() % 2 == 1) reverseGear_ = !reverseGear_;
    const float trigger = Stick(InputAxis::Throttle), brakeTrigger = Stick(InputAxis::Brake);
    const float race = trigger > 0 ? trigger : Held(raceButton) ? 1.0f : 0.0f;
    throttle_ = reverseGear_ ? -race : race;
    brake_ = brakeTrigger > 0 ? brakeTrigger : Held(brakeButton) ? 1.0f : 0.0f;
    handbrake_ = Held(handbrakeButton);

    switch (scheme) {
        case MobileControls::Tilt: {
            const float x = MobileControls::acceleration().x;
            const float beyond = std::max(0.0f, std::fabs(x) - tiltDeadZone);
            // With the defaults, 0.275 g gives 0.225 / 0.45, half lock. The floor avoids dividing
            // by zero or less when tiltRange does not exceed the dead zone.
            const float range = std::max(1e-3f, tiltRange - tiltDeadZone);
            steer_ = std::copysign(std::min(1.0f, beyond / range), x);
            break;
        }
        case MobileControls::SteeringWheel:
            steer_ = steeringWheel ? std::clamp(steeringWheel->steer(), -1.0f, 1.0f) : 0.0f;
            break;
        default: {
            const float target = (Held(rightButton) ? 1.0f : 0.0f) - (Held(leftButton) ? 1.0f : 0.0f);
            // At 2.5 per second, centre to full lock takes 0.4 s. Both buttons held make the
            // target 0.
            steer_ = math::MoveTowards(steer_, target, std::max(0.0f, buttonSteerSpeed) * Time::deltaTime());
            break;
        }
    }
    // Stored in steer_ itself, so in the button scheme steering eases back from the stick's last
    // value once it rests.
    if (const float stick = Stick(InputAxis::Steer); stick != 0) steer_ = stick;
    if (CarController* c = Car()) c->SetInput(throttle_, brake_, steer_, handbrake_);
}

void PlayerCarInput::OnDisable() {
    throttle_ = brake_ = steer_ = 0.0f;
    handbrake_ = false;
    if (CarController* c = Car()) c->SetInput(0.0f, 0.0f, 0.0f, false);
}

}  // namespace korveld
