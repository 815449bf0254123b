/*
 * Fetches the remote ad settings and applies the records meant for this application to the ad
 * policy, which releases the start-up loads. OnEnable makes the first attempt, and Update repeats
 * it with growing waits until dataDownloadedFromServerFlag is set. The callback in Fetch parses
 * the body and starts Apply, which works through the records over several frames. A failed fetch
 * or an unreadable document leaves the flag unset, so Update tries again.
 */
#include "game/ads/ShowAdsFlag_ServerDownload.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceClock.h"
#include "game/ads/AdDecisionLog.h"
#include "game/ads/AdsReachability.h"
#include "game/ads/ShowAdsController.h"
#include "game/util/DebugExtensions.h"

#include <algorithm>

namespace korveld {

KORVELD_COMPONENT(ShowAdsFlag_ServerDownload);

bool ShowAdsFlag_ServerDownload::IsInternetAvailable() { return AdsReachability::Online(); }

std::string ShowAdsFlag_ServerDownload::getUTCTime() {
    return std::to_string(static_cast<int32_t>(DeviceClock::NowUnixSeconds()));
}

void ShowAdsFlag_ServerDownload::OnEnable() {
    // A copy brought by a later scene removes itself at creation and fetches nothing.
    if (!firstEnable_ || Instance() != this) return;
    firstEnable_ = false;
    // Settings already applied before the first enabling (carried by the scene) need no fetch.
    if (!dataDownloadedFromServerFlag) Fetch();
    // Set even when Fetch returned at once for lack of a network, because Update makes no attempt
    // until this is true.
    isStartCalled = true;
}

void ShowAdsFlag_ServerDownload::Fetch() {
    if (!IsInternetAvailable()) return;  // the retry timer fetches once the network is back
    if (serverUrlForLinks.empty()) {
        Log::Error("ShowAdsFlag_ServerDownload: serverUrlForLinks is empty; the editor's ad settings stay");
        return;
    }
    // The seconds are appended without a separator, so serverUrlForLinks must end where the number
    // belongs. Fetches in different seconds have different addresses.
    const std::string url = serverUrlForLinks + getUTCTime();
    WebRequestSettings settings = WebClient::Default().Defaults();
    // Connecting gets at most 10 s of the whole limit: a timeout of 30 gives 10000 ms to connect
    // and 30000 ms in total, a timeout of 5 gives 5000 ms for both.
    settings.connectTimeoutMs = static_cast<long>(std::min(requestTimeoutSeconds, 10.0f) * 1000);
    settings.timeoutMs = static_cast<long>(requestTimeoutSeconds * 1000);
    settings.maxBodyBytes = 1024 * 1024;
    AdDecisionLog::Of().Event("remote ad settings: fetch " + url);
    // The result arrives later, so the callback tests this reference and drops the result if the
    // component is gone.
    Ref<ShowAdsFlag_ServerDownload> self = this;
    // A retry can start while an older request is still running, hence a list; finished entries
    // are removed here so that it does not grow with each attempt.
    std::erase_if(inFlight_, [](const WebRequest& r) { return r.Finished(); });
    inFlight_.push_back(WebClient::Default().Get(url, settings, [self, url](WebResult result) {
        if (!self) return;
        if (result.result != WebResult::Success) {
            DebugExtensions::Log("remote ad settings: " + result.error);
            Log::Warning("remote ad settings not fetched (" + result.error +
                         "); the editor's ad settings stay and the fetch is retried");
            AdDecisionLog::Of().Event("remote ad settings: fetch failed: " + result.error);
            return;
        }
        ParsedAdSettings parsed = ParseAdsToShowFlagStructList(result.body, url);
        // Skipped records are reported one by one and do not stop the rest of the list from being
        // applied.
        for (const std::string& skipped : parsed.skipped) Log::Error(skipped);
        if (!parsed.list) {
            Log::Error(parsed.error + "; the editor's ad settings stay and the fetch is retried");
            AdDecisionLog::Of().Event("remote ad settings: bad document");
            return;
        }
        // Copied first, because the next line moves the list away.
        self->adsToShowFlagStructList = *parsed.list;
        self->StartSequence(self->Apply(std::move(*parsed.list)));
    }));
}

// The list is taken by value because the sequence outlives the callback that starts it: a
// reference would dangle after the first co_await.
Sequence ShowAdsFlag_ServerDownload::Apply(AdsToShowFlagStructList list) {
    const std::string identifier = Application::identifier();
    const std::string versionName = Application::version();
    for (size_t i = 0; i < list.AdIds.size(); ++i) {
        // At most six records a frame, the first one at the end of this frame.
        if (i % 6 == 0) co_await EndOfFrame();
        const AdsToShowFlagStruct& record = list.AdIds[i];
        // The loop does not stop at a match, so a later record for the same application is applied
        // on top of an earlier one.
        if (record.BundleId != identifier) continue;
        ShowAdsController* policy = ShowAdsController::Instance();
        if (!policy) {
            Log::Error("remote ad settings: no ShowAdsController in the scenes to apply them to");
            co_return;
        }
        std::string error;
        if (!ApplyAdsToShowFlagStruct(record, i, versionName, *policy, error)) {
            Log::Error(error);
            AdDecisionLog::Of().Event("remote ad settings: " + error);
            // A record that cannot be applied ends the sequence, and the records after it are not
            // looked at.
            co_return;
        }
        // Must come before InitialAdsCallForAllNetworks, which checks this flag through
        // RemoteSettingsApplied and would otherwise return without loading.
        dataDownloadedFromServerFlag = true;
        AdDecisionLog::Of().Event("remote ad settings: record " + std::to_string(i) + " applied");
        policy->InitialAdsCallForAllNetworks();
    }
    adsToShowFlagStructList.AdIds.clear();
}

void ShowAdsFlag_ServerDownload::Update() {
    if (Instance() != this || dataDownloadedFromServerFlag || !isStartCalled || !IsInternetAvailable()) return;
    // Reached only while online, so the wait stands still during an outage and resumes when the
    // network is back.
    updateCounter = std::max(0.0f, updateCounter - Time::deltaTime());
    if (updateCounter > 0) return;
    ++attemptCounter;
    Fetch();
    isStartCalled = true;
    // The wait grows by 5 s with each attempt: after the third it is 15 s.
    updateCounter = attemptCounter * 5.0f;
}

void ShowAdsFlag_ServerDownload::OnDestroy() {
    Singleton<ShowAdsFlag_ServerDownload>::OnDestroy();
    // Requests still under way are stopped with the component, since nobody is left to take their
    // results.
    for (WebRequest& request : inFlight_) request.Abort();
    inFlight_.clear();
}

// Fetch started as an operation does not look at dataDownloadedFromServerFlag, so it also fetches
// again after settings were applied.
void ShowAdsFlag_ServerDownload::Describe(ComponentType<ShowAdsFlag_ServerDownload>& t) {
    t.Field("customCrossPromotionalReferenceContainer",
            &ShowAdsFlag_ServerDownload::customCrossPromotionalReferenceContainer)
        .Field("serverUrlForLinks", &ShowAdsFlag_ServerDownload::serverUrlForLinks)
        .Field("requestTimeoutSeconds", &ShowAdsFlag_ServerDownload::requestTimeoutSeconds)
        .Operation("Fetch", &ShowAdsFlag_ServerDownload::Fetch);
}

}  // namespace korveld
