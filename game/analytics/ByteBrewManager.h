// Custom and ad events to ByteBrew. The service starts when the manager
// starts, with the ids and keys of its settings (editor values; the keys are
// credentials and are never logged).
#pragma once

#include "engine/sdk/ByteBrewService.h"
#include "game/util/Singleton.h"

#include <map>
#include <string>

namespace korveld {

// What the ByteBrew service reads at initialisation.
struct ByteBrewSettings {
    bool iosEnabled = false;
    std::string iosGameID, iosSDKKey;
    bool androidEnabled = true;
    std::string androidGameID, androidSDKKey;
    bool webEnabled = false;
    std::string webGameID, webSDKKey;

    static void Describe(StructType<ByteBrewSettings>& t) {
        t.Field("iosEnabled", &ByteBrewSettings::iosEnabled)
            .Field("iosGameID", &ByteBrewSettings::iosGameID)
            .Field("iosSDKKey", &ByteBrewSettings::iosSDKKey)
            .Field("androidEnabled", &ByteBrewSettings::androidEnabled)
            .Field("androidGameID", &ByteBrewSettings::androidGameID)
            .Field("androidSDKKey", &ByteBrewSettings::androidSDKKey)
            .Field("webEnabled", &ByteBrewSettings::webEnabled)
            .Field("webGameID", &ByteBrewSettings::webGameID)
            .Field("webSDKKey", &ByteBrewSettings::webSDKKey);
    }
};

enum class AdNetworkProviderByteBrew { Admob = 0, Max = 1 };
KORVELD_ENUM_NAMES(AdNetworkProviderByteBrew, {AdNetworkProviderByteBrew::Admob, "Admob"},
                   {AdNetworkProviderByteBrew::Max, "Max"})

class ByteBrewManager : public Singleton<ByteBrewManager> {
public:
    ByteBrewSettings settings;

    void Start() override;

    void SendCustomEvent(const std::string& eventName, const std::map<std::string, std::string>& eventParameters);
    void SendCustomEvent(const std::string& eventName);
    void TrackAdImpression(ByteBrewAdType adType, AdNetworkProviderByteBrew adNetworkProviderByteBrew,
                           const std::string& unitId, double revenue, const std::string& adLocationString);

    static void Describe(ComponentType<ByteBrewManager>& t) { t.Field("settings", &ByteBrewManager::settings); }
};

}  // namespace korveld
