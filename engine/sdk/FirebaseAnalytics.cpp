/*
 * Keeps the consent settings and logged events of the current world in one service state.
 * SetConsent updates the value per type and also stores the call as it was made. LogEvent stamps
 * each event with the analytics consent of that moment, writes it to the log and the event store,
 * then adds it to the recent events that SentEvents returns.
 */
#include "engine/sdk/FirebaseAnalytics.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/FirebaseApp.h"
#include "engine/sdk/RecentRecords.h"
#include "engine/sdk/ServiceEventLog.h"

#include <map>
#include <stdexcept>

namespace korveld {
namespace {

struct FirebaseState : Service {
    std::map<ConsentType, ConsentStatusValue> consent;
    std::vector<std::vector<std::pair<ConsentType, ConsentStatusValue>>> calls;
    RecentRecords<FirebaseEvent> events;
};
FirebaseState& TheFirebase() { return WorldService<FirebaseState>(); }

}  // namespace

const char* ToString(ConsentType type) {
    switch (type) {
        case ConsentType::AdUserData: return "ad_user_data";
        case ConsentType::AnalyticsStorage: return "analytics_storage";
        case ConsentType::AdPersonalization: return "ad_personalization";
        case ConsentType::AdStorage: return "ad_storage";
    }
    return "unknown";
}

void FirebaseAnalytics::SetConsent(const std::vector<std::pair<ConsentType, ConsentStatusValue>>& consent) {
    FirebaseState& s = TheFirebase();
    s.calls.push_back(consent);
    nlohmann::json record = nlohmann::json::object();
    for (auto& [type, status] : consent) {
        // A repeated type overwrites itself: AdStorage granted and then denied in one call ends as
        // denied in both the map and the record, while the stored call keeps both pairs.
        s.consent[type] = status;
        record[ToString(type)] = status == ConsentStatusValue::Granted ? "granted" : "denied";
    }
    RecordServiceEvent("Firebase", "set_consent", record);
}

std::vector<std::vector<std::pair<ConsentType, ConsentStatusValue>>> FirebaseAnalytics::ConsentCalls() {
    return TheFirebase().calls;
}

bool FirebaseAnalytics::IsGranted(ConsentType type) {
    auto it = TheFirebase().consent.find(type);
    // A type that was never set counts as granted.
    return it == TheFirebase().consent.end() || it->second == ConsentStatusValue::Granted;
}

void FirebaseAnalytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
    // Thrown before anything is written, so a refused event reaches neither the log, the store nor
    // the count.
    if (FirebaseApp::settings().logEventThrows)
        throw std::runtime_error("Firebase Analytics refused the event " + name + " (configured to fail)");
    // Consent is noted on the event, not used as a filter: with analytics storage denied the event
    // is still recorded and kept.
    FirebaseEvent e{name, parameters, IsGranted(ConsentType::AnalyticsStorage)};
    nlohmann::json record = nlohmann::json::object();
    // The visit keeps the parameter's own type, so an integer 3 is written as 3 and a text "3" as
    // "3". When two parameters share a name, the record holds the later value and the event holds
    // both.
    for (const FirebaseParameter& p : parameters) std::visit([&](const auto& v) { record[p.name] = v; }, p.value);
    Log::Info("Firebase: " + name + (parameters.empty() ? "" : std::string(" ").append(record.dump())));
    RecordServiceEvent("Firebase", name, record);
    TheFirebase().events.Add(std::move(e));
}

std::vector<FirebaseEvent> FirebaseAnalytics::SentEvents() { return TheFirebase().events.InOrder(); }
uint64_t FirebaseAnalytics::SentEventCount() { return TheFirebase().events.count(); }

}  // namespace korveld
