// Stand-in for the GameAnalytics service of the current world: it keeps the
// most recent events it is given (kKeptEventCount of them), in order, and
// counts them all, so tests and the headless runner can read what would have
// been sent while a long run stays in bounded memory; each is also written to
// the log and the event store. Events sent before Initialize are refused with
// a warning, as the service itself does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace korveld {

enum class GATrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4 };
enum class GAAdType {
    Undefined = 0,
    Video = 1,
    RewardedVideo = 2,
    Playable = 3,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6
};
enum class GAResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };

struct GAEvent {
    enum class Kind { Progression, Design, Ad, Resource } kind = Kind::Design;
    GAProgressionStatus status = GAProgressionStatus::Undefined;
    std::vector<std::string> progression;  // up to three levels
    std::string name;                      // design events
    bool hasValue = false;
    float value = 0;
    std::map<std::string, nlohmann::json> fields;  // custom fields: texts and numbers
    // ad events: action, type, network and placement; resource events: flow,
    // currency, amount, item type and item id (kept in fields).
};

class GameAnalyticsService {
public:
    static void Initialize();
    static bool IsInitialized();
    // Asks the player (iOS); the answer arrives through the main-thread queue
    // during the next frame. The stand-in answers SetTrackingAnswer's value.
    static void RequestTrackingAuthorization(std::function<void(GATrackingAuthorization)> listener);
    static int trackingRequests();
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& p1, const std::string& p2,
                                    const std::string& p3);
    static void NewDesignEvent(const std::string& name);
    static void NewDesignEvent(const std::string& name, float value);
    static void NewDesignEvent(const std::string& name, const std::map<std::string, nlohmann::json>& fields);
    static void NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                           const std::string& adPlacement);
    static void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);

    // [SECTION] the stand-in's configuration
    static void SetTrackingAnswer(GATrackingAuthorization answer);
    // Every event call raises std::runtime_error, as a broken SDK would.
    static void SetFailEvents(bool fail);

    // How many of the most recent events are kept for SentEvents, unless the
    // world sets another bound (engine/core/RecordBound.h).
    static constexpr size_t kKeptEventCount = 1000;

    // The most recent events accepted, at most the bound, oldest first.
    static std::vector<GAEvent> SentEvents();
    // Every event accepted since the world began, the ones no longer kept included.
    static uint64_t SentEventCount();
};

}  // namespace korveld
