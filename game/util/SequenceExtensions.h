// One-shot delayed and conditional calls, run on this singleton's object: a
// pending call is dropped when that object is deactivated or destroyed.
#pragma once

#include "engine/ui/Image.h"
#include "game/util/Singleton.h"

#include <functional>

namespace korveld {

class SequenceExtensions : public Singleton<SequenceExtensions> {
public:
    // After timeToWait seconds of game time (stands still at time scale 0);
    // never in the calling frame, even with a zero wait.
    void ReturnEventAfterTime(float timeToWait, std::function<void()> functionToCall);
    // After timeToWait seconds of real time, whatever the time scale.
    void ReturnEventAfterTime_RealTime(float timeToWait, std::function<void()> functionToCall);
    // Once the fade image's alpha reaches 0.95: at once when it already has,
    // else tested after every physics step (none runs while paused).
    void ReturnEventWhenScreenIsBlack(Image* screenFadeImage, std::function<void()> functionToCall);
    // Once consentTaken answers true (the ad consent controller's
    // AdConsentController::ConsentTaken): at once when it already does, else
    // tested at the end of every frame, whatever the time scale. The consent
    // is asked for, not looked up here, so util knows nothing of services.
    void WaitUntilConsentIsTaken(std::function<bool()> consentTaken, std::function<void()> functionToCall);

private:
    Sequence AfterGameTime(float seconds, std::function<void()> call);
    Sequence AfterRealTime(float seconds, std::function<void()> call);
    Sequence WhenBlack(Ref<Image> image, std::function<void()> call);
    Sequence WhenConsented(std::function<bool()> consentTaken, std::function<void()> call);
};

}  // namespace korveld
