// The on-screen tutorial's controls and pointing hands, held by the level
// controller, and the hint walk they follow: left, then right, then brake,
// then race. Each press hides its own hand and button and shows the next pair.
#pragma once

#include "engine/core/FieldIO.h"
#include "engine/core/GameObject.h"
#include "engine/vehicle/TouchButton.h"

namespace korveld {

struct TutorialClass {
    Ref<GameObject> tutorialPanel;
    Ref<TouchButton> raceButton, brakeButton;  // the pedal buttons of the touch controls
    Ref<GameObject> leftButton, rightButton, raceHand, brakeHand, leftHand, rightHand;

    void LeftButtonClick();   // on to the right hint
    void RightButtonClick();  // on to the brake hint
    void BrakeButtonDown();   // on to the race hint
    void RaceButtonDown();    // the walk ends
    // Whether the hints are on screen (always, for a tutorial with no panel).
    bool Walking() const;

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
