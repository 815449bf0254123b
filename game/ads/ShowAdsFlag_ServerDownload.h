// The remote ad settings: at start downloads the publisher's settings
// document, applies the record of this app to the ad policy and then
// releases the start-up ad loads. Until a record has been applied no advert
// is loaded. Retries while nothing has been applied: 5 s after the first
// fetch, then 5, 10, 15 ... s of online game time (the timer stands still
// offline). Nothing is stored: every run downloads again.
//
// A failed fetch, a body that is not the document, a record with a wrong
// type or a delay that is not a whole number is logged with the address or
// the record and field; the editor values stay and the retries go on.
#pragma once

#include "engine/net/WebRequest.h"
#include "game/ads/AdsToShowFlagStruct.h"
#include "game/util/Singleton.h"

#include <string>

namespace korveld {

class ShowAdsFlag_ServerDownload : public Singleton<ShowAdsFlag_ServerDownload> {
public:
    Ref<GameObject> customCrossPromotionalReferenceContainer;  // held only
    std::string serverUrlForLinks;  // the document's address; each request appends the UTC time to it
    bool dataDownloadedFromServerFlag = false;
    bool isStartCalled = false;
    float updateCounter = 5;  // seconds to the next retry
    int attemptCounter = 0;
    AdsToShowFlagStructList adsToShowFlagStructList;
    // Each request's limits (the document is small; a stalled server must not hold a fetch for long).
    float requestTimeoutSeconds = 10;

    static bool IsInternetAvailable();
    static std::string getUTCTime();
    // Starts one fetch now (the first enabling and each retry do).
    void Fetch();

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(ComponentType<ShowAdsFlag_ServerDownload>& t);

private:
    Sequence Apply(AdsToShowFlagStructList list);
    bool firstEnable_ = true;
    std::vector<WebRequest> inFlight_;
};

}  // namespace korveld
