/*
 * Switches the tutorial's hands and buttons on and off as the driving controls are pressed. No
 * step number is kept: a handler sets its own pair and the next one directly, and the panel's
 * visibility is its only condition.
 */
#include "game/session/TutorialClass.h"

#include "engine/core/Shown.h"
namespace korveld {

namespace {
// Lets the pedal buttons, held as components, be shown like plain objects; an empty Ref is
// ignored.
void Show(const Ref<TouchButton>& b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}
}  // namespace

// The driving buttons move the hints on only while the tutorial is on screen.
bool TutorialClass::Walking() const { return !tutorialPanel || tutorialPanel->activeInHierarchy(); }

void TutorialClass::LeftButtonClick() {
    if (!Walking()) return;
    Show(leftHand, false);
    Show(leftButton, false);
    Show(rightHand, true);
    Show(rightButton, true);
}

void TutorialClass::RightButtonClick() {
    if (!Walking()) return;
    Show(rightHand, false);
    Show(rightButton, false);
    Show(brakeHand, true);
    Show(brakeButton, true);
}

void TutorialClass::BrakeButtonDown() {
    if (!Walking()) return;
    Show(brakeHand, false);
    Show(brakeButton, false);
    Show(raceHand, true);
    Show(raceButton, true);
}

void TutorialClass::RaceButtonDown() {
    if (!Walking()) return;
    Show(raceHand, false);
    Show(raceButton, false);
}

}  // namespace korveld
