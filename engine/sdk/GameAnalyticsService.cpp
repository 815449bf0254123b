/*
 * Builds one event per public call and passes it to Add, which decides its fate. Add throws when
 * set to fail, drops the event with a warning before Initialize, and otherwise writes it to the
 * event store, the recent events and the log. Tracking authorization is separate: its answer goes
 * through the world's action queue and does not gate events. All state belongs to the current
 * world.
 */
#include "engine/sdk/GameAnalyticsService.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/World.h"
#include "engine/sdk/RecentRecords.h"
#include "engine/sdk/ServiceEventLog.h"

#include <mutex>
#include <stdexcept>

namespace korveld {
namespace {
// Per world: a second world (a test, a relaunch) starts with a service that
// was never initialised and has sent nothing.
struct GameAnalyticsState : Service {
    // Add holds this for a whole event, so store, recent events and log receive events in the same
    // order. Initialize, IsInitialized and the two readers of sent events take it too.
    std::mutex mutex;
    bool initialized = false;
    bool failEvents = false;
    int trackingRequests = 0;
    GATrackingAuthorization trackingAnswer = GATrackingAuthorization::Authorized;
    RecentRecords<GAEvent, GameAnalyticsService::kKeptEventCount> recent;
};
GameAnalyticsState& TheGameAnalytics() { return WorldService<GameAnalyticsState>(); }
const char* StatusName(GAProgressionStatus s) {
    switch (s) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
        // Covers Undefined and also values outside the enum.
        default: return "Undefined";
    }
}
bool Accept(const std::string& what) {
    // Reads the flag directly because Add already holds the mutex; going through IsInitialized
    // would lock it a second time on the same thread.
    if (TheGameAnalytics().initialized) return true;
    Log::Warning("GameAnalytics: not initialized, event dropped: " + what);
    return false;
}
nlohmann::json Record(const GAEvent& e) {
    nlohmann::json record = nlohmann::json::object();
    if (e.kind == GAEvent::Kind::Progression) {
        record["status"] = StatusName(e.status);
        record["progression"] = e.progression;
    }
    if (e.hasValue) record["value"] = e.value;
    // The "fields" object appears with its first entry, so an event without fields has no such
    // key. A plain design event therefore gives an empty object.
    for (auto& [k, v] : e.fields) record["fields"][k] = v;
    return record;
}
void Add(GAEvent e, const std::string& text) {
    std::lock_guard lock(TheGameAnalytics().mutex);
    // Tested before initialisation, so the configured failure throws even when Initialize was
    // never called. The guard releases the mutex as the exception leaves.
    if (TheGameAnalytics().failEvents) throw std::runtime_error("GameAnalytics refused " + text + " (configured to fail)");
    if (!Accept(text)) return;
    // Progression events have no name of their own, so they are stored under a fixed one. The
    // record has to be built before the event is moved away below.
    RecordServiceEvent("GameAnalytics", e.kind == GAEvent::Kind::Progression ? "progression" : e.name, Record(e));
    TheGameAnalytics().recent.Add(std::move(e));
    Log::Info("GameAnalytics: " + text);
}
}  // namespace

void GameAnalyticsService::Initialize() {
    std::lock_guard lock(TheGameAnalytics().mutex);
    TheGameAnalytics().initialized = true;
}

void GameAnalyticsService::RequestTrackingAuthorization(std::function<void(GATrackingAuthorization)> listener) {
    // The answer is fixed at the request: a later SetTrackingAnswer affects the next request, not
    // the one already queued.
    const GATrackingAuthorization answer = TheGameAnalytics().trackingAnswer;
    ++TheGameAnalytics().trackingRequests;
    World::Current().Actions()->Enqueue([listener = std::move(listener), answer] { listener(answer); });
}
int GameAnalyticsService::trackingRequests() { return TheGameAnalytics().trackingRequests; }
void GameAnalyticsService::SetTrackingAnswer(GATrackingAuthorization answer) { TheGameAnalytics().trackingAnswer = answer; }
void GameAnalyticsService::SetFailEvents(bool fail) { TheGameAnalytics().failEvents = fail; }

bool GameAnalyticsService::IsInitialized() {
    std::lock_guard lock(TheGameAnalytics().mutex);
    return TheGameAnalytics().initialized;
}

void GameAnalyticsService::NewProgressionEvent(GAProgressionStatus status, const std::string& p1, const std::string& p2,
                                               const std::string& p3) {
    GAEvent e;
    e.kind = GAEvent::Kind::Progression;
    e.status = status;
    // All three levels are kept even when empty: Start with "w1", "" and "" is recorded as ["w1",
    // "", ""] and logged as "progression Start w1::".
    e.progression = {p1, p2, p3};
    Add(e, std::string("progression ") + StatusName(status) + " " + p1 + ":" + p2 + ":" + p3);
}

void GameAnalyticsService::NewDesignEvent(const std::string& name) {
    GAEvent e;
    e.name = name;
    Add(e, "design " + name);
}

void GameAnalyticsService::NewDesignEvent(const std::string& name, float value) {
    GAEvent e;
    e.name = name;
    // The flag, not the number, decides whether a value is recorded, so a value of 0 is still
    // written.
    e.hasValue = true;
    e.value = value;
    Add(e, "design " + name + " = " + std::to_string(value));
}

void GameAnalyticsService::NewDesignEvent(const std::string& name,
                                          const std::map<std::string, nlohmann::json>& fields) {
    GAEvent e;
    e.name = name;
    e.fields = fields;
    // The log line gives only the number of fields; their contents go into the record.
    Add(e, "design " + name + " with " + std::to_string(fields.size()) + " fields");
}

void GameAnalyticsService::NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                                      const std::string& adPlacement) {
    GAEvent e;
    e.kind = GAEvent::Kind::Ad;
    e.name = "ad";
    // Action and type are stored as their enum numbers, so a shown interstitial has action 2 and
    // type 4. Renumbering the enums would change the recorded data.
    e.fields = {{"action", static_cast<int>(action)},
                {"type", static_cast<int>(type)},
                {"sdk", adSdkName},
                {"placement", adPlacement}};
    Add(e, "ad " + adSdkName + " " + adPlacement);
}

void GameAnalyticsService::NewResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                            const std::string& itemType, const std::string& itemId) {
    GAEvent e;
    e.kind = GAEvent::Kind::Resource;
    e.name = "resource";
    e.hasValue = true;
    // The amount travels as the event's value, beside the fields instead of among them.
    e.value = amount;
    e.fields = {{"flow", flow == GAResourceFlowType::Sink ? "Sink" : "Source"},
                {"currency", currency},
                {"itemType", itemType},
                {"itemId", itemId}};
    Add(e, "resource " + currency + " " + std::to_string(amount));
}

std::vector<GAEvent> GameAnalyticsService::SentEvents() {
    std::lock_guard lock(TheGameAnalytics().mutex);
    // The result is built under the lock, so the caller gets a list that later events don't
    // change.
    return TheGameAnalytics().recent.InOrder();
}

uint64_t GameAnalyticsService::SentEventCount() {
    std::lock_guard lock(TheGameAnalytics().mutex);
    return TheGameAnalytics().recent.count();
}

}  // namespace korveld
