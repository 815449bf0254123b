/*
 * Forwards custom events and ad impressions to ByteBrewService, after Start has initialised it
 * with the id and key of the running platform. The send methods keep no state and do not check
 * whether Start has run, so a caller has to send after this manager has started.
 */
#include "game/analytics/ByteBrewManager.h"

#include "engine/platform/Application.h"

namespace korveld {

KORVELD_COMPONENT(ByteBrewManager);

void ByteBrewManager::Start() {
    // The platform's ids; the desktop build reports as the Android one, whose content it is.
    switch (Application::platform()) {
        case RuntimePlatform::IPhonePlayer:
            ByteBrewService::InitializeByteBrew(settings.iosGameID, settings.iosSDKKey);
            break;
        default: ByteBrewService::InitializeByteBrew(settings.androidGameID, settings.androidSDKKey); break;
    }
}

void ByteBrewManager::SendCustomEvent(const std::string& eventName,
                                      const std::map<std::string, std::string>& eventParameters) {
    ByteBrewService::NewCustomEvent(eventName, eventParameters);
}

void ByteBrewManager::SendCustomEvent(const std::string& eventName) { ByteBrewService::NewCustomEvent(eventName); }

void ByteBrewManager::TrackAdImpression(ByteBrewAdType adType, AdNetworkProviderByteBrew provider,
                                        const std::string& unitId, double revenue,
                                        const std::string& adLocationString) {
    // A provider other than Max is sent as "Admob". The service takes the location before the
    // revenue, the reverse of this method's own parameter order.
    const char* providerName = provider == AdNetworkProviderByteBrew::Max ? "Max" : "Admob";
    ByteBrewService::TrackAdEvent(adType, providerName, unitId, adLocationString, revenue);
}

}  // namespace korveld
