/*
 * Calls a function once, after a delay or when a condition holds. The public methods start a
 * coroutine that waits and then calls; the two conditional ones test first and, if the condition
 * already holds, call before returning to the caller. An empty function is skipped at the moment
 * of the call.
 */
#include "game/util/SequenceExtensions.h"

#include "engine/base/Log.h"

namespace korveld {

KORVELD_COMPONENT(SequenceExtensions);

namespace {
// Shared by the immediate test and the polling loop, so both agree on when the screen counts as
// black.
constexpr float kBlackAlpha = 0.95f;
}  // namespace

void SequenceExtensions::ReturnEventAfterTime(float timeToWait, std::function<void()> functionToCall) {
    StartSequence(AfterGameTime(timeToWait, std::move(functionToCall)));
}

void SequenceExtensions::ReturnEventAfterTime_RealTime(float timeToWait, std::function<void()> functionToCall) {
    StartSequence(AfterRealTime(timeToWait, std::move(functionToCall)));
}

void SequenceExtensions::ReturnEventWhenScreenIsBlack(Image* screenFadeImage, std::function<void()> functionToCall) {
    if (!screenFadeImage) {
        Log::Error("ReturnEventWhenScreenIsBlack needs a fade image; the call is dropped");
        return;
    }
    if (screenFadeImage->color.a >= kBlackAlpha) {
        if (functionToCall) functionToCall();
        return;
    }
    StartSequence(WhenBlack(screenFadeImage, std::move(functionToCall)));
}

void SequenceExtensions::WaitUntilConsentIsTaken(std::function<bool()> consentTaken,
                                                 std::function<void()> functionToCall) {
    if (!consentTaken) {
        Log::Error("WaitUntilConsentIsTaken needs a consent query; the call is dropped");
        return;
    }
    if (consentTaken()) {
        if (functionToCall) functionToCall();
        return;
    }
    StartSequence(WhenConsented(std::move(consentTaken), std::move(functionToCall)));
}

// The parameters are taken by value so that the coroutine keeps its own copies across the wait;
// references could dangle once the caller has returned.
Sequence SequenceExtensions::AfterGameTime(float seconds, std::function<void()> call) {
    co_await Seconds(seconds);
    if (call) call();
}

Sequence SequenceExtensions::AfterRealTime(float seconds, std::function<void()> call) {
    co_await RealSeconds(seconds);
    if (call) call();
}

Sequence SequenceExtensions::WhenBlack(Ref<Image> image, std::function<void()> call) {
    while (true) {
        co_await FixedStep();
        // Checked after each wait and before the colour is read, because the image can be
        // destroyed while this is suspended.
        if (!image) {
            Log::Warning("the fade image went away before the screen was black; the call is dropped");
            co_return;
        }
        if (image->color.a >= kBlackAlpha) break;
    }
    if (call) call();
}

Sequence SequenceExtensions::WhenConsented(std::function<bool()> consentTaken, std::function<void()> call) {
    // Waits before asking, since the caller has just had a false answer.
    do {
        co_await EndOfFrame();
    } while (!consentTaken());
    if (call) call();
}

}  // namespace korveld
