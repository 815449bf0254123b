// Stand-in for the ByteBrew service: initialisation with the game's keys,
// custom events with text parameters and ad events. Keeps the most recent
// events (RecentRecords) and hands each to the event store; events sent
// before InitializeByteBrew are refused with a warning, as the service does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korveld {

enum class ByteBrewAdType { Interstitial, Reward, Banner, AppOpen };
const char* ToString(ByteBrewAdType type);

struct ByteBrewEvent {
    enum class Kind { Custom, Ad } kind = Kind::Custom;
    std::string name;  // custom events
    std::map<std::string, std::string> parameters;
    // ad events
    ByteBrewAdType adType = ByteBrewAdType::Interstitial;
    std::string provider, unitId, location;
    double revenue = 0;
};

class ByteBrewService {
public:
    static void InitializeByteBrew(const std::string& gameId, const std::string& sdkKey);
    static bool IsInitialized();
    static void NewCustomEvent(const std::string& name);
    static void NewCustomEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    static void TrackAdEvent(ByteBrewAdType adType, const std::string& provider, const std::string& unitId,
                             const std::string& location, double revenue);

    // Every event call raises std::runtime_error, as a broken SDK would.
    static void SetFailEvents(bool fail);

    static std::vector<ByteBrewEvent> SentEvents();
    static uint64_t SentEventCount();
};

}  // namespace korveld
