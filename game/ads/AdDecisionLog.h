// The ad inspector: every request to the ad policy and every adapter event,
// with the game clock, the decision and its reason ("refused: 4.2 s since the
// last interstitial, spacing 10 s"), kept for the studio's engineers. The
// most recent kKeptEntries are kept and everything is counted, so an hour of
// play stays in bounded memory. korveld-sim prints the trace and the summary;
// the window shows both on a key. A service of the current world.
#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace korveld {

struct AdDecisionLogEntry {
    double gameClock = 0;
    bool request = false;  // a request to the policy (else an adapter event)
    std::string what;      // "ShowInterstitialAd(force AdMob)", "AdMob interstitial loaded", ...
    std::string decision;  // requests: "shown by AdMob", "refused: ...", "no fill on either network"
};

class AdDecisionLog : public Service {
public:
    static constexpr size_t kKeptEntries = 200;

    AdDecisionLog();
    static AdDecisionLog& Of() { return WorldService<AdDecisionLog>(); }

    void Request(const std::string& what, const std::string& decision);
    void Event(const std::string& what);
    void RewardPaid(const std::string& network);
    void Revenue(const std::string& network, int64_t valueMicros, const std::string& currency);

    // Every entry as it is made (korveld-sim --ad-trace); none by default.
    std::function<void(const AdDecisionLogEntry&)> onEntry;

    // The kept entries, oldest first.
    std::vector<AdDecisionLogEntry> entries() const;
    // Entries written so far, and how many of them are kept now (at most the bound).
    uint64_t written() const { return written_; }
    size_t kept() const { return kept_; }
    uint64_t requests() const { return requests_; }
    uint64_t shown() const { return shown_; }
    uint64_t events() const { return events_; }
    uint64_t rewardsPaid() const { return rewardsPaid_; }
    // Refusals by reason, the numbers taken out so that equal rules add up.
    const std::map<std::string, uint64_t>& refusedByReason() const { return refused_; }
    const std::map<std::string, int64_t>& revenueMicrosByNetwork() const { return revenue_; }
    uint64_t refused() const;

    void PrintSummary(std::ostream& out) const;
    static std::string Line(const AdDecisionLogEntry& entry);

private:
    void Keep(AdDecisionLogEntry entry);
    // A ring of kKeptEntries (or the world's bound, engine/core/RecordBound.h)
    // made once: an entry is written over the oldest
    // in place, so a long run's memory stays flat once the texts have grown.
    std::vector<AdDecisionLogEntry> ring_;
    size_t next_ = 0, kept_ = 0;
    uint64_t written_ = 0;
    uint64_t requests_ = 0, shown_ = 0, events_ = 0, rewardsPaid_ = 0;
    std::map<std::string, uint64_t> refused_;
    std::map<std::string, int64_t> revenue_;
    std::map<std::string, std::string> currency_;
};

}  // namespace korveld
