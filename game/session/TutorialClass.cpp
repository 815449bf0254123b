#include "game/session/TutorialClass.h"

namespace korveld {

namespace {
void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
void Show(const Ref<TouchButton>& b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}
}  // namespace

void TutorialClass::LeftButtonClick() {
    Show(leftHand, false);
    Show(leftButton, false);
    Show(rightHand, true);
    Show(rightButton, true);
}

void TutorialClass::RightButtonClick() {
    Show(rightHand, false);
    Show(rightButton, false);
    Show(brakeHand, true);
    Show(brakeButton, true);
}

void TutorialClass::BrakeButtonDown() {
    Show(brakeHand, false);
    Show(brakeButton, false);
    Show(raceHand, true);
    Show(raceButton, true);
}

void TutorialClass::RaceButtonDown() {
    Show(raceHand, false);
    Show(raceButton, false);
}

}  // namespace korveld
