/*
 * Each Update adds one fixed step to a counter, and at every poll compares reachability with
 * whether the screen is active. It acts only when the two call for a change, so a steady
 * connection or a steady outage does nothing. The screen's active state is thus the memory of the
 * last change. The callback and the on/off switch sit in world services, so the static setters
 * work without an instance.
 */
#include "game/services/ContinuesInternetConnectivityController.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Reachability.h"

namespace korveld {

KORVELD_COMPONENT(ContinuesInternetConnectivityController);

namespace {
struct InterstitialRequest : Service {
    std::function<void(bool, bool)> request;
};
}  // namespace

// Replaces the callback set before; an empty function turns the request off, since Update tests it
// before calling.
void ContinuesInternetConnectivityController::SetInterstitialRequest(std::function<void(bool, bool)> request) {
    WorldService<InterstitialRequest>().request = std::move(request);
}

namespace {
struct WatchSwitch : Service {
    bool watching = true;
};
}  // namespace

void ContinuesInternetConnectivityController::SetWatching(bool watching) {
    WorldService<WatchSwitch>().watching = watching;
}

bool ContinuesInternetConnectivityController::IsInternetAvailable() {
    return Reachability::Current() != NetworkReachability::NotReachable;
}

void ContinuesInternetConnectivityController::PauseTimeScale() {
    lastTimeScale = Time::timeScale();
    // A repeated call keeps the hold already taken; a handle whose freeze state is gone counts as
    // not held.
    if (!hold_.held()) hold_ = TimeFreeze::Current().Hold("no connection");
}

void ContinuesInternetConnectivityController::ResumeTimeScale() { hold_.Release(); }

void ContinuesInternetConnectivityController::Update() {
    // A missing switch service counts as watching. Returning before the counter means time spent
    // switched off does not bring the next poll nearer.
    if (WatchSwitch* w = FindWorldService<WatchSwitch>(); w && !w->watching) return;
    timeCounter += Time::fixedDeltaTime();
    // 250 float steps of 0.02 sum to just under 5: the tolerance keeps the poll on frame 250.
    if (timeCounter + 1e-4f < waitTimeToCheck) return;
    timeCounter = 0;
    const bool reachable = IsInternetAvailable();
    const bool shown = internetConnectivityCanvas && internetConnectivityCanvas->activeSelf();
    if (reachable && shown) {
        Log::Info("the network is back: the game goes on");
        ResumeTimeScale();
        internetConnectivityCanvas->SetActive(false);
        if (InterstitialRequest* r = FindWorldService<InterstitialRequest>(); r && r->request) r->request(true, false);
    } else if (!reachable && !shown && internetConnectivityCanvas) {
        Log::Info("no network: the game waits behind the no-connection screen");
        PauseTimeScale();
        internetConnectivityCanvas->SetActive(true);
    }
}

void ContinuesInternetConnectivityController::OnDestroy() {
    // Ends the freeze as the component goes, even with the screen still up; with nothing held this
    // does nothing.
    hold_.Release();
    Singleton<ContinuesInternetConnectivityController>::OnDestroy();
}

}  // namespace korveld
