// The ad consent controller: whether the ad networks' consent service allows
// ad requests (consent obtained or not required), and the gathering of that
// consent: update the consent information (under-age tag off, the ad
// adapter's test devices), show the consent form when the service requires
// it, then call back with an error text, or an empty one on success.
//
// The consent service here is a stand-in configured by the editor values
// below (whether the player's region requires consent, what the player
// answers on the form, a failure of the update). Its answers arrive through
// the main-thread queue in a later frame, as the network's own do.
#pragma once

#include "game/util/Singleton.h"

#include <functional>
#include <string>
#include <vector>

namespace korveld {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
KORVELD_ENUM_NAMES(ConsentStatus, {ConsentStatus::Unknown, "Unknown"}, {ConsentStatus::Required, "Required"},
                   {ConsentStatus::NotRequired, "NotRequired"}, {ConsentStatus::Obtained, "Obtained"})

class AdConsentController : public Singleton<AdConsentController> {
public:
    ConsentStatus status = ConsentStatus::Unknown;
    // The consent service stand-in.
    bool consentRequired = false;                        // the player's region asks for consent
    ConsentStatus formAnswer = ConsentStatus::Obtained;  // the status after the player answers the form
    std::string updateFailure;                           // non-empty: the update fails with this text

    bool CanRequestAds() const { return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired; }
    void SetStatus(ConsentStatus s) { status = s; }

    struct Request {
        bool tagForUnderAgeOfConsent = false;
        std::vector<std::string> testDeviceIds;
    };
    // The last request the service was given (for tests and the log).
    const Request& lastRequest() const { return lastRequest_; }
    bool formShown() const { return formShown_; }

    // Gathers consent; onComplete gets "" on success or the error text. Called
    // once per gathering, on the main thread, in a later frame.
    void GatherConsent(const std::vector<std::string>& testDeviceIds, std::function<void(std::string)> onComplete);
    void GatherConsent(std::function<void(std::string)> onComplete) { GatherConsent({}, std::move(onComplete)); }

    // Whether the live controller allows ad requests; false while there is
    // none. The query handed to SequenceExtensions::WaitUntilConsentIsTaken.
    static bool ConsentTaken() {
        AdConsentController* consent = Instance();
        return consent && consent->CanRequestAds();
    }

    static void Describe(ComponentType<AdConsentController>& t);

private:
    Request lastRequest_;
    bool formShown_ = false;
};

}  // namespace korveld
