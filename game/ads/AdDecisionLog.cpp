/*
 * Counts advert requests and adapter events and keeps the latest of them in a fixed ring. Request
 * and Event update their counters, then hand an entry to Keep, which passes it to the listener and
 * writes it over the oldest slot. Revenue touches only the totals and adds no entry. Refusal texts
 * lose their numbers before they are counted, so equal rules share one count.
 */
#include "game/ads/AdDecisionLog.h"

#include "engine/core/RecordBound.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace korveld {

namespace {
// "refused: 4.2 s since the last interstitial, spacing 10 s" -> "refused: # s since the last interstitial, spacing # s"
std::string Generalised(const std::string& r) {
    auto digit = [&](size_t i) { return i < r.size() && std::isdigit(static_cast<unsigned char>(r[i])); };
    std::string out;
    for (size_t i = 0; i < r.size();) {
        // A minus counts as a sign only at the start or after a space, so "a-5" becomes "a-#"
        // while "-5" becomes "#". A point is swallowed only before a digit, so a full stop after a
        // number stays.
        if (digit(i) || (r[i] == '-' && digit(i + 1) && (i == 0 || r[i - 1] == ' '))) {
            out += '#';
            ++i;
            while (digit(i) || (i < r.size() && r[i] == '.' && digit(i + 1))) ++i;
        } else {
            out += r[i++];
        }
    }
    return out;
}
}  // namespace

AdDecisionLog::AdDecisionLog() : ring_(KeptRecords(kKeptEntries)) {
    for (AdDecisionLogEntry& e : ring_) {
        e.what.reserve(64);
        e.decision.reserve(64);
    }
}

void AdDecisionLog::Keep(AdDecisionLogEntry entry) {
    if (onEntry) onEntry(entry);
    AdDecisionLogEntry& slot = ring_[next_];
    slot.gameClock = entry.gameClock;
    slot.request = entry.request;
    slot.what.assign(entry.what);  // into the slot's own buffer
    slot.decision.assign(entry.decision);
    next_ = (next_ + 1) % ring_.size();
    kept_ = std::min(kept_ + 1, ring_.size());
    ++written_;
}

std::vector<AdDecisionLogEntry> AdDecisionLog::entries() const {
    std::vector<AdDecisionLogEntry> out;
    out.reserve(kept_);
    // With 200 slots, 3 kept and next_ at 3 this gives 0; once the ring is full, with next_ at 5,
    // it gives 5, the slot due to be overwritten next and so the oldest.
    const size_t first = (next_ + ring_.size() - kept_) % ring_.size();
    for (size_t i = 0; i < kept_; ++i) out.push_back(ring_[(first + i) % ring_.size()]);
    return out;
}

void AdDecisionLog::Request(const std::string& what, const std::string& decision) {
    ++requests_;
    // Whatever does not begin with "shown" counts as refused, a lack of fill included, so
    // requests_ equals shown_ plus refused().
    if (decision.rfind("shown", 0) == 0)
        ++shown_;
    else
        ++refused_[Generalised(decision)];
    Keep({Time::time(), true, what, decision});
}

void AdDecisionLog::Event(const std::string& what) {
    ++events_;
    Keep({Time::time(), false, what, {}});
}

void AdDecisionLog::RewardPaid(const std::string& network) {
    ++rewardsPaid_;
    // Event counts the payment too, so it appears in both totals of the summary.
    Event(network + ": reward paid through the wallet");
}

void AdDecisionLog::Revenue(const std::string& network, int64_t valueMicros, const std::string& currency) {
    // Both maps are filled together, which lets PrintSummary look the currency up with at().
    revenue_[network] += valueMicros;
    currency_[network] = currency;
}

uint64_t AdDecisionLog::refused() const {
    uint64_t n = 0;
    for (auto& [reason, count] : refused_) n += count;
    return n;
}

std::string AdDecisionLog::Line(const AdDecisionLogEntry& e) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%9.2f", e.gameClock);
    std::string line = std::string("[ads ") + clock + "] " + (e.request ? "request " : "event   ") + e.what;
    if (!e.decision.empty()) line += " -> " + e.decision;
    return line;
}

void AdDecisionLog::PrintSummary(std::ostream& out) const {
    out << "ad summary: " << requests_ << " requests, " << shown_ << " shown, " << refused() << " refused, "
        << rewardsPaid_ << " rewards paid, " << events_ << " adapter events\n";
    for (auto& [reason, count] : refused_) out << "  " << count << " x " << reason << "\n";
    if (revenue_.empty()) out << "  revenue: none\n";
    for (auto& [network, micros] : revenue_) {
        char value[64];
        std::snprintf(value, sizeof value, "%.6f", static_cast<double>(micros) / 1e6);
        out << "  revenue " << network << ": " << value << " " << currency_.at(network) << " (" << micros
            << " micros)\n";
    }
}

}  // namespace korveld
