// A second Firebase revenue reporter that nothing in the game calls: the
// shown-ad and the two paid-impression reports, gated by sendAnalytics only
// (no network or readiness test, Firebase alone), and a declaration of
// remote-configuration records that nothing fetches. AdMob totals go through
// the same RevenueAccumulator as AdsAnalyticsController's. When the app is
// paused or resumed it tells the LevelPlay SDK.
#pragma once

#include "engine/base/Event.h"
#include "game/analytics/AdRevenueReports.h"
#include "game/util/Singleton.h"

#include <string>
#include <vector>

namespace korveld {

enum class DataType { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };
KORVELD_ENUM_NAMES(DataType, {DataType::NUMBER, "NUMBER"}, {DataType::STRING, "STRING"}, {DataType::BOOLEAN, "BOOLEAN"},
                   {DataType::JSON, "JSON"})

struct FirebaseRemoteData;
using RemoteEvent = Event<FirebaseRemoteData&>;

// One remote-configuration value.
struct FirebaseRemoteData {
    std::string name;
    DataType type = DataType::NUMBER;
    int DefaultValue_Number = 0;
    std::string DefaultValue_String;
    bool DefaultValue_Boolean = false;
    std::string DefaultValue_Json;
    std::shared_ptr<RemoteEvent> onFetched = std::make_shared<RemoteEvent>();

    static void Describe(StructType<FirebaseRemoteData>& t) {
        t.Field("name", &FirebaseRemoteData::name)
            .Field("type", &FirebaseRemoteData::type)
            .Field("DefaultValue_Number", &FirebaseRemoteData::DefaultValue_Number)
            .Field("DefaultValue_String", &FirebaseRemoteData::DefaultValue_String)
            .Field("DefaultValue_Boolean", &FirebaseRemoteData::DefaultValue_Boolean)
            .Field("DefaultValue_Json", &FirebaseRemoteData::DefaultValue_Json);
    }
};

class QuarnAnalysisManager : public Singleton<QuarnAnalysisManager> {
public:
    bool sendAnalytics = true;
    std::vector<FirebaseRemoteData> remote_Data;
    FirebaseRemoteData remote_adsSettings, remote_LowEndDevices;
    Event<> OnFirebaseInitialized, OnRemoteConfigInitialized;

    void AdAnalysis(const std::string& eventName);
    void PaidAdAnalytics(const LevelPlayImpression& impression);
    void PaidAdAnalytics(const std::string& adString, const AdMobResponseInfo* responseInfo,
                         const AdMobPaidValue* adValue);

    void OnApplicationPause(bool paused) override;

    static void Describe(ComponentType<QuarnAnalysisManager>& t) {
        t.Field("sendAnalytics", &QuarnAnalysisManager::sendAnalytics)
            .Field("remote_Data", &QuarnAnalysisManager::remote_Data)
            .Field("remote_adsSettings", &QuarnAnalysisManager::remote_adsSettings)
            .Field("remote_LowEndDevices", &QuarnAnalysisManager::remote_LowEndDevices);
    }
};

}  // namespace korveld
