// Development aid: W/S/A/D and the arrow keys press the touch controls'
// race, brake, left and right buttons.
#pragma once

#include "engine/core/Registry.h"
#include "engine/vehicle/TouchButton.h"

namespace korveld {

class KeyboardDriveButtons : public Component {
public:
    Ref<TouchButton> raceButton, brakeButton, leftButton, rightButton, gearButton;
    void Update() override;
    static void Describe(ComponentType<KeyboardDriveButtons>& t) {
        t.Field("raceButton", &KeyboardDriveButtons::raceButton)
            .Field("brakeButton", &KeyboardDriveButtons::brakeButton)
            .Field("leftButton", &KeyboardDriveButtons::leftButton)
            .Field("rightButton", &KeyboardDriveButtons::rightButton)
            .Field("gearButton", &KeyboardDriveButtons::gearButton);
    }
};

}  // namespace korveld
