// Stand-in for the AdMob SDK's process-wide parts in one world: start-up with
// a completion that carries the adapters' states, the request configuration,
// where ad events are raised, the app-state notifier and the consent (UMP)
// information. Formats load through AdSdkRuntime with AdNetwork::AdMob.
#pragma once

#include "engine/core/World.h"
#include "engine/sdk/AdSdkRuntime.h"
#include "engine/sdk/SdkEvent.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korveld {

enum class AppState { Background = 0, Foreground = 1 };

struct AdMobInitializationStatus {
    std::map<std::string, std::string> adapterStates;  // adapter name -> "Ready" / "NotReady"
};

class MobileAdsSdk : public Service {
public:
    // Raised on the main thread when the app goes to the background or comes back.
    SdkEvent<AppState> AppStateChanged;

    void SetiOSAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    void SetRaiseAdEventsOnMainThread(bool onMain) { Runtime().SetEventsOnMainThread(AdNetwork::AdMob, onMain); }
    void SetRequestConfiguration(std::vector<std::string> testDeviceIds) { testDeviceIds_ = std::move(testDeviceIds); }
    const std::vector<std::string>& testDeviceIds() const { return testDeviceIds_; }

    // The completion runs on the worker thread with the status, or with none when start-up failed.
    void Initialize(std::function<void(std::optional<AdMobInitializationStatus>)> done);

    // The UMP service: "Unknown", "Required", "NotRequired" or "Obtained".
    std::string ConsentStatus() { return Runtime().ConsentStatus(); }
    // Updates the consent information and shows the form when it is
    // required; the completion runs on the worker with an error text, or "".
    void GatherConsent(std::function<void(std::string error)> done) { Runtime().UpdateConsent(std::move(done)); }

    // The app's lifecycle as the notifier sees it (main thread).
    void NotifyAppState(AppState state) { AppStateChanged.Invoke(state); }

    static AdSdkRuntime& Runtime() { return WorldService<AdSdkRuntime>(); }

private:
    bool pauseOnBackground_ = false;
    std::vector<std::string> testDeviceIds_;
};

}  // namespace korveld
