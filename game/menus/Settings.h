// The settings panel: three quality steps (stored "QualityLevel" 1..3, the
// engine index one less), the volume slider ("Sound") and three driving
// control schemes ("Controls" 0 buttons, 1 tilt, 2 steering wheel). Each
// choice is applied and stored at once. The selections the panel makes from
// the store when it first starts are silent; the player's later ones click.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"

namespace korveld {

class Settings : public Component {
public:
    Ref<GameObject> settingsPanel, lowQualityHover, mediumQualityHover, highQualityHover, buttonsHover, tiltHover,
        steeringHover;
    Ref<Slider> soundSlider;
    int qualityLevel = 2;  // 1..3
    bool canPlaySounds = false;

    void Start() override;

    void SetLowQuality();
    void SetMediumQuality();
    void SetHighQuality();
    void DecreaseQuality();
    void IncreaseQuality();
    void SetButtonsControl();
    void SetTiltControl();
    void SetSteeringnsControl();
    void SetSound();
    void Back();

    static void Describe(ComponentType<Settings>& t);

private:
    void ApplyQuality(int step);
    void ApplyControls(int scheme);
};

}  // namespace korveld
