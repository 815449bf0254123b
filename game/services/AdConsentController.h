// The ad consent controller: whether the ad networks' consent service allows
// ad requests (consent obtained or not required). The consent flow that
// gathers it and the networks that wait on it build on this.
#pragma once

#include "game/util/Singleton.h"

namespace korveld {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
KORVELD_ENUM_NAMES(ConsentStatus, {ConsentStatus::Unknown, "Unknown"}, {ConsentStatus::Required, "Required"},
                   {ConsentStatus::NotRequired, "NotRequired"}, {ConsentStatus::Obtained, "Obtained"})

class AdConsentController : public Singleton<AdConsentController> {
public:
    bool CanRequestAds() const { return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired; }
    ConsentStatus status = ConsentStatus::Unknown;
    void SetStatus(ConsentStatus s) { status = s; }

    // Whether the live controller allows ad requests; false while there is
    // none. The query handed to SequenceExtensions::WaitUntilConsentIsTaken.
    static bool ConsentTaken() {
        AdConsentController* consent = Instance();
        return consent && consent->CanRequestAds();
    }

    static void Describe(ComponentType<AdConsentController>& t) { t.Field("status", &AdConsentController::status); }
};

}  // namespace korveld
