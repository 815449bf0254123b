// The on-screen tutorial's controls and pointing hands, held by the level
// controller, which walks the hints from left to right to brake to race.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/FieldIO.h"
#include "engine/vehicle/TouchButton.h"

namespace korveld {

struct TutorialClass {
    Ref<GameObject> tutorialPanel;
    Ref<TouchButton> raceButton, brakeButton;  // the pedal buttons of the touch controls
    Ref<GameObject> leftButton, rightButton, raceHand, brakeHand, leftHand, rightHand;

    static void Describe(StructType<TutorialClass>& t) {
        t.Field("tutorialPanel", &TutorialClass::tutorialPanel)
            .Field("raceButton", &TutorialClass::raceButton)
            .Field("brakeButton", &TutorialClass::brakeButton)
            .Field("leftButton", &TutorialClass::leftButton)
            .Field("rightButton", &TutorialClass::rightButton)
            .Field("raceHand", &TutorialClass::raceHand)
            .Field("brakeHand", &TutorialClass::brakeHand)
            .Field("leftHand", &TutorialClass::leftHand)
            .Field("rightHand", &TutorialClass::rightHand);
    }
};

}  // namespace korveld
