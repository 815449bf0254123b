/*
 * Applies the player's quality, control scheme and volume choices and writes them to the
 * preferences. The public quality and control operations funnel into ApplyQuality and
 * ApplyControls, which switch the highlights, store the choice and pass it to the engine side.
 * Start sends the stored choices through the same two functions while canPlaySounds is still
 * false, then sets the flag so that later calls click. SetSound works apart from these, taking its
 * value straight from the slider.
 */
#include "game/menus/Settings.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Prefs.h"
#include "engine/core/Shown.h"
#include "engine/core/World.h"
#include "engine/vehicle/MobileControls.h"
#include "game/data/PlayerDataKeys.h"
#include "game/menus/MenuSound.h"
#include "game/menus/QualityIndex.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(Settings);

void Settings::Describe(ComponentType<Settings>& t) {
    t.Field("settingsPanel", &Settings::settingsPanel)
        .Field("lowQualityHover", &Settings::lowQualityHover)
        .Field("mediumQualityHover", &Settings::mediumQualityHover)
        .Field("highQualityHover", &Settings::highQualityHover)
        .Field("buttonsHover", &Settings::buttonsHover)
        .Field("tiltHover", &Settings::tiltHover)
        .Field("steeringHover", &Settings::steeringHover)
        .Field("soundSlider", &Settings::soundSlider)
        .Operation("SetLowQuality", &Settings::SetLowQuality)
        .Operation("SetMediumQuality", &Settings::SetMediumQuality)
        .Operation("SetHighQuality", &Settings::SetHighQuality)
        .Operation("DecreaseQuality", &Settings::DecreaseQuality)
        .Operation("IncreaseQuality", &Settings::IncreaseQuality)
        .Operation("SetButtonsControl", &Settings::SetButtonsControl)
        .Operation("SetTiltControl", &Settings::SetTiltControl)
        .Operation("SetSteeringnsControl", &Settings::SetSteeringnsControl)
        .Operation("SetSound", &Settings::SetSound)
        .Operation("Back", &Settings::Back);
}


void Settings::Start() {
    // With nothing stored, the panel starts at the middle step, 2.
    qualityLevel = Prefs().GetInt(keys::QualityLevel.name, 2);
    // A stored level outside the range is not applied, so the highlights, the store and the engine
    // quality stay as they were.
    if (qualityLevel >= kLowQualityStep && qualityLevel <= kHighQualityStep) ApplyQuality(qualityLevel);
    // The slider is placed without its change notification, so restoring it does not count as a
    // move by the player.
    if (soundSlider) soundSlider->SetValueWithoutNotify(Prefs().GetFloat(keys::Sound.name, 0.0f));
    const int controls = Prefs().GetInt(keys::Controls.name, 0);
    // A stored value other than 0 or 1 selects the steering wheel, and ApplyControls then writes
    // that scheme back over the odd value.
    ApplyControls(controls == 1   ? MobileControls::Tilt
                  : controls == 0 ? MobileControls::Buttons
                                  : MobileControls::SteeringWheel);
    // This has to follow both Apply calls above, or opening the menu would play clicks.
    canPlaySounds = true;
}

void Settings::ApplyQuality(int step) {
    qualityLevel = step;
    if (canPlaySounds) MenuSound::Click();
    Show(lowQualityHover, step == 1);
    Show(mediumQualityHover, step == 2);
    Show(highQualityHover, step == 3);
    keys::QualityLevel.Set(Prefs(), step);
    ApplyStoredQualityStep(step);
}

void Settings::ApplyControls(int scheme) {
    if (canPlaySounds) MenuSound::Click();
    Show(buttonsHover, scheme == MobileControls::Buttons);
    Show(tiltHover, scheme == MobileControls::Tilt);
    Show(steeringHover, scheme == MobileControls::SteeringWheel);
    MobileControls::SetMobileController(scheme);
    keys::Controls.Set(Prefs(), scheme);
}

void Settings::SetLowQuality() { ApplyQuality(1); }
void Settings::SetMediumQuality() { ApplyQuality(2); }
void Settings::SetHighQuality() { ApplyQuality(3); }
// The clamp keeps the step in range: at step 1, max(1, 0) gives 1 again, which still clicks and
// rewrites the same value.
void Settings::DecreaseQuality() { ApplyQuality(std::max(kLowQualityStep, qualityLevel - 1)); }
void Settings::IncreaseQuality() { ApplyQuality(std::min(kHighQualityStep, qualityLevel + 1)); }
void Settings::SetButtonsControl() { ApplyControls(MobileControls::Buttons); }
void Settings::SetTiltControl() { ApplyControls(MobileControls::Tilt); }
void Settings::SetSteeringnsControl() { ApplyControls(MobileControls::SteeringWheel); }

void Settings::SetSound() {
    // Without a slider there is no value to take, so neither the store nor the listener is
    // touched.
    if (!soundSlider) return;
    keys::Sound.Set(Prefs(), soundSlider->value());
    AudioListener::SetVolume(soundSlider->value());
}

void Settings::Back() { Show(settingsPanel, false); }

}  // namespace korveld
