/*
 * Takes analytics events, writes them to the log and the service event log, and keeps them for
 * later inspection. Custom and ad events are each built as a ByteBrewEvent plus a JSON record and
 * meet in Add, which decides whether they are refused, dropped or kept. InitializeByteBrew has to
 * come first, or events are dropped with a warning.
 */
#include "engine/sdk/ByteBrewService.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/RecentRecords.h"
#include "engine/sdk/ServiceEventLog.h"

#include <stdexcept>

namespace korveld {
namespace {

struct ByteBrewState : Service {
    bool initialized = false;
    bool failEvents = false;
    RecentRecords<ByteBrewEvent> events;
};
ByteBrewState& TheByteBrew() { return WorldService<ByteBrewState>(); }

// The configured failure is tested before initialisation, so it throws even when the service was
// never started. Refused and dropped events reach neither the service event log nor the kept
// events.
void Add(ByteBrewEvent e, const nlohmann::json& record) {
    // Ad events carry no name of their own, so they share this one. It is copied out because e is
    // moved away at the end.
    const std::string name = e.kind == ByteBrewEvent::Kind::Ad ? "ad_event" : e.name;
    if (TheByteBrew().failEvents) throw std::runtime_error("ByteBrew refused " + name + " (configured to fail)");
    if (!TheByteBrew().initialized) {
        Log::Warning("ByteBrew: not initialized, event dropped: " + name);
        return;
    }
    Log::Info("ByteBrew: " + name + (record.empty() ? "" : std::string(" ").append(record.dump())));
    RecordServiceEvent("ByteBrew", name, record);
    TheByteBrew().events.Add(std::move(e));
}

}  // namespace

const char* ToString(ByteBrewAdType type) {
    switch (type) {
        case ByteBrewAdType::Interstitial: return "Interstitial";
        case ByteBrewAdType::Reward: return "Reward";
        case ByteBrewAdType::Banner: return "Banner";
        case ByteBrewAdType::AppOpen: return "AppOpen";
    }
    // Reached only by a value outside the enum.
    return "Interstitial";
}

void ByteBrewService::InitializeByteBrew(const std::string& gameId, const std::string& sdkKey) {
    // The key is a credential: it is checked for presence, never logged or stored.
    if (gameId.empty() || sdkKey.empty())
        Log::Warning("ByteBrew: initialised without a game id or SDK key; the service would refuse its events");
    // Set even when an id or key is empty: that case only warns, and later events are still
    // accepted.
    TheByteBrew().initialized = true;
    RecordServiceEvent("ByteBrew", "initialize", {{"gameId", gameId}});
}
bool ByteBrewService::IsInitialized() { return TheByteBrew().initialized; }

void ByteBrewService::NewCustomEvent(const std::string& name) { NewCustomEvent(name, {}); }

void ByteBrewService::NewCustomEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    ByteBrewEvent e;
    e.name = name;
    e.parameters = parameters;
    // Starts as an object so that an event without parameters is recorded as {} and not as null.
    nlohmann::json record = nlohmann::json::object();
    for (auto& [k, v] : parameters) record[k] = v;
    Add(std::move(e), record);
}

void ByteBrewService::TrackAdEvent(ByteBrewAdType adType, const std::string& provider, const std::string& unitId,
                                   const std::string& location, double revenue) {
    ByteBrewEvent e;
    e.kind = ByteBrewEvent::Kind::Ad;
    e.adType = adType;
    e.provider = provider;
    e.unitId = unitId;
    e.location = location;
    e.revenue = revenue;
    // The list of pairs becomes a JSON object. Revenue is passed on as given, with no change of
    // unit.
    Add(std::move(e), {{"adType", ToString(adType)},
                       {"provider", provider},
                       {"unitId", unitId},
                       {"location", location},
                       {"revenue", revenue}});
}

// Applies from the next event on; initialisation is not affected.
void ByteBrewService::SetFailEvents(bool fail) { TheByteBrew().failEvents = fail; }

std::vector<ByteBrewEvent> ByteBrewService::SentEvents() { return TheByteBrew().events.InOrder(); }
uint64_t ByteBrewService::SentEventCount() { return TheByteBrew().events.count(); }

}  // namespace korveld
