// Stand-in for Firebase Analytics: consent settings and events with typed
// parameters. Keeps the most recent events (RecentRecords) and hands each to
// the event store. When configured to (FirebaseSettings::logEventThrows),
// LogEvent raises std::runtime_error, as a broken SDK would.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korveld {

enum class ConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class ConsentStatusValue { Granted, Denied };
const char* ToString(ConsentType type);

struct FirebaseParameter {
    std::string name;
    std::variant<std::string, double, int64_t> value;
};

struct FirebaseEvent {
    std::string name;
    std::vector<FirebaseParameter> parameters;
    bool analyticsStorageGranted = true;  // the consent in force when it was logged
};

class FirebaseAnalytics {
public:
    // Applied in the order given; a later setting of a type replaces an earlier one.
    static void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatusValue>>& consent);
    // Every SetConsent call so far, in order.
    static std::vector<std::vector<std::pair<ConsentType, ConsentStatusValue>>> ConsentCalls();
    static bool IsGranted(ConsentType type);

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters);

    static std::vector<FirebaseEvent> SentEvents();
    static uint64_t SentEventCount();
};

}  // namespace korveld
