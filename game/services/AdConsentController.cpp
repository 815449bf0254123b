/*
 * Gathers ad consent and reports the outcome through a callback. GatherConsent records the request
 * at once and queues the rest, which settles status, the value that CanRequestAds reads.
 */
#include "game/services/AdConsentController.h"

#include "engine/base/MainThreadDispatcher.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(AdConsentController);

void AdConsentController::Describe(ComponentType<AdConsentController>& t) {
    t.Field("status", &AdConsentController::status)
        .Field("consentRequired", &AdConsentController::consentRequired)
        .Field("formAnswer", &AdConsentController::formAnswer)
        .Field("updateFailure", &AdConsentController::updateFailure);
}

void AdConsentController::GatherConsent(const std::vector<std::string>& testDeviceIds,
                                        std::function<void(std::string)> onComplete) {
    DebugExtensions::Log("Gathering consent.");
    lastRequest_ = Request{false, testDeviceIds};
    // A handle instead of a bare this, so the queued work can tell that the controller has been
    // destroyed. The caller still gets an answer then.
    Ref<AdConsentController> self(this);
    // The update, and the form when it is needed, answer in a later frame.
    MainThreadDispatcher::Enqueue([self, onComplete = std::move(onComplete)] {
        if (!self) {
            if (onComplete) onComplete("the consent controller was destroyed while gathering consent");
            return;
        }
        // A failed update leaves status as it was, so consent obtained earlier still counts.
        if (!self->updateFailure.empty()) {
            if (onComplete) onComplete(self->updateFailure);
            return;
        }
        if (!self->consentRequired) {
            // Consent already obtained is not downgraded, even when the region does not ask for
            // it.
            if (self->status != ConsentStatus::Obtained) self->status = ConsentStatus::NotRequired;
        } else if (self->status != ConsentStatus::Obtained) {
            self->status = ConsentStatus::Required;
            self->formShown_ = true;
            self->status = self->formAnswer;
        }
        // An empty text means that the gathering went through, not that ads are allowed: a
        // formAnswer of Required also ends here, with CanRequestAds false.
        if (onComplete) onComplete("");
    });
}

}  // namespace korveld
